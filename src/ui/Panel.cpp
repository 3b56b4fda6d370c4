/*
 * Constructs the container controls: the panel and the tool bar start with the button-face color,
 * and the group box keeps the TWinControl default.
 */
#include "ui/Panel.h"

#include <utility>

namespace zvr {

TPanel::TPanel(TForm& owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
    Color = clBtnFace;
}

TGroupBox::TGroupBox(TForm& owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {}

TToolBar::TToolBar(TForm& owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
    Color = clBtnFace;
}

} // namespace zvr
