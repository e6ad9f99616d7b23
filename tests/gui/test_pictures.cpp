// The program's pictures: sizes, masks, and a picture of its own for every game code.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "game_icons.h"

namespace {

// Copies the image's RGB bytes, width × height × 3 of them, into a string so two pictures can be
// compared by content: a 32×32 icon gives 3072 bytes. wxImage keeps the mask and alpha apart from
// this data, so they play no part in the comparison.
std::string Pixels(const wxImage& image) {
    return std::string(reinterpret_cast<const char*>(image.GetData()),
                       image.GetWidth() * image.GetHeight() * 3);
}

}  // namespace

TEST(PicturesTest, GameIconsAre36DistinctMaskedPictures) {
    EXPECT_EQ(ZVGameIconXpm(0), ZVProgramIconXpm()) << "index 0 is the program icon";
    std::set<std::string> seen;
    for (int index = 0; index < ZV_GAME_ICON_COUNT; ++index) {
        SCOPED_TRACE(index);
        const wxBitmap bitmap(ZVGameIconXpm(index));
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetSize(), wxSize(32, 32));
        EXPECT_NE(bitmap.GetMask(), nullptr) << "transparent corners";
        // std::set::insert reports false in .second when an equal pixel string is already present,
        // so two indices whose XPM data differ but draw the same picture still fail here.
        EXPECT_TRUE(seen.insert(Pixels(bitmap.ConvertToImage())).second) << "not distinct";
    }
    // Indices outside 0 … ZV_GAME_ICON_COUNT − 1, on either side, fall back to the program icon;
    // these are pointer comparisons of the XPM data.
    EXPECT_EQ(ZVGameIconXpm(-1), ZVProgramIconXpm());
    EXPECT_EQ(ZVGameIconXpm(ZV_GAME_ICON_COUNT), ZVProgramIconXpm());
}

TEST(PicturesTest, ToolBitmapsHaveTheirSizes) {
    const struct {
        const char* tool;
        const char* const* xpm;
        wxSize size;
    } cases[] = {
        {"Add a Game", ZVToolAddGameXpm(), {20, 20}},
        {"Remove Game", ZVToolRemoveGameXpm(), {20, 20}},
        {"Quit", ZVToolQuitXpm(), {20, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const wxBitmap bitmap(c.xpm);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetSize(), c.size);
    }
}
