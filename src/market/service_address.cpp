#include "market/service_address.h"

#include <cstdlib>

namespace {

std::string_view serviceOverride() {
    const char* value = std::getenv("LANHU_SERVICE_BASE");
    std::string_view base = value ? value : "";
    while (base.ends_with('/')) {
        base.remove_suffix(1);
    }
    return base;
}

} // namespace

std::string serviceBase(std::string_view defaultBase) {
    std::string_view base = serviceOverride();
    return std::string(base.empty() ? defaultBase : base);
}

std::string rebaseUrl(std::string_view url) {
    std::string_view base = serviceOverride();
    auto scheme = url.find("://");
    if (base.empty() || scheme == std::string_view::npos) {
        return std::string(url);
    }
    auto pathStart = url.find_first_of("/?#", scheme + 3);
    std::string_view rest = pathStart == std::string_view::npos ? "" : url.substr(pathStart);
    return std::string(base) + std::string(rest);
}
