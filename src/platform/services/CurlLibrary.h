#pragma once
#include <curl/curl.h>

namespace eng {

// The web library's calls, reached through the library loaded at run time rather than linked. Linked, it and
// the two dozen libraries it brings (TLS, name lookup, compression, directory services) are bound before main
// runs, which costs a windowed start about as long as opening the window; loaded later, on a worker thread, the
// cost goes beside the first frame instead of before it.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    void (*easy_cleanup)(CURL* easy);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    CURLMcode (*multi_cleanup)(CURLM* multi);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
    CURLU* (*url)();
    CURLUcode (*url_set)(CURLU* url, CURLUPart part, const char* content, unsigned int flags);
    CURLUcode (*url_get)(const CURLU* url, CURLUPart part, char** content, unsigned int flags);
    void (*url_cleanup)(CURLU* url);
    void (*free)(void* p);

    // From now on requests wait for LoadInBackground instead of loading the library themselves (a windowed
    // start: loading it beside the window's own start would slow that down, as both take the loader's lock).
    static void Defer();
    // Starts loading (and initialising) the library on a worker thread, once; later calls do nothing.
    static void LoadInBackground();
    // The first frame is out: from now on a deferred library loads in the background as soon as a request waits
    // for it (at once if one already does). A game that asks nothing of the web never loads it, and so never
    // pays for its TLS start (megabytes).
    static void AllowLoad();
    // A request waits for the deferred library: starts its background load once that is allowed.
    static void Wanted();
    // True when Get would not wait for a background load: the library is loaded (or failed to load), or no load
    // began and none is deferred.
    static bool Ready();
    // The library, loaded now on this thread unless a background load is under way, which it waits for;
    // null (and so every web request fails) when the library is not installed.
    static const CurlLibrary* Get();
};

}  // namespace eng
