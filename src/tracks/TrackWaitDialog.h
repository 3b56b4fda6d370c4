#pragma once

#include "tracks/TrackProgress.h"

#include <memory>
#include <string>

namespace zvr {

class Desktop;
class TfrmRecWait;

// The waiting dialog TfrmRecWait as a track operation's progress: made with both lines empty and shown
// without waiting for it; the title goes into lblMainTitle and the detail into lblTryCnt. The dialog is
// freed with this object, so it also goes away when the operation fails.
class TTrackWaitDialog : public TTrackProgress {
  public:
    explicit TTrackWaitDialog(Desktop& desktop);
    ~TTrackWaitDialog() override;

    void SetTitle(const std::string& text) override;
    void SetDetail(const std::string& text) override;

  private:
    std::unique_ptr<TfrmRecWait> dialog_;
};

} // namespace zvr
