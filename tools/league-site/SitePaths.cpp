/*
 * Turns the site's base address into host, port and path, and from that base path derives every
 * page path and the track-records query.
 */
#include "league-site/SitePaths.h"

#include <charconv>
#include <stdexcept>

namespace zvr {

SiteBase ParseSiteBase(const std::string& address) {
    const std::string scheme = "http://";
    if (address.compare(0, scheme.size(), scheme) != 0) {
        throw std::invalid_argument("The site's base address must start with http://: " + address);
    }
    const std::size_t hostStart = scheme.size();
    std::size_t pathStart = address.find('/', hostStart);
    if (pathStart == std::string::npos) {
        pathStart = address.size();
    }
    const std::string authority = address.substr(hostStart, pathStart - hostStart);
    SiteBase base;
    // The last colon separates the port. Without one, substr(0, npos) keeps the whole authority as
    // the host, and the port stays at 80.
    const std::size_t colon = authority.rfind(':');
    base.Host = authority.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), base.Port);
        // from_chars must consume the whole text and the value must lie between 1 and 65535, so
        // "8077x", a bare ":" or ":0" are refused.
        if (port.empty() || error != std::errc() || end != port.data() + port.size() || base.Port < 1 ||
            base.Port > 65535) {
            throw std::invalid_argument("Not a port in " + address);
        }
    }
    if (base.Host.empty()) {
        throw std::invalid_argument("No host in " + address);
    }
    base.Path = pathStart < address.size() ? address.substr(pathStart) : "/";
    if (base.Path.back() != '/') {
        base.Path += '/';
    }
    return base;
}

SitePaths MakeSitePaths(const std::string& basePath) {
    // This is aggregate initialisation, so the order here must match the field order of SitePaths.
    return {basePath,
            basePath + "help",
            basePath + "recorder",
            basePath + "report",
            basePath + "tournament",
            basePath + "member",
            basePath + "stopped",
            basePath + "common-tracks",
            basePath + "track-list",
            basePath + "track-info",
            basePath + "track-records"};
}

std::string TrackRecordsTarget(const SitePaths& paths, const std::string& type, int raceType, int code) {
    // The type and number go in unescaped.
    return paths.TrackRecords + "?TRACKTYPE=" + type + "&RACETYPE=" + std::to_string(raceType) +
           "&SELTRACK=" + std::to_string(code);
}

} // namespace zvr
