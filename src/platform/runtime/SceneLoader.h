#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/ComponentRegistry.h"

namespace eng {

class Engine;
class AssetStore;
class GameObject;

// Turns scene and template files into objects. Everything is built and checked before any object goes
// live, so a bad file leaves nothing half made; the error names the file and the object.
class SceneLoader {
public:
    SceneLoader(Engine& engine, AssetStore& assets);
    // Builds the objects of a scene file (scenes/NAME.json) or of in-memory scene data.
    std::vector<std::unique_ptr<GameObject>> BuildScene(const std::string& file, const Json& data);
    std::vector<std::unique_ptr<GameObject>> BuildSceneFile(const std::string& name);
    // Parses and checks a template file once; later calls return the same template.
    TemplatePtr LoadTemplate(const std::string& path);
    std::unique_ptr<GameObject> BuildTemplate(const TemplateAsset& templ);

private:
    Engine& engine_;
    AssetStore& assets_;
};

}  // namespace eng
