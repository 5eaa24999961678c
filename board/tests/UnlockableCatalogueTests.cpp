// The packaged catalogue of avatars and tokens: every asset reads, the ids
// are unique, the defaults the home screen equips exist with their kinds,
// and every picture is drawn at the size the pickers show it. The pictures
// are also laid out on one sheet in the build folder
// (board/unlockables-sheet.png) for a look.

#include "board/RewardSystem.h"

#include "platform/services/Files.h"
#include "platform/services/Image.h"
#include "platform/services/Resources.h"
#include "platform/svg/Svg.h"
#include "testing/FoundationFixture.h"

#include <algorithm>
#include <set>

using namespace Sudoku;

namespace
{

class UnlockableCatalogue : public Platform::Testing::FoundationTest
{
};

// Any type other than Avatar, None included, is looked for among the tokens. The path has no
// extension; the caller adds it.
std::string PicturePath(const Unlockable& u)
{
    return (u.type == Unlockable::EType::Avatar ? "UI/Avatars/" : "UI/Tokens/") + u.name;
}

// Copies `picture` onto `sheet` at (x, y), blended over what is there.
void Paste(Platform::Bitmap& sheet, const Platform::Bitmap& picture, int x, int y)
{
    for (int row = 0; row < picture.height; ++row)
        for (int col = 0; col < picture.width; ++col)
        {
            // A pixel takes four bytes, so pixel (2, 1) of a picture 120 wide starts at byte (120
            // + 2) * 4 = 488. Nothing is clipped: the caller must leave room on the sheet for the
            // whole picture.
            const auto* src = &picture.rgba[static_cast<std::size_t>((row * picture.width + col) * 4)];
            auto* dst = &sheet.rgba[static_cast<std::size_t>(((y + row) * sheet.width + x + col) * 4)];
            // The picture's alpha weighs the two colours: 200 at alpha 128 over white gives (200 *
            // 128 + 255 * 127) / 255 = 227. The sheet's own alpha byte is left alone, so it stays
            // opaque.
            const int alpha = src[3];
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<std::uint8_t>((src[c] * alpha + dst[c] * (255 - alpha)) / 255);
        }
}

} // namespace

TEST_F(UnlockableCatalogue, EveryAssetReadsWithUniqueIdsAndTheDefaultsOfTheirKind)
{
    const std::vector<Unlockable> catalogue = RewardSystem::LoadCatalogue();
    EXPECT_FALSE(m_Log.Contains("skipped")) << "an asset of the catalogue does not read";
    // Comparing with the folder's listing also catches an asset that went missing without a line
    // in the log.
    EXPECT_EQ(catalogue.size(), Platform::Resources::List(RewardSystem::kUnlockablesFolder).size());

    std::set<std::string> ids;
    int avatars = 0, tokens = 0;
    for (const Unlockable& u : catalogue)
    {
        EXPECT_TRUE(ids.insert(u.id).second) << "id " << u.id << " is used twice";
        EXPECT_FALSE(u.name.empty()) << u.id;
        EXPECT_NE(u.type, Unlockable::EType::None) << u.id;
        avatars += u.type == Unlockable::EType::Avatar;
        tokens += u.type == Unlockable::EType::Token;
    }
    EXPECT_GT(avatars, 1);
    EXPECT_GT(tokens, 1);
    for (const auto& [id, type] :
         {std::pair{"1", Unlockable::EType::Avatar}, {"26", Unlockable::EType::Token}})
    {
        auto it =
            std::find_if(catalogue.begin(), catalogue.end(), [&](const Unlockable& u) { return u.id == id; });
        // Must be an ASSERT: the next line reads through the iterator, which is not allowed at
        // end().
        ASSERT_NE(it, catalogue.end()) << id;
        EXPECT_EQ(it->type, type) << id;
    }
}

TEST_F(UnlockableCatalogue, EveryPictureDrawsAtPickerSize)
{
    const std::vector<Unlockable> catalogue = RewardSystem::LoadCatalogue();
    ASSERT_FALSE(catalogue.empty());
    constexpr int kSide = 120, kColumns = 6, kGap = 12;
    // Rounds up, so 13 pictures take (13 + 5) / 6 = 3 rows.
    const int rows = static_cast<int>((catalogue.size() + kColumns - 1) / kColumns);
    Platform::Bitmap sheet;
    // Each cell brings the gap before it and the last term closes the far edge: 6 * 132 + 12 = 804
    // pixels.
    sheet.width = kColumns * (kSide + kGap) + kGap;
    sheet.height = rows * (kSide + kGap) + kGap;
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width * sheet.height * 4), 0xFF);
    for (std::size_t i = 0; i < catalogue.size(); ++i)
    {
        const Unlockable& u = catalogue[i];
        const std::string path = PicturePath(u);
        const auto file = Platform::Resources::Locate(path + ".svg");
        ASSERT_TRUE(file.has_value()) << "no picture " << path << " for " << u.id;
        std::string error;
        // Drawn at scale 1 first to prove the 200 x 200 size, because the scale below, 120 / 200 =
        // 0.6, gives the picker's side only for that size.
        const auto probe = Platform::Svg::Rasterise(*file, 1.0f, &error);
        ASSERT_TRUE(probe.has_value()) << path << ": " << error;
        ASSERT_EQ(probe->width, 200) << path;
        ASSERT_EQ(probe->height, 200) << path;
        const auto picture = Platform::Svg::Rasterise(*file, kSide / 200.0f, &error);
        ASSERT_TRUE(picture.has_value()) << path << ": " << error;
        std::size_t opaque = 0;
        // Walks the alpha bytes alone (3, 7, 11 and so on). More than 2400 of the 14400 pixels
        // must exceed 200.
        for (std::size_t p = 3; p < picture->rgba.size(); p += 4)
            opaque += picture->rgba[p] > 200;
        // A picture, not a speck: at least a sixth of the square is covered.
        EXPECT_GT(opaque * 6, static_cast<std::size_t>(kSide * kSide)) << path;
        // Picture 8 lands in column 2, row 1, at (12 + 2 * 132, 12 + 132) = (276, 144).
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        Paste(sheet, *picture, kGap + col * (kSide + kGap), kGap + row * (kSide + kGap));
    }
    // The sheet is only for looking at: if encoding fails no file is written and the test result
    // does not change.
    if (auto png = Platform::Images::EncodePng(sheet))
        Platform::Files::WriteBytes(std::filesystem::path(LANDORA_ARTEFACT_DIR) / "unlockables-sheet.png",
                                    *png);
}
