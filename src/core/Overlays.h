#pragma once
#include <functional>

// One full-screen thing at a time: the ad network's interstitial, the full-screen house ad, the parental gate
// and the house-ad confirm dialog never show together. One asked for while another holds the screen waits
// until the screen is free, and is dropped if the screen it was asked for on has gone by then.
namespace Overlays {

// True while one of them holds the screen or is about to: its scene loaded with objects not on their way out,
// its load asked for, or the engine's cover (the interstitial) up.
bool Up();
// Shows it now when the screen is free, else keeps it waiting; dropped (if given) runs when it is dropped.
void Show(std::function<void()> show, std::function<void()> dropped = {});
// Shows the first waiting one whose screen is still there, once the screen is free; the others of gone
// screens are dropped. Called where an overlay closes, after every scene load and when a cover goes.
void Poll();
// How many wait.
int Waiting();
// Nothing waits (a fresh run in tests).
void Reset();

}  // namespace Overlays
