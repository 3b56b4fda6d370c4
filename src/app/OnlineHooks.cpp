#include "app/MainForm.h"

// Multi-player detection's timer handler; online-mode detection fills it in.
namespace zvr {

void TfrmMain::tmOnlineTimer(TObject*) {}

} // namespace zvr
