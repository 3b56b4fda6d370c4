#pragma once

#include <string>
#include <vector>

namespace zvr {

// The Windows MessageBox flags and answers the program uses.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// One open message box. Result stays 0 until it is answered.
struct TMessageBoxState {
    int Id = 0;
    std::string Text;
    std::string Caption;
    unsigned Flags = MB_OK;
    int Result = 0;
};

// The buttons of a box, in display order.
std::vector<int> MessageBoxButtons(unsigned flags);
// "ok", "cancel", "abort", "retry", "ignore", "yes", "no"; "" for others.
std::string MessageBoxButtonName(int id);
// The id for such a name, 0 when there is none.
int MessageBoxButtonFromName(const std::string& name);
// "error", "question", "exclamation", "information"; "" without an icon.
std::string MessageBoxIconName(unsigned flags);
// The answer of a box that is closed without a choice (the program ends
// while it is open): Cancel where the box has it, else No, else the first
// button; so a confirmation is never taken as given.
int MessageBoxDismissResult(unsigned flags);

} // namespace zvr
