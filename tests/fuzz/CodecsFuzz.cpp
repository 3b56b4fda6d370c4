// The text codecs: base64 both ways (a decoded encoding is the input again), URL encoding and the
// line-oriented uu/MIME encoder.
#include "FuzzPrefix.h"
#include "net/Base64.h"
#include "net/UUCodec.h"
#include "net/UrlCodec.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = zvr::fuzz::Bytes(data, size);
    zvr::DecodeBase64(text);
    if (zvr::DecodeBase64(zvr::EncodeBase64(text)) != text) {
        std::abort();
    }
    zvr::TUrlCodec url;
    url.InputString = text;
    url.Encode();
    for (zvr::TUUMethod method : {zvr::TUUMethod::uuMime, zvr::TUUMethod::uuCode}) {
        std::stringstream in(text);
        std::stringstream out;
        zvr::TUUCodec codec;
        codec.Method = method;
        codec.InStream = &in;
        codec.OutStream = &out;
        codec.Encode();
    }
    return 0;
}
