#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/BuiltObjects.h"
#include "platform/runtime/ComponentRegistry.h"

namespace eng {

class GameObject;
class SceneSource;

// How big a scene or template file may be. Files come from the asset folder and, later, from downloads;
// past these a file is refused with an error line rather than costing the device its memory or its stack.
struct SceneFileLimits {
    static constexpr size_t kFileBytes = 4u << 20;  // one scene or template file
    static constexpr int kNesting = 100;            // lists and objects inside each other, anywhere in a file
    static constexpr int kObjectDepth = 32;         // children of children, placed templates included
    static constexpr size_t kObjects = 10000;       // objects made by one build, placed templates included
    static constexpr size_t kNameBytes = 256;       // an object's name
};

// Destroyed instances of a one-object template kept for reuse, at most: more than a screen ever shows at once.
constexpr size_t kSparesPerTemplate = 48;

// Turns scene and template files into objects. Everything is built and checked before any object goes
// live, so a bad file leaves nothing half made; the error names the file and the object.
class SceneLoader {
public:
    // Files, pictures and sounds come from source; new objects (with the engine's ids) from newObject.
    using NewObject = std::function<std::unique_ptr<GameObject>(const std::string& name)>;
    SceneLoader(SceneSource& source, NewObject newObject);
    // Builds the objects of a scene file (scenes/NAME.json) or of in-memory scene data.
    BuiltObjects BuildScene(const std::string& file, const Json& data);
    BuiltObjects BuildSceneFile(const std::string& name);
    // Parses and checks a template file once; later calls return the same template.
    TemplatePtr LoadTemplate(const std::string& path);
    // One copy of a template built from its file's data: a single root (templates with no prototype).
    BuiltObjects BuildTemplate(const TemplateAsset& templ);

private:
    class Build;  // one file's build: where it is, what it made, what it still has to resolve
    // Templates whose objects are being built, outermost first: one that shows up again places itself.
    std::vector<std::string> placing_;
    SceneSource& source_;
    NewObject newObject_;
};

}  // namespace eng
