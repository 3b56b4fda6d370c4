#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zvr {

// The waiting dialog of a long track operation (TfrmRecWait): made with both lines empty and shown without
// waiting for it; the title line names the track, the detail line what is being done. Destroying the object
// closes and frees the dialog, so it goes away also when the operation fails. Its "Cancel" only hides it.
class TTrackProgress {
  public:
    virtual ~TTrackProgress() = default;
    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetDetail(const std::string& text) = 0;
};

using TOpenTrackProgress = std::function<std::unique_ptr<TTrackProgress>()>;

} // namespace zvr
