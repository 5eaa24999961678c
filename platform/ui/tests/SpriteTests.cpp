/*
 * Exercises sprite lookup and font loading against real files on disk. The fixture writes
 * header-only PNGs, a sprite sheet description and a corrupt image into a scratch directory, then
 * makes that directory the assets root, so tests load by resource path alone. The assets root and
 * the custom loader are static state shared by the whole process, so the destructor clears the
 * root and the test that installs a loader removes it again.
 */
#include "testing/UIFixture.h"

#include "platform/core/Log.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;
namespace fs = std::filesystem;

namespace
{
// Writes only the signature and the start of the header chunk, with no checksum and no pixel data.
// That suits tests that need just the image's size; code that decodes pixels can't use these
// files.
void WritePng(const fs::path& file, uint32_t w, uint32_t h)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.write(reinterpret_cast<const char*>(sig), 8);
    // Chunk length, most significant byte first: 4 bytes of width, 4 of height and the 5 in `rest`
    // make 13.
    const unsigned char len[4] = {0, 0, 0, 13};
    out.write(reinterpret_cast<const char*>(len), 4);
    out.write("IHDR", 4);
    // PNG numbers are big-endian, so the bytes are shifted out by hand instead of copied from
    // memory: a width of 64 becomes 0, 0, 0, 64.
    unsigned char dims[8] = {static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16),
                             static_cast<unsigned char>(w >> 8),  static_cast<unsigned char>(w),
                             static_cast<unsigned char>(h >> 24), static_cast<unsigned char>(h >> 16),
                             static_cast<unsigned char>(h >> 8),  static_cast<unsigned char>(h)};
    out.write(reinterpret_cast<const char*>(dims), 8);
    const unsigned char rest[5] = {8, 6, 0, 0, 0};
    out.write(reinterpret_cast<const char*>(rest), 5);
}

class Sprites_ : public UIFixture
{
  protected:
    Sprites_()
    {
        // The process id keeps test programs running in parallel apart. Tests within one process
        // share the name, hence the removal before anything is written.
        root = fs::temp_directory_path() / ("landora-ui-sprites-" + std::to_string(::getpid()));
        fs::remove_all(root);
        WritePng(root / "UI/Avatars/3.png", 64, 32);
        WritePng(root / "UI/Sheet.png", 128, 64);
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before a test loads it. "bad" would end at 120 + 32 = 152, past the sheet's width of
        // 128.
        std::ofstream(root / "UI/Sheet.sprites.json")
            << R"({"sprites": [{"name": "star", "x": 16, "y": 8, "w": 32, "h": 16, "border": [1, 2, 3, 4]},
                               {"name": "bad", "x": 120, "y": 0, "w": 32, "h": 16}]})";
        fs::create_directories(root / "UI/Broken");
        std::ofstream(root / "UI/Broken/text.png") << "not an image at all, honestly";
        Sprites::SetAssetsRoot(root);
    }
    ~Sprites_() override
    {
        Sprites::SetAssetsRoot({});
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};
} // namespace

TEST_F(Sprites_, LoadedByResourcePathAndCached)
{
    auto s = Sprites::Load("UI/Avatars/3");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(s->path(), "UI/Avatars/3");
    EXPECT_EQ(s->texture()->path(), (root / "UI/Avatars/3.png").string());
    // Compares shared pointers, so the second load has to return the very same object, not an
    // equal copy.
    EXPECT_EQ(Sprites::Load("UI/Avatars/3"), s);

    auto* img = Panel("Avatar", nullptr, {0, 0, 10, 10})->GetComponent<Image>();
    img->SetSpriteByPath("UI/Avatars/3");
    EXPECT_EQ(img->GetSpritePath(), "UI/Avatars/3");
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vec2(64, 32));
}

TEST_F(Sprites_, SubRectSpritesOfASheet)
{
    auto star = Sprites::Load("UI/Sheet/star");
    ASSERT_NE(star, nullptr);
    // 8 from the top of a 64-high image, 16 high: 40 from the bottom.
    EXPECT_EQ(star->rect(), Rect(16, 40, 32, 16));
    EXPECT_EQ(star->border(), (Vec4{1, 2, 3, 4}));
    // Both spellings, with a slash or a hash, must reach the same cached sprite.
    EXPECT_EQ(Sprites::Load("UI/Sheet#star"), star);
    // Taken from the flipped rect: x runs from 16 to 16 + 32 = 48 and y from 40 to 40 + 16 = 56,
    // each divided by the sheet's 128 x 64.
    auto uv = star->uv();
    EXPECT_EQ(uv[0], Vec2(16.0f / 128, 56.0f / 64)); // top-left
    EXPECT_EQ(uv[3], Vec2(48.0f / 128, 40.0f / 64)); // bottom-right
    // The whole sheet is a sprite too; an entry outside it is skipped.
    EXPECT_NE(Sprites::Load("UI/Sheet"), nullptr);
    LogCapture log;
    EXPECT_EQ(Sprites::Load("UI/Sheet/bad"), nullptr);
}

TEST_F(Sprites_, MissingBrokenAndOutsidePathsAreWarningsNotCrashes)
{
    LogCapture log;
    EXPECT_EQ(Sprites::Load("UI/Avatars/99"), nullptr);
    EXPECT_EQ(Sprites::Load("UI/Broken/text"), nullptr);
    EXPECT_EQ(Sprites::Load("../../etc/passwd"), nullptr);
    EXPECT_EQ(Sprites::Load("/etc/passwd"), nullptr);
    EXPECT_TRUE(log.Contains("sprite not found: UI/Avatars/99"));
    EXPECT_TRUE(log.Contains("not a PNG image"));
    // One refusal for the path that climbs out of the root and one for the absolute path; the
    // missing and the broken file are logged with other messages.
    EXPECT_EQ(log.Count("refused resource path"), 2u);

    // A loader set by another part (asset packs) is asked first.
    Sprites::SetLoader(
        [](const std::string& p) -> std::shared_ptr<Sprite>
        {
            if (p != "Packed/Thing")
                return nullptr;
            return Sprite::Create(std::make_shared<Texture>("", 4, 4));
        });
    auto packed = Sprites::Load("Packed/Thing");
    ASSERT_NE(packed, nullptr);
    // The loader gives the sprite no path of its own, so this one has to come from the name asked
    // for.
    EXPECT_EQ(packed->path(), "Packed/Thing");
    Sprites::SetLoader(nullptr);
}

TEST(Fonts, DefaultIsDejaVuSans)
{
    auto f = Font::Default();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name(), "DejaVu Sans");
    EXPECT_EQ(f->path(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_TRUE(fs::exists(f->path()));
    EXPECT_NE(f->PathFor(Font::Style::Bold), f->path());
    LogCapture log;
    EXPECT_EQ(Font::Load("/no/such/font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("font.ttf"));
}
