/*
 * Feeds broken scene texts to the loader, one fault each, and checks that it refuses the whole
 * file, leaves no objects and logs a message that names the scene and the fault.
 */
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/SpriteRenderer.h"
#include "support/EngineTest.h"

using namespace eng;

class SceneLoadTest : public EngineTest {};

TEST_F(SceneLoadTest, BadFilesFailWholeNamingFileAndObject) {
    // The second text is a fragment that the message must contain, not the full line.
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"objects": [{"name": "Cam", "components": [{"type": "NoSuchThing"}]}]})", "object \"Cam\""},
        {R"({"objects": [{"name": "Spr", "components": [{"type": "SpriteRenderer", "colour": [1,1,1,1]}]}]})",
         "unknown field \"colour\""},
        {R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "orthographicSize": "big"}]}]})",
         "expects a number"},
        {R"({"objects": [{"name": "Btn", "components": [{"type": "UIButton", "onClick": [{"target": "Nobody", "operation": "Click"}]}]}]})",
         "\"Nobody\", which is not in this file"},
    };
    for (auto& c : cases) {
        // Keeps a message of the previous case from passing for this one.
        logs.clear();
        EXPECT_FALSE(LoadJsonScene("Bad", c.json)) << c.json;
        // Must stop the test here, since reading the last element of an empty list is undefined.
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs.back().find("scene Bad"), std::string::npos) << logs.back();
        EXPECT_NE(logs.back().find(c.expect), std::string::npos) << logs.back();
        EXPECT_TRUE(engine().Objects().empty()) << "no half scene is left";
    }
}
