#pragma once

// Turns the 2D box colliders of every active balloon on or off, so that a paused game cannot be popped.
// A balloon without a collider is skipped.
void SetBalloonTapsEnabled(bool enabled);
