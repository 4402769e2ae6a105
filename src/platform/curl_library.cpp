// libcurl and the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH, IDN, HTTP/2) are
// loaded at the first transfer, not with the program: the first frame needs none of them, and
// the first transfer runs beside the window. The functions below stand in for libcurl's own,
// which the program does not link, and forward to the library once it is open. Without it
// every transfer fails at its first step, as with any other library failure.
#include "platform/dynamic_library.h"

#include <cstdarg>
#include <curl/curl.h>
#include <type_traits>

// The two variadic functions take an enumeration before their "...", as libcurl declares them.
// Both enumerations hold int values only, so no promotion changes their type and va_start is
// sound; clang warns about enumerations in that place all the same.
static_assert(sizeof(std::underlying_type_t<CURLoption>) == sizeof(int));
static_assert(sizeof(std::underlying_type_t<CURLINFO>) == sizeof(int));
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

namespace {

struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    bool loaded = false;
};

// Opened once, by whichever thread transfers first, and kept for the life of the process.
const CurlLibrary& curlLibrary() {
    static const CurlLibrary library = [] {
        CurlLibrary l;
        void* curl = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        l.loaded = curl != nullptr && bindSymbol(curl, "curl_global_init", l.globalInit) &&
                   bindSymbol(curl, "curl_easy_init", l.easyInit) &&
                   bindSymbol(curl, "curl_easy_setopt", l.easySetopt) &&
                   bindSymbol(curl, "curl_easy_perform", l.easyPerform) &&
                   bindSymbol(curl, "curl_easy_getinfo", l.easyGetinfo) &&
                   bindSymbol(curl, "curl_easy_cleanup", l.easyCleanup) &&
                   bindSymbol(curl, "curl_slist_append", l.slistAppend) &&
                   bindSymbol(curl, "curl_slist_free_all", l.slistFreeAll) &&
                   bindSymbol(curl, "curl_free", l.free) && bindSymbol(curl, "curl_url", l.url) &&
                   bindSymbol(curl, "curl_url_set", l.urlSet) &&
                   bindSymbol(curl, "curl_url_get", l.urlGet) &&
                   bindSymbol(curl, "curl_url_cleanup", l.urlCleanup);
        return l;
    }();
    return library;
}

} // namespace

// Nothing else can be called before these succeed: every other function takes what they made.
CURLcode curl_global_init(long flags) {
    const CurlLibrary& curl = curlLibrary();
    return curl.loaded ? curl.globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    const CurlLibrary& curl = curlLibrary();
    return curl.loaded ? curl.easyInit() : nullptr;
}

CURLU* curl_url() {
    const CurlLibrary& curl = curlLibrary();
    return curl.loaded ? curl.url() : nullptr;
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
    const CurlLibrary& curl = curlLibrary();
    return curl.loaded ? curl.slistAppend(list, text) : nullptr;
}

// The option's number says what its one argument is: a long, a 64-bit size, or a pointer (to
// data, a callback or a blob), and it is passed on as that.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    auto set = curlLibrary().easySetopt;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = set(handle, option, va_arg(arguments, long));
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        result = set(handle, option, va_arg(arguments, curl_off_t));
    } else {
        result = set(handle, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    va_list arguments;
    va_start(arguments, info);
    CURLcode result = curlLibrary().easyGetinfo(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) {
    return curlLibrary().easyPerform(handle);
}

void curl_easy_cleanup(CURL* handle) {
    curlLibrary().easyCleanup(handle);
}

void curl_slist_free_all(struct curl_slist* list) {
    if (list != nullptr) {
        curlLibrary().slistFreeAll(list);
    }
}

void curl_free(void* pointer) {
    if (pointer != nullptr) {
        curlLibrary().free(pointer);
    }
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
    return curlLibrary().urlSet(handle, what, part, flags);
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
    return curlLibrary().urlGet(handle, what, part, flags);
}

void curl_url_cleanup(CURLU* handle) {
    curlLibrary().urlCleanup(handle);
}
