/*
 * Loads libcurl at run time and hands out a table of its functions. Load does the work once,
 * through gLoad, which the static methods forward to. A deferred load in the background needs two
 * signals, AllowLoad and Wanted, which may come in either order and from different threads.
 */
#include "platform/services/CurlLibrary.h"

#include <mutex>

#include "platform/services/RuntimeLibrary.h"

namespace eng {
namespace {

const CurlLibrary* Load() {
    // The run-time name of the library the headers describe (its ABI has kept this name since 2006).
    void* lib = OpenLibrary({"libcurl.so.4", "libcurl.so"});
    if (!lib) return nullptr;
    // Static, because callers keep using the returned pointer after Load has returned.
    static CurlLibrary api;
    // One missing function fails the whole load, so a caller that gets a table never meets an
    // unbound pointer in it.
    bool ok =
        Bind(lib, api.global_init, "curl_global_init") && Bind(lib, api.easy_init, "curl_easy_init") &&
        Bind(lib, api.easy_setopt, "curl_easy_setopt") && Bind(lib, api.easy_getinfo, "curl_easy_getinfo") &&
        Bind(lib, api.easy_strerror, "curl_easy_strerror") && Bind(lib, api.easy_cleanup, "curl_easy_cleanup") &&
        Bind(lib, api.multi_init, "curl_multi_init") && Bind(lib, api.multi_add_handle, "curl_multi_add_handle") &&
        Bind(lib, api.multi_remove_handle, "curl_multi_remove_handle") &&
        Bind(lib, api.multi_perform, "curl_multi_perform") && Bind(lib, api.multi_info_read, "curl_multi_info_read") &&
        Bind(lib, api.multi_cleanup, "curl_multi_cleanup") && Bind(lib, api.slist_append, "curl_slist_append") &&
        Bind(lib, api.slist_free_all, "curl_slist_free_all") && Bind(lib, api.url, "curl_url") &&
        Bind(lib, api.url_set, "curl_url_set") && Bind(lib, api.url_get, "curl_url_get") &&
        Bind(lib, api.url_cleanup, "curl_url_cleanup") && Bind(lib, api.free, "curl_free");
    // The short circuit matters: global_init is called only when every name was bound.
    if (!ok || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &api;
}

DeferredLoad<CurlLibrary> gLoad(Load);
std::mutex gMutex;
bool gAllowed = false;  // a deferred load may begin
bool gWanted = false;   // a request waits for the library

}  // namespace

void CurlLibrary::Defer() {
    gLoad.Defer();
}

void CurlLibrary::LoadInBackground() {
    gLoad.LoadInBackground();
}

void CurlLibrary::AllowLoad() {
    {
        // Each side sets its own flag and reads the other's under the same lock, so whichever
        // comes second sees both set and starts the load. The lock is released before that call.
        std::lock_guard<std::mutex> lock(gMutex);
        gAllowed = true;
        if (!gWanted) return;
    }
    LoadInBackground();
}

void CurlLibrary::Wanted() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gWanted = true;
        if (!gAllowed) return;
    }
    LoadInBackground();
}

bool CurlLibrary::Ready() {
    return gLoad.Ready();
}

const CurlLibrary* CurlLibrary::Get() {
    return gLoad.Get();
}

}  // namespace eng
