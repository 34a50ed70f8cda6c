// Each bottle picture shows nothing outside the reach the game draws it within: every pixel of the
// body, the glass and the lid that is not fully transparent has its centre inside, and the reach is
// not much larger than what shows, for the shipped shape and at the sizes the game draws.

#include "game/BottleArt.h"
#include "game/BottleShape.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::BottleArt;
using decant::BottleShape;
using decant::RowProfile;

struct Picture {
    std::string name;
    engine::Image image;
    engine::Vec2 size;
    RowProfile reach;
};

TEST(BottleReachTest, EveryVisiblePixelOfEachBottlePictureIsInsideItsReach) {
    const BottleShape shape = BottleShape::Load(std::filesystem::path(DECANT_SOURCE_DIR) / "assets").value();
    for (const float ppu : {100.0f, 40.0f}) {
        const BottleArt::Glass glass = BottleArt::GlassPictures(shape, ppu);
        const std::vector<Picture> pictures = {
            {"body", glass.body, shape.size, BottleArt::BodyReach(shape, ppu)},
            {"border", glass.border, shape.size, BottleArt::BorderReach(shape, ppu)},
            {"lid", BottleArt::Lid(shape, ppu), BottleArt::LidSize(shape), BottleArt::LidReach(shape, ppu)},
        };
        for (const Picture& picture : pictures) {
            SCOPED_TRACE(picture.name + " at " + std::to_string(ppu) + " pixels a unit");
            const decant::PixelCentres centres = BottleArt::Centres(picture.size, ppu);
            ASSERT_EQ(static_cast<int>(centres.columns.size()), picture.image.Width());
            ASSERT_EQ(static_cast<int>(centres.rows.size()), picture.image.Height());
            int visible = 0;
            int outside = 0;
            for (int y = 0; y < picture.image.Height(); ++y) {
                for (int x = 0; x < picture.image.Width(); ++x) {
                    if (picture.image.GetPixel(x, y).a == 0) continue;
                    ++visible;
                    const engine::Vec2 centre{centres.columns[static_cast<std::size_t>(x)],
                                              centres.rows[static_cast<std::size_t>(y)]};
                    if (!picture.reach.Contains(centre)) ++outside;
                }
            }
            EXPECT_GT(visible, 0);
            EXPECT_EQ(outside, 0);
            // Tight: the reach adds no more than a few pixels' band around what shows (the lid's
            // mitred corners and the lip's box add the most).
            const float shown = static_cast<float>(visible) / (ppu * ppu);
            EXPECT_LT(picture.reach.Area(), shown * 1.25f);
        }
    }
}

} // namespace
