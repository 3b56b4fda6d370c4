#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zvr {

// Read-only view of one folder (the program's own) for the embedded
// browsers. A request path names a file inside the folder; anything that
// would leave it — "..", an absolute path, a drive or a backslash, or a
// symbolic link pointing elsewhere — is refused, and so is anything under one
// of the private names at the top of the folder (files the program keeps for
// itself, such as the site's last reply header with its cookie).
class LocalFiles {
  public:
    struct Lookup {
        int status = 404; // 200 found, 403 refused, 404 not there
        std::filesystem::path file;
    };

    // privateNames: top-level file or folder names never served, matched
    // without regard to ASCII case.
    explicit LocalFiles(std::filesystem::path root, std::vector<std::string> privateNames = {});

    const std::filesystem::path& Root() const { return root_; }

    // urlPath is the decoded path of the request ("/rec.htm", "/sub/a.htm"),
    // bytes as the host names files (UTF-8).
    Lookup Resolve(std::string_view urlPath) const;

    // The Content-Type to serve a file with, chosen by its extension.
    static std::string ContentType(const std::filesystem::path& file);

  private:
    bool IsPrivate(const std::filesystem::path& candidate) const;

    std::filesystem::path root_;
    std::vector<std::string> privateNames_;
};

} // namespace zvr
