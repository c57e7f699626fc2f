#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

struct Texture;

// An object template: a parsed and checked template file, instantiated with Engine::Instantiate.
struct TemplateAsset {
    std::string path;
    nlohmann::json root;  // the template's one root object
    std::vector<std::shared_ptr<Texture>> textures;  // the pictures its objects show, for warming up
};

}  // namespace eng
