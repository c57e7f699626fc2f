#pragma once
#include <string>

// One cross-promotion entry of the web list.
struct AppAdTavi {
    std::string url;
    std::string imagelink;
    std::string Bundleid;
};
