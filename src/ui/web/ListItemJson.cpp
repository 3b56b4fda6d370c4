/*
 * Serializes one list entry into the JSON text the page receives, appending pieces straight into a
 * string instead of building a JSON tree first. Write opens the object, adds checked for check
 * lists, then the painted operations when given, then selected and text. WriteOp turns each canvas
 * operation into an object with its fields, and WriteFont keeps the text of the last font written,
 * so a run of entries in one font copies that text instead of rebuilding it. That cache lives in
 * the writer, so only a writer used for many entries gains from it.
 */
#include "ui/web/ListItemJson.h"

#include <cstdio>

#include "platform/Charset.h"
#include "ui/ListBox.h"

namespace zvr {

namespace {

// A program text (ANSI) as a JSON string of its UTF-8, escaped as nlohmann::json's dump escapes it.
void AppendString(const std::string& ansi, std::string& out) {
    // Escaping works on the UTF-8 bytes: bytes of 0x80 and above compare as unsigned and pass
    // through unchanged, so multi-byte characters stay intact.
    const std::string utf8 = platform::AnsiToUtf8(ansi);
    out += '"';
    for (char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
            break;
        }
    }
    out += '"';
}

void AppendInt(int value, std::string& out) {
    out += std::to_string(value);
}

void AppendBool(bool value, std::string& out) {
    out += value ? "true" : "false";
}

void AppendColor(TColor color, std::string& out) {
    out += '"';
    out += ColorToHtml(color);
    out += '"';
}

void AppendRect(const TRect& r, std::string& out) {
    out += '[';
    AppendInt(r.Left, out);
    out += ',';
    AppendInt(r.Top, out);
    out += ',';
    AppendInt(r.Right, out);
    out += ',';
    AppendInt(r.Bottom, out);
    out += ']';
}

void AppendPoint(const TPoint& p, std::string& out) {
    out += '[';
    AppendInt(p.X, out);
    out += ',';
    AppendInt(p.Y, out);
    out += ']';
}

} // namespace

// Keys go in the order nlohmann::json keeps them, sorted.
void ListItemJsonWriter::WriteFont(const TFont& font, std::string& out) {
    // An empty cached text means no font has been written yet, so the first call always builds;
    // after that only a font differing from the last one is rebuilt.
    if (lastFontJson_.empty() || !(font == lastFont_)) {
        std::string json = "{\"bold\":";
        AppendBool((font.Style & fsBold) != 0, json);
        json += ",\"color\":";
        AppendColor(font.Color, json);
        json += ",\"italic\":";
        AppendBool((font.Style & fsItalic) != 0, json);
        json += ",\"name\":";
        AppendString(font.Name, json);
        json += ",\"size\":";
        AppendInt(font.Size, json);
        json += ",\"strikeOut\":";
        AppendBool((font.Style & fsStrikeOut) != 0, json);
        json += ",\"underline\":";
        AppendBool((font.Style & fsUnderline) != 0, json);
        json += '}';
        lastFont_ = font;
        lastFontJson_ = std::move(json);
    }
    out += lastFontJson_;
}

void ListItemJsonWriter::WriteOp(const TCanvasOp& op, std::string& out) {
    // Shared by textOut and textRect, which differ only in the rect key, placed between op and
    // text to keep the keys in sorted order.
    auto text = [&](const char* name, bool withRect) {
        out += "{\"background\":";
        // A missing background is written as JSON null rather than left out.
        if (op.Background) {
            AppendColor(*op.Background, out);
        } else {
            out += "null";
        }
        out += ",\"font\":";
        WriteFont(op.Font, out);
        out += ",\"op\":\"";
        out += name;
        out += '"';
        if (withRect) {
            out += ",\"rect\":";
            AppendRect(op.Rect, out);
        }
        out += ",\"text\":";
        AppendString(op.Text, out);
        out += ",\"x\":";
        AppendInt(op.At.X, out);
        out += ",\"y\":";
        AppendInt(op.At.Y, out);
        out += '}';
    };
    switch (op.Op) {
    case TCanvasOp::FillRect:
        out += "{\"color\":";
        AppendColor(op.Color, out);
        out += ",\"op\":\"fillRect\",\"rect\":";
        AppendRect(op.Rect, out);
        out += '}';
        return;
    case TCanvasOp::TextOut:
        text("textOut", false);
        return;
    case TCanvasOp::TextRect:
        text("textRect", true);
        return;
    case TCanvasOp::Line:
        out += "{\"color\":";
        AppendColor(op.Color, out);
        out += ",\"from\":";
        AppendPoint(op.At, out);
        out += ",\"op\":\"line\",\"to\":";
        AppendPoint(op.To, out);
        out += ",\"width\":";
        AppendInt(op.Width, out);
        out += '}';
        return;
    case TCanvasOp::Draw:
        out += "{\"op\":\"draw\",\"picture\":";
        AppendString(op.Text, out);
        out += ",\"x\":";
        AppendInt(op.At.X, out);
        out += ",\"y\":";
        AppendInt(op.At.Y, out);
        out += '}';
        return;
    case TCanvasOp::FocusRect:
        out += "{\"op\":\"focusRect\",\"rect\":";
        AppendRect(op.Rect, out);
        out += '}';
        return;
    }
    // An op value that no case matches is written as null, so the ops array keeps one element per
    // painted operation.
    out += "null";
}

std::string ListItemJsonWriter::Write(TCustomListBox& list, int index,
                                      const std::vector<TCanvasOp>* painted) {
    std::string out;
    // Capacity guess: about 160 bytes per op plus 160 for the entry's own fields, so 3 ops reserve
    // 640 bytes; without ops, 64.
    out.reserve(painted != nullptr ? 160 * (painted->size() + 1) : 64);
    out += '{';
    // checked appears only for check lists, and it comes first because it sorts before ops,
    // selected and text.
    if (auto* checkList = dynamic_cast<TCheckListBox*>(&list)) {
        out += "\"checked\":";
        AppendBool(checkList->Checked(index), out);
        out += ',';
    }
    if (painted != nullptr) {
        out += "\"ops\":[";
        for (std::size_t i = 0; i < painted->size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            WriteOp((*painted)[i], out);
        }
        // The trailing comma is always followed by selected, which every entry has.
        out += "],";
    }
    out += "\"selected\":";
    AppendBool(list.Selected(index), out);
    out += ",\"text\":";
    AppendString(list.Items[index], out);
    out += '}';
    return out;
}

} // namespace zvr
