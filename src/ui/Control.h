#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/Graphics.h"

namespace zvr {

class TWinControl;

using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;

// A visible control: the state a person sees, nothing drawn. Properties
// without side effects are public fields named as in Delphi; those that keep
// other state in step (a speed button's Down, a list's ItemIndex) are
// getter/setter pairs. Setting a property in code never fires an event: only
// the user's actions do (UserClick and the like, called by the web front end
// and by tests).
//
// A control made inside a parent takes the parent's font and colour, as
// Delphi's ParentFont/ParentColor do at load time; kinds with their own
// default colour (edit fields, lists) set it afterwards. Later changes of the
// parent are not passed on.
class TControl : public TComponent {
  public:
    ~TControl() override;

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;
    bool Enabled = true;
    std::string Caption;
    std::string Hint;
    bool ShowHint = false;
    TFont Font;
    TColor Color = clBtnFace;
    TCursor Cursor = crDefault;
    // False: Tab passes over the control (it still takes a click).
    bool TabStop = true;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;

    // The class name, e.g. "TButton"; it is the kind the window's page draws.
    virtual const char* ClassName() const = 0;

    TWinControl* Parent() const { return parent_; }
    // Moves the control to the top of the new parent's stack.
    void SetParent(TWinControl* parent);
    void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
    TRect ClientRect() const { return {0, 0, Width, Height}; }
    TPoint ClientToScreen(TPoint point) const;

    // Visible, and so is every parent up to and including the form.
    bool Showing() const;
    // Showing and enabled all the way up: the user can reach it.
    bool CanReact() const;

    void BringToFront();
    void SendToBack();

    // Fires OnClick, as Delphi's Click does.
    virtual void Click();
    void DblClick();
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    // What a click of the user does; kinds with a state change it first
    // (a check box toggles, a grouped speed button goes down).
    virtual void UserClick();

  protected:
    TControl(TForm& owner, std::string name, TWinControl* parent);

  private:
    friend class TForm;
    TWinControl* parent_ = nullptr;
};

// A control that holds other controls, in stacking order (later ones on top).
class TWinControl : public TControl {
  public:
    int ControlCount() const { return static_cast<int>(children_.size()); }
    TControl* Controls(int index) const;
    const std::vector<TControl*>& Children() const { return children_; }

  protected:
    TWinControl(TForm& owner, std::string name, TWinControl* parent);

  private:
    friend class TControl;
    friend class TForm;
    std::vector<TControl*> children_;
};

} // namespace zvr
