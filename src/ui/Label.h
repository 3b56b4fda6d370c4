#pragma once

#include "ui/Control.h"

namespace zvr {

// Static text; with a hand cursor and OnClick it serves as a link.
class TLabel : public TControl {
  public:
    TLabel(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TLabel"; }

    TAlignment Alignment = taLeftJustify;
    bool Transparent = false;
};

// A picture of the program's artwork, named (e.g. "logo").
class TImage : public TControl {
  public:
    TImage(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TImage"; }

    std::string Picture;
};

} // namespace zvr
