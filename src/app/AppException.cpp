#include "app/MainForm.h"

#include "app/Messages.h"
#include "ui/Desktop.h"

#include <exception>

namespace zvr {

namespace {

std::string FailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return {};
    }
}

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

void TfrmMain::AppException(TObject*, std::exception_ptr failure) {
    std::string text = failure ? FailureText(failure) : std::string();
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    std::size_t first = 0;
    while (first < text.size() && IsBlankOrControl(text[first])) {
        ++first;
    }
    std::size_t last = text.size();
    while (last > first && IsBlankOrControl(text[last - 1])) {
        --last;
    }
    ShowStatus(texts::shell::kErrorPrefix.Reveal() + text.substr(first, last - first), TSeverity::Failure);
    // An operation that disabled the controls while it ran must not leave them disabled; its TBusyScope
    // undoes that as well, and this covers a failure reported while a scope is still open.
    SetControlsEnabled(Panel::Tracks, true);
    GetDesktop().Screen.Cursor = crDefault;
}

} // namespace zvr
