#pragma once

#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zvr::platform {

// The user's temporary folder with a trailing separator: $TMPDIR, else /tmp.
std::string GetTempPath();

// Creates an empty file with a fresh name in folder dir: the first three
// characters of prefix, up to four hex digits and ".tmp" (as Windows names
// them: "ZVR1A2F.tmp"). Returns its path (dir + name), or "" when no file
// could be made (missing or read-only folder, every name taken).
std::string GetTempFileName(const FileSystem& files, const std::string& dir, const std::string& prefix);

// A temporary file that deletes itself: made new in a folder under a name of GetTempFileName's form,
// written through the handle that made it, and gone when the object goes (or Remove is called), whatever
// happened in between. A file that is only ever one request's body costs no more calls than that: no
// second open to write it, none to delete it.
//
// On Windows it is named as the system's temporary-file call names a file for a number (the number starting
// where the call's own numbering of unique number 0 starts) and made by the system with delete-on-close as a
// temporary file, in one creation that fails on a name taken: it is deleted when its one
// handle closes, also when the program dies, and stays in memory unless the system runs short. Where the
// system has no delete-on-close (POSIX) it is deleted by name at the end; one left by a program that died
// is the caller's to clear away.
class SelfDeletingFile {
  public:
    SelfDeletingFile() = default;
    ~SelfDeletingFile();
    SelfDeletingFile(const SelfDeletingFile&) = delete;
    SelfDeletingFile& operator=(const SelfDeletingFile&) = delete;

    // Makes the file, empty, in folder dir (a program path): false, and no file, when it cannot be made
    // (missing or read-only folder, every name taken). A file this object made before is removed first.
    bool Create(const FileSystem& files, const std::string& dir, const std::string& prefix);
    // The file's program path (dir + name); empty when there is none.
    const std::string& Path() const { return path_; }
    // Appends the bytes to the file; false when the write fails or there is no file.
    bool Write(const char* data, std::size_t size);
    // Deletes the file now, also when its read-only mark was set meanwhile.
    void Remove();

  private:
    std::intptr_t handle_ = -1;
    std::string path_;
    std::string hostPath_;
};

} // namespace zvr::platform
