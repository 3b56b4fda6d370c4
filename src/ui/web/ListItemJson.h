#pragma once

#include <string>
#include <vector>

#include "ui/Canvas.h"
#include "ui/Graphics.h"

namespace zvr {

class TCustomListBox;

// Writes list entries as the page receives them: the same text as ListItemSnapshot(...).dump(), written
// straight into a string. A change of a whole long list writes every entry out again, and building each
// one as a tree of JSON values first cost most of that time.
class ListItemJsonWriter {
  public:
    // painted is what the entry drew when the list is owner-drawn, else null.
    std::string Write(TCustomListBox& list, int index, const std::vector<TCanvasOp>* painted);

  private:
    void WriteOp(const TCanvasOp& op, std::string& out);
    void WriteFont(const TFont& font, std::string& out);

    // Most entries draw in the same few fonts: the last one's text is kept.
    TFont lastFont_;
    std::string lastFontJson_;
};

} // namespace zvr
