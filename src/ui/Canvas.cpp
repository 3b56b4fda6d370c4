#include "ui/Canvas.h"

#include <utility>

namespace zvr {

// Records each drawing call as a TCanvasOp in ops_, capturing the brush, pen and font current at
// that moment, so later changes to them leave earlier ops unchanged. MoveTo only sets the pen
// position that the next LineTo starts from, and TakeOps hands over the list and leaves an empty
// one.
void TCanvas::FillRect(const TRect& rect) {
    TCanvasOp op;
    op.Op = TCanvasOp::FillRect;
    op.Rect = rect;
    op.Color = Brush.Color;
    ops_.push_back(std::move(op));
}

std::optional<TColor> TCanvas::TextBackground() const {
    // With a clear brush, text gets no background. FillRect ignores Style and always records the
    // brush colour.
    if (Brush.Style == bsClear) {
        return std::nullopt;
    }
    return Brush.Color;
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    TCanvasOp op;
    op.Op = TCanvasOp::TextOut;
    op.At = {x, y};
    op.Text = text;
    op.Font = Font;
    op.Background = TextBackground();
    ops_.push_back(std::move(op));
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
    TCanvasOp op;
    op.Op = TCanvasOp::TextRect;
    op.Rect = rect;
    op.At = {x, y};
    op.Text = text;
    op.Font = Font;
    op.Background = TextBackground();
    ops_.push_back(std::move(op));
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    TCanvasOp op;
    op.Op = TCanvasOp::Line;
    op.At = penPos_;
    op.To = {x, y};
    op.Color = Pen.Color;
    op.Width = Pen.Width;
    ops_.push_back(std::move(op));
    // The end becomes the next line's start, so MoveTo(0,0), LineTo(10,0), LineTo(10,10) records
    // two joined segments.
    penPos_ = {x, y};
}

void TCanvas::Draw(int x, int y, const std::string& picture) {
    TCanvasOp op;
    op.Op = TCanvasOp::Draw;
    op.At = {x, y};
    op.Text = picture;
    ops_.push_back(std::move(op));
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    TCanvasOp op;
    op.Op = TCanvasOp::FocusRect;
    op.Rect = rect;
    ops_.push_back(std::move(op));
}

std::vector<TCanvasOp> TCanvas::TakeOps() {
    return std::exchange(ops_, {});
}

} // namespace zvr
