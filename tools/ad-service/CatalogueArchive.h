#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Builds the ZIP archive the game downloads: "Ads.json" first, then every other plain file of the folder
// in name order, each at the top level, deflated. Sub-folders and links are left out.
std::optional<std::string> BuildCatalogueArchive(const std::string& folder, std::string& error);

// The same from named contents (benchmarks, tests); entries in the order given.
std::optional<std::string> BuildArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                                        std::string& error);
