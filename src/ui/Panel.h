#pragma once

#include "ui/Control.h"

namespace zvr {

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A plain container with an optional centred caption that shows where no
// child covers it (the records panel's "NO POSTED RECORDS FOUND").
class TPanel : public TWinControl {
  public:
    TPanel(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TPanel"; }

    TBevelCut BevelOuter = bvRaised;
};

// A framed container with its caption in the frame.
class TGroupBox : public TWinControl {
  public:
    TGroupBox(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TGroupBox"; }
};

// The strip of speed buttons at the top of a form.
class TToolBar : public TWinControl {
  public:
    TToolBar(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TToolBar"; }
};

} // namespace zvr
