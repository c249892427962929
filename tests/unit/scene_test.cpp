// Scene::parts, the one split of the client area into face and picture that every backend
// paints from: each pixel of the area in exactly one rectangle, the picture's where it shows.
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "ui/forms/backend.h"

namespace {

// Builds a 20 x 10 scene for each case, asks parts() to split an area of it, and counts how often
// the returned rectangles cover each pixel. The picture's rectangle is compared directly, while
// the face rectangles may be cut in whatever way covers the rest exactly once. Right and Bottom
// lie just outside a rectangle, so the loops stop before them.
std::string str(TRect r) {
    std::ostringstream s;
    s << '{' << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << '}';
    return s.str();
}

constexpr int client_width = 20;
constexpr int client_height = 10;

// The pixel's place in a client-sized array, row by row.
std::size_t at(int x, int y) {
    return (static_cast<std::size_t>(y) * client_width) + static_cast<std::size_t>(x);
}

}  // namespace

TEST(Scene, PartsCoverTheAreaOnceWithThePictureWhereItShows) {
    gfx::Pixel const pixel = 0;
    gfx::ConstPixelView const picture{&pixel, 1, 1, 1};  // only its presence matters here
    struct Case {
        const char* what;
        TRect area;
        bool has_picture;
        TRect shown;
        TRect picture;  // what parts() must give as the picture's rectangle
    };
    Case const cases[] = {
        {"no picture yet", {0, 0, 20, 10}, false, {2, 2, 8, 6}, {}},
        {"the picture inside", {0, 0, 20, 10}, true, {2, 2, 8, 6}, {2, 2, 8, 6}},
        {"the picture at the top-left corner", {0, 0, 20, 10}, true, {0, 0, 8, 6}, {0, 0, 8, 6}},
        {"the picture over everything", {0, 0, 20, 10}, true, {0, 0, 20, 10}, {0, 0, 20, 10}},
        {"an exposed part across the picture's edge", {5, 4, 15, 9}, true, {2, 2, 8, 6}, {5, 4, 8, 6}},
        {"an exposed part beside the picture", {10, 0, 20, 10}, true, {2, 2, 8, 6}, {}},
        {"an area reaching past the client area", {-5, -5, 30, 30}, true, {2, 2, 8, 6}, {2, 2, 8, 6}},
        {"an area wholly outside", {25, 0, 30, 10}, true, {2, 2, 8, 6}, {}},
        {"a picture shown nowhere", {0, 0, 20, 10}, true, {}, {}},
    };
    for (auto const& c : cases) {
        forms::Scene scene;
        scene.width = client_width;
        scene.height = client_height;
        // The first case sets shown but no picture, and expects the whole area to be face: shown
        // counts only when there is a picture.
        if (c.has_picture)
            scene.picture = picture;
        scene.shown = c.shown;
        forms::Scene::Parts const parts = scene.parts(c.area);
        EXPECT_EQ(parts.picture, c.picture) << c.what << ": " << str(parts.picture);
        // Four rectangles are enough to surround a picture: above, below, left and right. The
        // check stops the test here because the count bounds the range copied below.
        ASSERT_LE(parts.faces, 4) << c.what;
        TRect const inside = c.area.intersect({0, 0, client_width, client_height});
        std::vector<int> covered(at(0, client_height), 0);
        std::vector<TRect> all(parts.face.begin(), parts.face.begin() + parts.faces);
        // An empty picture rectangle is a proper answer and is left out; an empty face rectangle
        // among those counted is a failure.
        if (!parts.picture.empty())
            all.push_back(parts.picture);
        for (TRect const& r : all) {
            EXPECT_FALSE(r.empty()) << c.what << ": an empty rectangle " << str(r);
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) {
                    // This has to stop the test before the count is touched, since a pixel outside
                    // the client area could index past the array.
                    ASSERT_TRUE(inside.contains(x, y)) << c.what << ": " << str(r) << " leaves the area";
                    ++covered[at(x, y)];
                }
        }
        // A gap leaves 0 and an overlap 2. For the area {5, 4, 15, 9} the picture takes 6 of the
        // 50 pixels and the faces must take the other 44.
        for (int y = 0; y < client_height; ++y)
            for (int x = 0; x < client_width; ++x)
                ASSERT_EQ(covered[at(x, y)], inside.contains(x, y) ? 1 : 0) << c.what << ": pixel " << x << ", " << y;
    }
}
