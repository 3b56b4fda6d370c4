#include "app/MainForm.h"

// The Tracks panel's handlers; the track manager fills them in.
namespace zvr {

void TfrmMain::cbTMTypeChange(TObject*) {}

void TfrmMain::cbInstCntClick(TObject*) {}

void TfrmMain::cbBackCntClick(TObject*) {}

void TfrmMain::cbDelCntClick(TObject*) {}

void TfrmMain::Button2Click(TObject*) {}

void TfrmMain::lbTrackListDrawItem(TControl*, int, TRect, TOwnerDrawState) {}

void TfrmMain::lbTrackListMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}

void TfrmMain::Button4Click(TObject*) {}

void TfrmMain::Button3Click(TObject*) {}

} // namespace zvr
