#include "ui/web/LocalFiles.h"

#include "platform/HostFileStreams.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>
#include <utility>

namespace zvr {
namespace fs = std::filesystem;

namespace {

bool Inside(const fs::path& root, const fs::path& candidate) {
    auto [rootEnd, candidateAt] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    if (rootEnd == root.end()) {
        return true;
    }
    // A root written with a trailing separator ends in an empty element.
    return std::next(rootEnd) == root.end() && rootEnd->empty();
}

// The request must name a relative path of plain components. Checked on the
// text before any file-system call so that nothing outside is even probed.
bool PlainRelative(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') {
        return false;
    }
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos ||
        relative.find(':') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) {
            end = relative.size();
        }
        std::string_view part = relative.substr(start, end - start);
        if (part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool SameAsciiText(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

LocalFiles::LocalFiles(fs::path root, std::vector<std::string> privateNames)
    : privateNames_(std::move(privateNames)) {
    std::error_code error;
    root_ = fs::weakly_canonical(fs::absolute(root, error), error);
    if (error) {
        root_ = root.lexically_normal();
    }
}

LocalFiles::Lookup LocalFiles::Resolve(std::string_view urlPath) const {
    if (urlPath.empty() || urlPath.front() != '/') {
        return {403, {}};
    }
    std::string_view relative = urlPath.substr(1);
    if (relative.empty()) {
        return {404, {}};
    }
    if (!PlainRelative(relative)) {
        return {403, {}};
    }

    std::error_code error;
    // The request names the file in UTF-8, which on Windows a path made of narrow text would not read.
    fs::path candidate =
        fs::weakly_canonical(root_ / platform::HostPathFromUtf8(std::string(relative)), error);
    if (error) {
        return {404, {}};
    }
    if (!Inside(root_, candidate) || IsPrivate(candidate)) {
        return {403, {}};
    }
    if (!fs::is_regular_file(candidate, error)) {
        return {404, {}};
    }
    return {200, candidate};
}

// Checked on the resolved path, so a link inside the folder that points at a
// private file is refused as well.
bool LocalFiles::IsPrivate(const fs::path& candidate) const {
    const fs::path relative = candidate.lexically_relative(root_);
    if (relative.empty()) {
        return false;
    }
    const std::string top = relative.begin()->string();
    return std::any_of(privateNames_.begin(), privateNames_.end(),
                       [&](const std::string& name) { return SameAsciiText(top, name); });
}

std::string LocalFiles::ContentType(const fs::path& file) {
    static const std::map<std::string, std::string> kTypes = {
        {".htm", "text/html"},      {".html", "text/html"},    {".css", "text/css"},
        {".js", "text/javascript"}, {".txt", "text/plain"},    {".png", "image/png"},
        {".gif", "image/gif"},      {".jpg", "image/jpeg"},    {".jpeg", "image/jpeg"},
        {".ico", "image/x-icon"},   {".svg", "image/svg+xml"}, {".json", "application/json"},
    };
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto found = kTypes.find(extension);
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

} // namespace zvr
