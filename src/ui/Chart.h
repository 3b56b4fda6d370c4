#pragma once

#include <string>
#include <vector>

#include "ui/Control.h"

namespace zvr {

struct TChartPoint {
    std::string X;     // the point's place on the time axis, as text that sorts in time order
    double Y = 0;      // its value
    std::string Label; // what the point says when pointed at
};

// A line chart the page draws: the points in the order given, left to right, with their values on the
// vertical axis. Without points it shows EmptyText.
class TChart : public TControl {
  public:
    TChart(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TChart"; }

    std::vector<TChartPoint> Points;
    std::string EmptyText;
};

} // namespace zvr
