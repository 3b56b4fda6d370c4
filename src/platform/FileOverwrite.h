#pragma once

#include <cstddef>
#include <string>

namespace zvr::platform {

// Writes a file's new content over its old one (a host path, made when missing) and cuts it to the new
// length when done, on every way out. The end result is what truncating at the start would leave, but a
// file rewritten with content of about the same size gives no blocks back in between, which on a file
// system that discards freed blocks costs far more than the write itself.
class FileOverwrite {
  public:
    FileOverwrite() = default;
    ~FileOverwrite();
    FileOverwrite(const FileOverwrite&) = delete;
    FileOverwrite& operator=(const FileOverwrite&) = delete;

    // False when the file cannot be opened for writing. The host path is UTF-8 text (HostFileStreams.h).
    bool Open(const std::string& hostPath);
    bool IsOpen() const { return fd_ >= 0; }
    // False once a write has failed; later writes are then skipped.
    bool Write(const char* data, std::size_t size);
    // False when a write, the cut or the close failed.
    bool Close();

  private:
    int fd_ = -1;
    long long written_ = 0;
    bool failed_ = false;
};

} // namespace zvr::platform
