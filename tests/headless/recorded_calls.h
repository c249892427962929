// The drawing calls a click handler makes, as its image's canvas hears them: for comparing
// them with what they should be, and replaying them through another renderer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/unit1.h"
#include "ui/gfx/canvas.h"

struct Call {
    enum class Kind { Fill, Move, Line, Ellipse } kind;
    int a = 0, b = 0, c = 0, d = 0;
    TColor brush = clWhite;
    TColor pen = clBlack;
    bool operator==(const Call&) const = default;

    [[nodiscard]] std::string text() const {
        static constexpr const char* names[] = {"FillRect", "MoveTo", "LineTo", "Ellipse"};
        std::string s = names[static_cast<int>(kind)];
        s += "(" + std::to_string(a) + ", " + std::to_string(b);
        if (kind == Kind::Fill || kind == Kind::Ellipse)
            s += ", " + std::to_string(c) + ", " + std::to_string(d);
        return s + ") brush " + std::to_string(brush) + " pen " + std::to_string(pen);
    }
};

// What the canvas is asked to draw, in order.
class Recorder : public gfx::CanvasObserver {
public:
    std::vector<Call> calls;
    int clicks = 0;           // handler runs recorded
    bool wrote_text = false;  // the calls hold no text

    void fill_rect(const TCanvas& canvas, const TRect& r) override {
        add(canvas, {Call::Kind::Fill, r.Left, r.Top, r.Right, r.Bottom});
    }
    void move_to(const TCanvas& canvas, int x, int y) override { add(canvas, {Call::Kind::Move, x, y}); }
    void line_to(const TCanvas& canvas, int x, int y) override { add(canvas, {Call::Kind::Line, x, y}); }
    void ellipse(const TCanvas& canvas, int x1, int y1, int x2, int y2) override {
        add(canvas, {Call::Kind::Ellipse, x1, y1, x2, y2});
    }
    void text_out(const TCanvas& /*canvas*/, int /*x*/, int /*y*/, std::string_view /*text*/) override {
        wrote_text = true;
    }

private:
    void add(const TCanvas& canvas, Call call) {
        call.brush = canvas.Brush->Color;
        call.pen = canvas.Pen->Color;
        calls.push_back(call);
    }
};

// From now on each run of Image1's click handler, the one bound from the form definition, is
// told to `recorder`. The handler's first Canvas() makes the bitmap at the image's size, and so
// does the one here just before it. Call it once Form1 exists.
inline void record_clicks(Recorder& recorder) {
    TImage* const image = Form1->Image1;
    image->OnClick = [image, &recorder, handler = image->OnClick](TObject* sender) {
        ++recorder.clicks;
        image->Canvas()->Observer = &recorder;
        handler(sender);
        image->Canvas()->Observer = nullptr;
    };
}

// "" or the first call where they differ.
inline std::string first_difference(const std::vector<Call>& got, const std::vector<Call>& want) {
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i])
            return "call " + std::to_string(i) + ": " + got[i].text() + ", not " + want[i].text();
    if (got.size() != want.size())
        return std::to_string(got.size()) + " calls, not " + std::to_string(want.size());
    return "";
}
