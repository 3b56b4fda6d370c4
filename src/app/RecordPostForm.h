#pragma once

#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"

namespace zvr {

// The small window shown while a race report is posted, when the member asked for it: a title and the
// number of the current try. It is shown without being modal, lives for one posting and has no behaviour
// of its own; its "Cancel" button stays hidden.
class TfrmRecordPost : public TForm {
  public:
    explicit TfrmRecordPost(Desktop& desktop);

    TLabel* lblMainTitle;
    TLabel* lblTryCnt;
    TButton* Button1;
};

} // namespace zvr
