/*
 * Constructors for static text and picture controls; each hands owner, name and parent on to
 * TControl.
 */
#include "ui/Label.h"

#include <utility>

namespace zvr {

TLabel::TLabel(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {}

TImage::TImage(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {}

} // namespace zvr
