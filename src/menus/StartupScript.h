#pragma once
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// The start-up scene, opened once when the app launches, goes straight on to the title scene. What must
// live for the whole run (the interstitials and the screen views) is made there, once.
class StartupScript : public eng::Component {
    SKY_COMPONENT(StartupScript)
    // -- editor fields (in registry order) --
    std::string nextScene = "Home";
    // Inactive in the file and switched on here, after the start-up scene has loaded: the first scene load
    // they hear of is the title scene's, as if the app had opened there.
    std::vector<eng::ObjectHandle> runObjects;

    static void Describe(eng::TypeBuilder<StartupScript>& t);

    // When it starts: switches the run's objects on and loads the next scene in place of the start-up scene.
    void Start() override;
};
