/*
 * Records each navigation's target and counts every call; the control starts on a white
 * background.
 */
#include "ui/WebBrowser.h"

#include <utility>

namespace zvr {

TWebBrowser::TWebBrowser(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {
    Color = clWhite;
}

void TWebBrowser::Navigate(const std::string& url) {
    location_ = url;
    ++navigations_;
}

} // namespace zvr
