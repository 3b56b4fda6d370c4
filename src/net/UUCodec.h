#pragma once

#include <functional>
#include <iosfwd>

namespace zvr {

enum class TUUMethod { uuMime, uuCode };

// Line-oriented encoding of a whole stream: base64 lines of up to 45 input
// bytes (uuMime) or uuencode lines led by their byte count (uuCode), each
// ended by CR LF.
class TUUCodec {
  public:
    using TNotifyEvent = std::function<void(TUUCodec& sender)>;

    TUUMethod Method = TUUMethod::uuMime;
    std::iostream* InStream = nullptr;  // set by the caller, read from the start
    std::iostream* OutStream = nullptr; // set by the caller, left positioned at 0
    TNotifyEvent OnBeginEncode;
    TNotifyEvent OnEndEncode;

    // Throws std::logic_error when a stream is missing.
    void Encode();

  private:
    void FinishEncode();
};

} // namespace zvr
