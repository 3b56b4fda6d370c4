#pragma once

#include "ui/Control.h"

namespace zvr {

// An embedded browser. The program only tells it where to go; the page
// loads the address (or the local file) itself.
class TWebBrowser : public TControl {
  public:
    TWebBrowser(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TWebBrowser"; }

    // A web address or a local file path, as the program writes it.
    void Navigate(const std::string& url);
    const std::string& LocationURL() const { return location_; }
    // Grows with every Navigate, also to the same address again.
    unsigned Navigations() const { return navigations_; }

  private:
    std::string location_;
    unsigned navigations_ = 0;
};

} // namespace zvr
