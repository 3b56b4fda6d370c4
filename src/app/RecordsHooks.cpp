#include "app/MainForm.h"

// The record history's operation and the Records panel's handlers; the record history fills them in.
namespace zvr {

void TfrmMain::LoadRecordPages() {}

void TfrmMain::btnReloadClick(TObject*) {}

void TfrmMain::btnRecNewestClick(TObject*) {}

void TfrmMain::btnRecPrevClick(TObject*) {}

void TfrmMain::btnRecOldestClick(TObject*) {}

void TfrmMain::btnRecNextClick(TObject*) {}

void TfrmMain::btnDeleteClick(TObject*) {}

} // namespace zvr
