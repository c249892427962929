// TRect, the one rectangle type: Left and Top inclusive, Right and Bottom exclusive.
#pragma once

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;   // first column past the rectangle
    int Bottom = 0;  // first row past the rectangle

    // Empty when it covers no pixel; a reversed rectangle (Right < Left) is empty too.
    [[nodiscard]] constexpr bool empty() const { return Right <= Left || Bottom <= Top; }
    [[nodiscard]] constexpr bool contains(int x, int y) const {
        return x >= Left && x < Right && y >= Top && y < Bottom;
    }
    [[nodiscard]] constexpr TRect intersect(TRect o) const {
        return {Left > o.Left ? Left : o.Left, Top > o.Top ? Top : o.Top, Right < o.Right ? Right : o.Right,
                Bottom < o.Bottom ? Bottom : o.Bottom};
    }
    friend constexpr bool operator==(TRect, TRect) = default;
};
