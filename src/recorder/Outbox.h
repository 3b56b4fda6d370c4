#pragma once

#include "platform/FileSystem.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zvr {

// Race reports the league site has not accepted yet, one file per report in a folder of their own beside the
// program. A report is written whole before its first try and removed only once the site took it, so a
// failed post, a refusal, a crash or a kill never loses a race; the file holds the exact body, so a later
// send is the same report byte for byte. The bodies carry the member password, as the settings file does:
// the folder is the user's alone (0700, files 0600).
//
// Names are a running number, so name order is the order the races were run. A report the site refused has
// the refusing page beside it ("<name>.refused.htm"); it is sent again only when the member asks.
class TOutbox {
  public:
    // folder: read at every use, as the program's folder is known only once the window has started.
    TOutbox(const platform::FileSystem& files, std::function<std::string()> folder);

    // Keeps a report; its name. Throws platform::EFileError when it cannot be written.
    std::string Add(const std::string& body) const;
    // The reports waiting, oldest first.
    std::vector<std::string> Names() const;
    std::size_t Count() const;
    std::string Body(const std::string& name) const;
    // The site took it (or the member deleted it): the report and its refusing page go.
    void Remove(const std::string& name) const;
    // The site refused it: its answer is kept beside it, and it waits for the member.
    void MarkRefused(const std::string& name, const std::string& reply) const;
    bool Refused(const std::string& name) const;
    // The refusing page's path, to be opened.
    std::string RefusedPage(const std::string& name) const;

  private:
    std::string PathOf(const std::string& name) const;
    void MakePrivateFolder() const;
    void MakePrivate(const std::string& path) const;

    const platform::FileSystem& files_;
    std::function<std::string()> folder_;
};

} // namespace zvr
