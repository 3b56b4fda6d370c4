#pragma once

#include "platform/FileSystem.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zvr {

// What became of a waiting report's last post, kept beside it ("<number>.state").
enum class TReportState {
    NotSent,   // never reached the site (no connection, or none tried yet): sent again by itself
    Sending,   // a post was under way; found so at a start, the post was interrupted: uncertain
    Uncertain, // the whole request went out and no clear answer came back: the site may have it
    Refused,   // the site answered 4xx
};

// One waiting report as the Records panel lists it.
struct TWaitingReport {
    std::string Name;
    TReportState State = TReportState::Uncertain;
    double Raced = 0; // when the race ended, OLE date; 0 when unknown (kept by an older copy)
    int Status = 0;   // the status the site answered, 0 when none
    std::string Track;
    std::string Time;     // as the report carries it
    std::string TourCode; // empty: a member race
    bool HasReply = false;
    std::string Source; // the identity of the game's files the race was read from
};

// Race reports the league site has not accepted yet, one file per report in a folder of their own. A report
// is written whole before its first try and removed only once the site took it (or the member deleted it),
// so a failed post, a refusal, a crash or a kill never loses a race; the file holds the exact body, so a
// later send is the same report byte for byte. The bodies carry the member password, as the settings file
// does: the folder is the user's alone (0700, files 0600).
//
// Names are a running number over every folder, so name order is the order the races were run. Beside each
// report: "<number>.state" (its state, when it was raced and the last status) and "<number>.reply.htm" (the
// site's answer to its last post, when it was no acceptance). A report without a state file was kept before
// states were: a refusing page ("<number>.refused.htm") makes it refused, otherwise it counts as uncertain,
// so nothing an older copy kept is sent again by itself.
//
// Folders are tried in order: the first one a report can be written to keeps it (the program's folder, then
// the user's data folder when the first is read-only or full); reports are read from all of them.
class TOutbox {
  public:
    // folders: read at every use, as they are known only once the window has started; empty ones skipped.
    TOutbox(const platform::FileSystem& files, std::function<std::vector<std::string>()> folders);

    // Keeps a report raced at `raced` in the given state; its name. Throws platform::EFileError when no
    // folder can keep it.
    std::string Add(const std::string& body, double raced, TReportState state,
                    const std::string& source = std::string()) const;
    // The folder that holds the report.
    std::string FolderOf(const std::string& name) const;
    // The reports waiting, oldest first.
    std::vector<std::string> Names() const;
    std::size_t Count() const;
    std::string Body(const std::string& name) const;
    TWaitingReport Report(const std::string& name) const;
    // The outcome of a post: the state, the status and the site's answer when there was one.
    void SetState(const std::string& name, TReportState state, int status, const std::string& reply) const;
    // The site took it (or the member deleted it): the report and everything beside it go.
    void Remove(const std::string& name) const;
    // The site's answer to its last post, to be read; empty when none is kept.
    std::string ReplyPath(const std::string& name) const;

    // A file of the recorder's own kept beside the reports, private as they are: written to the first folder
    // that can keep it (false when none can); the path of the one there, empty when none is.
    bool WriteSideFile(const std::string& fileName, const std::string& text) const;
    std::string SideFile(const std::string& fileName) const;

  private:
    std::string PathOf(const std::string& name, const char* suffix) const;
    void WriteState(const std::string& folder, const std::string& name, TReportState state, double raced,
                    int status, const std::string& source) const;
    void MakePrivateFolder(const std::string& folder) const;
    void MakePrivate(const std::string& path) const;
    std::vector<std::string> Folders() const;

    const platform::FileSystem& files_;
    std::function<std::vector<std::string>()> folders_;
};

// The value of one key of a report body (KEY=base64&...), decoded; empty when the key is missing.
std::string ReportField(const std::string& body, const std::string& key);

} // namespace zvr
