/*
 * Constructs the chart control; the page draws its Points and EmptyText.
 */
#include "ui/Chart.h"

#include <utility>

namespace zvr {

TChart::TChart(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {}

} // namespace zvr
