#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// JSON from outside (downloads, settings, scene files) is read within these bounds. Nesting is checked in a
// first pass that builds nothing, so that no document deeper than the cap is ever built: writing one out,
// comparing or copying it recurses once a level, and a list nested 60,000 deep would overflow the stack.
struct JsonBounds {
    int maxDepth = 64;           // arrays and objects inside each other
    size_t maxBytes = 4u << 20;  // a longer text is not parsed at all
};

// The document, or none with the reason in error (not JSON, too deep, too long, a number too big to hold).
// Never throws.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, std::string& error,
                                               const JsonBounds& bounds = {});

}  // namespace eng
