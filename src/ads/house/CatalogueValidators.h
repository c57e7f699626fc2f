#pragma once
#include <string>

#include "platform/services/HttpRequest.h"

// The validators (ETag, Last-Modified) of the last catalogue download that unpacked well, kept beside the
// catalogue as "Ads.zip.validators" together with the size and time of the "Ads.zip" and "Ads.json" that
// download left. They go with the daily check only while those files are still the ones it left: sent for a
// catalogue unpacked by hand or for a lost archive, a "not modified" would keep files the server never sent.
class CatalogueValidators {
public:
    static constexpr const char* FileName = "Ads.zip.validators";

    // The validators to send with the daily check; none when none are kept or the stored files changed since.
    static eng::HttpValidators ForCheck(const std::string& dataDir);
    // The download whose answer carried these validators has been unpacked: keeps them, with the files as they
    // are now. An answer without validators leaves none kept.
    static void Keep(const std::string& dataDir, const eng::HttpValidators& received);
};
