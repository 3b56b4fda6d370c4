#pragma once

#include <stdexcept>
#include <string>

namespace zvr {

// A socket operation failed; the message is one of the socket client's
// texts or a Winsock error as LookupErrorMessage words it.
class ESockError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A send or read was broken off by Cancel, Abort or the time-out.
class EAbortError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "10061:Connection refused", or "Unknown Error No. 12345" for a number
// the table does not know.
std::string LookupErrorMessage(int error);

} // namespace zvr
