#include "app/MainForm.h"

// The recorder's handlers; the recorder cycle fills them in.
namespace zvr {

void TfrmMain::btnStartRecClick(TObject*) {}

void TfrmMain::btnStopRecClick(TObject*) {}

void TfrmMain::tmRecorderTimer(TObject*) {}

} // namespace zvr
