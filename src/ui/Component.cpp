#include "ui/Component.h"

#include <utility>

namespace zvr {

// Stores the name and a pointer to the owning form, which Owner() dereferences.
TComponent::TComponent(TForm& owner, std::string name) : Name(std::move(name)), owner_(&owner) {}

} // namespace zvr
