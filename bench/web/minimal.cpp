// The page's floor: a minimal Emscripten canvas page, its canvas the viewport in device pixels,
// filled with the face in its first animation frame; each click clears it to white and draws
// the curve of x / tan(x) and its dots into the pixels, put with one putImageData in the next
// frame. No class library, no seam, no exceptions.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// R, G, B, A bytes, as the canvas takes them.
constexpr std::uint32_t face = 0xFFEFEFEFu;
constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t red = 0xFF0000FFu;
constexpr std::uint32_t blue = 0xFFFF0000u;
constexpr double pi = 3.14159265358979323846;

int width = 0;
int height = 0;
std::vector<std::uint32_t> pixels;

EM_JS(void, size_canvas, (int* w, int* h), {
    var canvas = document.getElementById('canvas');
    var box = canvas.getBoundingClientRect();
    canvas.width = Math.round(box.width * devicePixelRatio);
    canvas.height = Math.round(box.height * devicePixelRatio);
    HEAP32[w >> 2] = canvas.width;
    HEAP32[h >> 2] = canvas.height;
});

EM_JS(void, put, (const std::uint32_t* p, int w, int h), {
    var context = document.getElementById('canvas').getContext('2d', {alpha : false});
    context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, p, w * h * 4), w, h), 0, 0);
});

void set(int x, int y, std::uint32_t c) {
    if (x >= 0 && x < width && y >= 0 && y < height)
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = c;
}

double t(double x) {
    return x == 0 ? 1 : x < pi / 2 ? x / std::tan(x) : 0;
}

void plot() {
    std::fill(pixels.begin(), pixels.end(), white);
    int const xmax = width - 1;
    int const ymax = height - 1;
    int previous = ymax;
    for (int i = 0; i <= xmax; ++i) {
        int const y = static_cast<int>(std::lrint((1 - t(i * 0.6 * pi / xmax)) * ymax));
        for (int r = std::min(previous, y); r <= std::max(previous, y); ++r)
            set(i, r, black);
        previous = y;
    }
    for (int j = 1; j <= 55; ++j) {
        double const x = j * pi / 55;
        int const c = static_cast<int>(std::lrint(x * xmax / (0.6 * pi)));
        int const rows[2] = {static_cast<int>(std::lrint((1 - t(x) / (j * pi)) * ymax)),
                             static_cast<int>(std::lrint((1 - 1 / (j * pi)) * ymax))};
        for (int k = 0; k < 2; ++k)
            for (int dy = -2; dy < 2; ++dy)
                for (int dx = -2; dx < 2; ++dx)
                    set(c + dx, rows[k] + dy, k == 0 ? red : blue);
    }
}

EM_BOOL frame(double /*time*/, void* /*data*/) {
    put(pixels.data(), width, height);
    return EM_FALSE;
}

EM_BOOL released(int /*type*/, const EmscriptenMouseEvent* e, void* /*data*/) {
    if (e->button == 0) {
        plot();
        emscripten_request_animation_frame(frame, nullptr);
    }
    return EM_FALSE;
}

}  // namespace

int main() {
    size_canvas(&width, &height);
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), face);
    emscripten_set_mouseup_callback("#canvas", nullptr, EM_FALSE, released);
    emscripten_request_animation_frame(frame, nullptr);
    emscripten_exit_with_live_runtime();
}
