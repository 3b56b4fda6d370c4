#pragma once

#include "ui/Component.h"

#include <cstdint>
#include <string>

namespace zvr {

// One active member from the site's answer to a track list publication; the object of an entry of
// cblOnlineMem, which owns it.
class TOnlineUser : public TObject {
  public:
    std::string MemberName;    // also the entry's text
    std::int32_t MemberId = 0; // sent back in the common-tracks query
    std::string MemberInfo;    // the rest of the answer line, kept as it came
};

} // namespace zvr
