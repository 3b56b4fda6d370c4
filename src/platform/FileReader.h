#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zvr::platform {

// A file open for reading; others may read and write it meanwhile (the game
// keeps writing its files while we look). Made by FileSystem::OpenRead;
// closed when the object dies. Failures raise EFileError.
class FileReader {
  public:
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // Taken from the open file; nothing is read.
    std::int64_t Size() const;

    // Last-write time as an OLE date at two-second resolution (FileTime.h).
    double LastWriteTime() const;

    void Seek(std::int64_t offset);

    // Up to count bytes from the current position; fewer at the end of the
    // file, none after it.
    std::size_t Read(void* buffer, std::size_t count);
    std::string Read(std::size_t count);

  private:
    friend class FileSystem;
    FileReader(int fd, std::string name);

    // Each system's own calls: closes the file unless moved away; one read of up to count bytes, 0 at the
    // end of the file (Read repeats it until count bytes are in).
    void Release() noexcept;
    std::size_t ReadSome(char* buffer, std::size_t count);

    int fd_ = -1;
    std::string name_;
};

} // namespace zvr::platform
