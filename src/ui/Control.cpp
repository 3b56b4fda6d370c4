/*
 * Keeps each control in its parent's children_ list, which is also the stacking order, and walks
 * the parent chain for screen coordinates, visibility and reachability. Construction copies the
 * parent's font and colour and appends the control, and destruction detaches it so the parent
 * holds no pointer to it. Click, DblClick and MouseDown reach their handlers through Fire.
 */
#include "ui/Control.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "ui/Form.h"

namespace zvr {

TControl::TControl(TForm& owner, std::string name, TWinControl* parent) : TComponent(owner, std::move(name)) {
    if (parent != nullptr) {
        Font = parent->Font;
        Color = parent->Color;
        SetParent(parent);
    }
}

TControl::~TControl() {
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
    // Removing before appending keeps one entry per control, so setting the same parent again
    // moves the control to the end, the top.
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

TPoint TControl::ClientToScreen(TPoint point) const {
    // Adds every Left/Top up the chain, the top control's included: a control at 10,5 in a form at
    // 100,50 maps (0,0) to (110,55).
    for (const TControl* control = this; control != nullptr; control = control->parent_) {
        point.X += control->Left;
        point.Y += control->Top;
    }
    return point;
}

bool TControl::Showing() const {
    const TControl* control = this;
    // The loop stops before the top control, whose Visible is checked after it together with its
    // identity.
    for (; control->parent_ != nullptr; control = control->parent_) {
        if (!control->Visible) {
            return false;
        }
    }
    // The top of the chain must be the form itself, not a detached control.
    return control->Visible && control == &Owner();
}

bool TControl::CanReact() const {
    for (const TControl* control = this; control != nullptr; control = control->parent_) {
        if (!control->Enabled) {
            return false;
        }
    }
    return Showing();
}

void TControl::BringToFront() {
    // Setting the same parent again moves the control to the end of the list.
    if (parent_ != nullptr) {
        SetParent(parent_);
    }
}

void TControl::SendToBack() {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // The front of the list is the bottom of the stack.
        siblings.insert(siblings.begin(), this);
    }
}

void TControl::Click() {
    Fire(OnClick, this);
}

void TControl::DblClick() {
    Fire(OnDblClick, this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    Fire(OnMouseDown, this, button, shift, x, y);
}

void TControl::UserClick() {
    Click();
}

TWinControl::TWinControl(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount()) {
        throw std::out_of_range("Control index out of bounds (" + std::to_string(index) + ")");
    }
    return children_[static_cast<std::size_t>(index)];
}

} // namespace zvr
