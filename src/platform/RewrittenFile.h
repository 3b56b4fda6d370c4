#pragma once

#include <cstdint>
#include <string>

namespace zvr::platform {

// A file written over, whole, again and again under one name (the reply header file every site request
// rewrites): its handle is kept from one write to the next, so that a run of writes costs the system
// neither an open nor a close each (under Wine both are round trips to the Wine server). Every Open looks
// at the name first: a file that was deleted, renamed, replaced or marked read-only meanwhile, or that the
// name no longer reaches (another current folder), is let go and the name opened afresh, so each write
// lands where opening the name, writing and closing would have put it. On Windows the file cannot be
// deleted or renamed while it is held (see the Win32 half): the holder lets it go when a run of writes is
// over.
class RewrittenFile {
  public:
    RewrittenFile() = default;
    ~RewrittenFile();
    RewrittenFile(const RewrittenFile&) = delete;
    RewrittenFile& operator=(const RewrittenFile&) = delete;

    // Readies the file named by the host path (UTF-8 text, HostFileStreams.h; relative to the current
    // folder, made when missing) for the next Write. False, and no file held, when it cannot be opened for
    // writing.
    bool Open(const std::string& hostPath);
    bool IsOpen() const { return handle_ != -1; }
    // Makes the bytes the file's whole content. False when the write or the cut failed, or no file is
    // held.
    bool Write(const std::string& bytes);
    // Closes the file; the next Open opens the name again.
    void Release();

  private:
    // Each half supplies these two; the rest is written once (RewrittenFile.cpp).
    // The file the name reaches opened for writing (made when missing), or -1.
    static std::intptr_t OpenName(const std::string& hostPath);
    // The name still reaches the file held, and the file can still be written.
    bool StillHeld() const;

    std::intptr_t handle_ = -1;
    std::string hostPath_;
};

} // namespace zvr::platform
