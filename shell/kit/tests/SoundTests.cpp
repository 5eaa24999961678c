// The game's sounds: one clip for every sound id, found by the audio layer,
// made from a recipe beside it, all together under 3 MB (that each file is
// what its recipe makes is sound-tool's check).
#include "platform/render/Audio.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Platform;

// Goes through a fixed list of 34 names. For each it loads the clip through the audio layer, then
// looks in the asset directory for the .wav and .recipe of the same name. The .wav sizes add up
// across the loop and are checked once at the end, so the total counts only if every name got that
// far.
TEST(Sounds, EverySoundIdHasAClipTheAudioLayerLoads)
{
    // The sound ids 0 to 33, by name.
    const char* names[] = {"MusicFrontend",
                           "MusicInGame",
                           "SoundButtonPress",
                           "SoundHintFocus",
                           "SoundHintReveal",
                           "SoundHintValidate",
                           "SoundNudge",
                           "SoundYouFinished",
                           "SoundYouLose",
                           "SoundBackButtonPress",
                           "SoundToggle",
                           "SoundCollectHouses",
                           "SoundDeductHouses",
                           "SoundCardFlipping",
                           "SoundLevelUpJingle",
                           "SoundToggleUndo",
                           "SoundToggleRedo",
                           "SoundEraser",
                           "SoundNotes",
                           "SoundTimeOut",
                           "Popup",
                           "DiceRoll",
                           "RolledDouble",
                           "RolledDoubleSecond",
                           "RolledDoubleThird",
                           "SentToJail",
                           "Reward",
                           "TokenHop",
                           "Help",
                           "AutoNotes",
                           "Celebration",
                           "OutOfJail",
                           "TradeOfferRejected",
                           "PlayerWinner"};
    // A name added or dropped without changing this count stops the build. The order of the names
    // is not compared with the ids.
    static_assert(std::size(names) == 34);
    const std::filesystem::path dir = std::filesystem::path(LANDORA_ASSETS_DIR) / "Audio";
    uintmax_t bytes = 0;
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        // The audio layer is given a relative path without an extension, while the disk checks
        // below use the full directory and add one.
        auto clip = Audio::LoadClip(std::string("Audio/") + name);
        // An ASSERT ends the whole test at the first clip that fails to load, so later names and
        // the size limit go unchecked. The recipe check is an EXPECT and lets the loop go on.
        ASSERT_NE(clip, nullptr);
        bytes += std::filesystem::file_size(dir / (std::string(name) + ".wav"));
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string(name) + ".recipe")));
    }
    // The limit is 3,145,728 bytes and is exclusive. Recipes are not counted.
    EXPECT_LT(bytes, 3u * 1024 * 1024);
}
