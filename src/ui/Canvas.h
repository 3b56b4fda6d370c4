#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/Graphics.h"

namespace zvr {

enum TBrushStyle { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

// One drawing call as the canvas recorded it, with the font and colours that
// were current at the time.
struct TCanvasOp {
    enum Kind { FillRect, TextOut, TextRect, Line, Draw, FocusRect };
    Kind Op = FillRect;
    TRect Rect;
    TPoint At;                        // text origin, line start, picture position
    TPoint To;                        // line end
    std::string Text;                 // text; picture name for Draw
    TFont Font;                       // for text
    TColor Color = 0;                 // brush for FillRect, pen for Line
    std::optional<TColor> Background; // text background, none when transparent
    int Width = 1;                    // pen width
};

// A canvas that draws nothing and remembers every call instead, so what an
// OnDrawItem handler drew can be shown by the window's page and checked by
// tests.
class TCanvas {
  public:
    TFont Font;
    TBrush Brush;
    TPen Pen;

    void FillRect(const TRect& rect);
    void TextOut(int x, int y, const std::string& text);
    void TextRect(const TRect& rect, int x, int y, const std::string& text);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Draw(int x, int y, const std::string& picture);
    void DrawFocusRect(const TRect& rect);

    TPoint PenPos() const { return penPos_; }
    const std::vector<TCanvasOp>& Ops() const { return ops_; }
    // Hands over the recorded calls and starts a new recording.
    std::vector<TCanvasOp> TakeOps();

  private:
    std::optional<TColor> TextBackground() const;

    TPoint penPos_;
    std::vector<TCanvasOp> ops_;
};

} // namespace zvr
