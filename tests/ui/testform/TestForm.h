#pragma once

#include <memory>
#include <string>

#include "ui/Form.h"
#include "ui/ListBox.h"

namespace zvr {

class TLabel;
class TPopupMenu;

// A form holding one control of every kind, each wired to a handler that
// leaves a visible trace (mostly in lblResult), so that the web front end
// can be driven and checked end to end in a real browser.
class TfrmTest : public TForm {
  public:
    // folder: the program folder whose "record.htm" the browser control shows.
    TfrmTest(Desktop& desktop, const std::string& folder);

  private:
    void Report(const std::string& text);
    void BuildList();
    void BuildMenus();
    void BuildDialogs();
    void ListDrawItem(int index, TRect rect, TOwnerDrawState state);
    void ListMouseDown(TMouseButton button, TShiftState shift, int x, int y);

    TLabel* lblResult = nullptr;
    TLabel* lblMouse = nullptr;
    TListBox* lbItems = nullptr;
    TPopupMenu* pumTest = nullptr;
    std::unique_ptr<TForm> frmWait;
};

} // namespace zvr
