/*
 * Plays the click, then hands the press to ExitApp::Back, the same code the back key runs.
 */
#include "menus/BackButtonScript.h"

#include "menus/ExitApp.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/AudioSource.h"

void BackButtonScript::Describe(eng::TypeBuilder<BackButtonScript>& t) {
    t.Field("buttonSound", &BackButtonScript::buttonSound);
}

void BackButtonScript::OnMouseDown() {
    // The click sounds even in a scene where Back does nothing.
    eng::AudioSource::PlayClipAtPoint(buttonSound, eng::Vec3(0));
    ExitApp::Back();
}
