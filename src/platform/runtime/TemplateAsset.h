#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {

struct Texture;
class BuiltObjects;

// An object template: a parsed and checked template file, instantiated with Engine::Instantiate.
struct TemplateAsset {
    std::string path;
    nlohmann::json root;                             // the template's one root object
    std::vector<std::shared_ptr<Texture>> textures;  // the pictures its objects show, for warming up
    // Its objects built once, detached and never live: Instantiate copies them instead of reading the file again.
    std::shared_ptr<BuiltObjects> prototype;
    // Destroyed one-object instances, already reset to the prototype, for the next Instantiate to take.
    std::shared_ptr<BuiltObjects> spares;
    // For a template of more than one object: a copy of the prototype made ahead, detached and never live,
    // which the next Instantiate takes whole.
    std::shared_ptr<BuiltObjects> ahead;
};

}  // namespace eng
