#pragma once

#include <functional>
#include <string>

namespace zvr {

class TForm;

// Root of everything a list box entry or an event sender can be.
class TObject {
  public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// Handlers run from a copy, so a handler may replace itself or free the
// object that fired it (the splash timer frees its own window).
template <class Handler, class... Args> void Fire(const Handler& handler, Args&&... args) {
    if (handler) {
        Handler copy = handler;
        copy(std::forward<Args>(args)...);
    }
}

// A named part of a form. The form owns its components; they are made with
// TForm::Add / TForm::AddComponent and live as long as the form.
class TComponent : public TObject {
  public:
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;
    int Tag = 0;

    TForm& Owner() const { return *owner_; }

  protected:
    TComponent(TForm& owner, std::string name);

  private:
    TForm* owner_;
};

} // namespace zvr
