#pragma once
#include <string>
#include <vector>

#include "platform/runtime/BackgroundWork.h"
#include "platform/services/HttpRequest.h"

// One catalogue being stored and unpacked on the worker; the main thread takes its outcome in a later frame.
struct HouseAdUnpacking : eng::BackgroundJob {
    // In: the downloaded body (empty when the stored Ads.zip is unpacked again) and where it goes.
    std::string body;
    bool fresh = false;
    std::string dataDir;
    long long finishedAt = 0;        // when the download finished; for a stored archive, when it was stored
    eng::HttpValidators validators;  // of the download, kept once it is unpacked whole
    // Out, read once Finished().
    bool whole = false;
    std::vector<std::string> errors;  // for the log, in order
};

// The catalogue archive in the data folder: stored, unpacked and marked as unpacked whole. Nothing here touches
// the engine, so that all of it may run on the worker.
namespace CatalogueUnpacking {

// Stores a fresh body as Ads.zip, unpacks it (or the stored one) and marks it unpacked when it was whole.
void Run(HouseAdUnpacking& job);
// Unpacks the archive into dataDir, leaving out refused entries and the game's own files; every entry's name
// goes to standard output, and what would be logged is added to errors. False when the unpacking stopped early.
bool Into(const std::string& zipPath, const std::string& dataDir, std::vector<std::string>& errors);
// The stored Ads.zip is not the one the last whole unpacking marked.
bool StoredArchiveNewer(const std::string& dataDir);

}  // namespace CatalogueUnpacking
