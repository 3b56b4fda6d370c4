#pragma once

#include <stdexcept>
#include <string>

namespace zvr::platform {

// A file that could not be opened, read or written. The message names the
// file as the program wrote it and says why.
class EFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace zvr::platform
