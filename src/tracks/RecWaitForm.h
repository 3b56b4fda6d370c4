#pragma once

#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"

namespace zvr {

// The track manager's progress window: two centred lines it writes its progress into. It is shown without
// being modal and lives for one operation; "Cancel" only hides it, the operation goes on to its end.
class TfrmRecWait : public TForm {
  public:
    explicit TfrmRecWait(Desktop& desktop);

    TLabel* lblMainTitle;
    TLabel* lblTryCnt;
    TButton* Button1;

    void Button1Click(TObject* Sender);
};

} // namespace zvr
