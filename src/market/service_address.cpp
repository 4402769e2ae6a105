/*
 * Picks where the services are reached. serviceOverride reads the deployment's serviceBase and
 * strips and completes it. Both public functions fall back to their own input when the override is
 * empty.
 */
#include "market/service_address.h"

#include "platform/deployment.h"

namespace {

// Without trailing "/", and taken as http when it names no scheme; empty when unset.
std::string serviceOverride() {
    std::string base = deployment().serviceBase;
    while (base.ends_with('/')) {
        base.pop_back();
    }
    if (!base.empty() && base.find("://") == std::string::npos) {
        base.insert(0, "http://");
    }
    return base;
}

} // namespace

std::string serviceBase(std::string_view defaultBase) {
    std::string base = serviceOverride();
    return base.empty() ? std::string(defaultBase) : base;
}

std::string rebaseUrl(std::string_view url) {
    std::string base = serviceOverride();
    auto scheme = url.find("://");
    if (base.empty() || scheme == std::string_view::npos) {
        return std::string(url);
    }
    // The host part ends at the first "/", "?" or "#" after the scheme. With none of them, the
    // result is the override alone.
    auto pathStart = url.find_first_of("/?#", scheme + 3);
    std::string_view rest = pathStart == std::string_view::npos ? "" : url.substr(pathStart);
    return base + std::string(rest);
}
