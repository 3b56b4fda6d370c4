#include "recorder/Outbox.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace zvr {

namespace {

constexpr const char* kReportExtension = ".rpt";
constexpr const char* kRefusedSuffix = ".refused.htm";
constexpr std::size_t kNumberLength = 12;

bool IsReportName(const std::string& name) {
    return name.size() == kNumberLength + 4 && name.ends_with(kReportExtension) &&
           std::all_of(name.begin(), name.begin() + kNumberLength, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

TOutbox::TOutbox(const platform::FileSystem& files, std::function<std::string()> folder)
    : files_(files), folder_(std::move(folder)) {}

std::string TOutbox::PathOf(const std::string& name) const {
    return folder_() + "\\" + name;
}

void TOutbox::MakePrivate(const std::string& path) const {
    std::error_code ignored;
    std::filesystem::permissions(files_.HostPath(path), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write,
                                 ignored);
}

void TOutbox::MakePrivateFolder() const {
    const std::string folder = folder_();
    if (!files_.DirectoryExists(folder)) {
        files_.CreateDirectory(folder);
    }
    std::error_code ignored;
    std::filesystem::permissions(files_.HostPath(folder), std::filesystem::perms::owner_all, ignored);
}

std::string TOutbox::Add(const std::string& body) const {
    MakePrivateFolder();
    unsigned long long next = 1;
    const std::vector<std::string> names = Names();
    if (!names.empty()) {
        next = std::stoull(names.back().substr(0, kNumberLength)) + 1;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%012llu%s", next, kReportExtension);
    const std::string path = PathOf(name);
    files_.WriteFileAtomic(path, body);
    MakePrivate(path);
    return name;
}

std::vector<std::string> TOutbox::Names() const {
    std::vector<std::string> names;
    if (!files_.DirectoryExists(folder_())) {
        return names;
    }
    for (const std::string& name : files_.ListFiles(PathOf("*.rpt"))) {
        if (IsReportName(name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t TOutbox::Count() const {
    return Names().size();
}

std::string TOutbox::Body(const std::string& name) const {
    return files_.ReadFile(PathOf(name));
}

void TOutbox::Remove(const std::string& name) const {
    files_.DeleteFile(PathOf(name));
    if (files_.FileExists(RefusedPage(name))) {
        files_.DeleteFile(RefusedPage(name));
    }
}

void TOutbox::MarkRefused(const std::string& name, const std::string& reply) const {
    files_.WriteFileAtomic(RefusedPage(name), reply);
    MakePrivate(RefusedPage(name));
}

bool TOutbox::Refused(const std::string& name) const {
    return files_.FileExists(RefusedPage(name));
}

std::string TOutbox::RefusedPage(const std::string& name) const {
    return PathOf(name.substr(0, kNumberLength) + kRefusedSuffix);
}

} // namespace zvr
