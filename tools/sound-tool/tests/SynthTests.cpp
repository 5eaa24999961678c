// The sound recipes: what they make, and how a bad recipe is reported.
#include "Synth.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SoundTool;

namespace
{
// EXPECT_TRUE does not stop the test, so a failed render comes back as an empty Pcm. Tests that
// index fixed sample ranges must therefore ASSERT the size first.
Pcm Make(const std::string& recipe)
{
    RenderResult r = Render(recipe, "t.recipe");
    EXPECT_TRUE(r.pcm) << r.error;
    return r.pcm.value_or(Pcm{});
}

// Upward zero crossings per second.
double Pitch(const Pcm& p, size_t from, size_t to)
{
    // The window sets the resolution: over 1000 samples at 22050 Hz one crossing is worth 22.05
    // Hz, over a full second only 1 Hz. Short windows need wider tolerances.
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        crossings += p.samples[i - 1] < 0 && p.samples[i] >= 0 ? 1 : 0;
    return crossings * static_cast<double>(p.rate) / static_cast<double>(to - from);
}

// Does not check the range; `to` must not exceed the sample count. Widening to int lets -32768
// have a positive absolute value.
int Peak(const Pcm& p, size_t from, size_t to)
{
    int peak = 0;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(p.samples[i])));
    return peak;
}
} // namespace

TEST(SoundRecipes, NotesHaveTheirPitchAndRecipesTheirLength)
{
    struct Case
    {
        const char* note;
        double hz;
    };
    for (Case c :
         {Case{"A4", 440}, Case{"C4", 261.63}, Case{"C#5", 554.37}, Case{"Eb3", 155.56}, Case{"300", 300}})
        EXPECT_NEAR(ParseFrequency(c.note).value_or(0), c.hz, 0.01) << c.note;
    for (const char* bad : {"H4", "A9", "A", "A#", "-5", "0", "x"})
        EXPECT_FALSE(ParseFrequency(bad)) << bad;

    Pcm tone = Make("rate 22050\ntone 0 1 sine A4 vol 0.5");
    ASSERT_EQ(tone.samples.size(), 22050u);
    EXPECT_NEAR(Pitch(tone, 0, 22050), 440, 3);
    // Samples 5000 to 6000 lie near 0.25 s, clear of the default attack and release, so the peak
    // is the plain volume: 0.5 * 32767 is about 16383.
    EXPECT_NEAR(Peak(tone, 5000, 6000), 0.5 * 32767, 200);

    // A glide ends near its target; `length` pads with silence.
    Pcm glide = Make("tone 0 0.5 sine 400 to 800 release 0\nlength 1");
    ASSERT_EQ(glide.samples.size(), 22050u);
    // The glide ends at sample 11025 (0.5 * 22050). This window sits just before that, where the
    // pitch is close to 800 but has not reached it.
    EXPECT_NEAR(Pitch(glide, 10000, 11000), 780, 40);
    EXPECT_EQ(Peak(glide, 11100, 22050), 0);
}

TEST(SoundRecipes, SequencesFollowTheTempoAndLoopsWrapTheirTails)
{
    // Two beats at 120 bpm: half a second each, the rest silent.
    Pcm seq = Make(
        "tempo 120 # two beats a second\nseq sine vol 0.5 release 0 | A4:1 r:1 A5:1 # G#4 would be a note");
    ASSERT_EQ(seq.samples.size(), static_cast<size_t>(1.5 * 22050));
    EXPECT_NEAR(Pitch(seq, 0, 11000), 440, 5);
    // The rest covers samples 11025 to 22050; the window stays inside it so that neither note is
    // touched.
    EXPECT_EQ(Peak(seq, 11100, 22000), 0);
    EXPECT_NEAR(Pitch(seq, 22100, 33000), 880, 8);

    // A loop of one second whose last note rings past the end: the tail is
    // heard at the start.
    Pcm loop = Make("loop\nlength 1\ntone 0.9 0.3 sine 440 release 0");
    ASSERT_EQ(loop.samples.size(), 22050u);
    // The tone runs from 0.9 to 1.2 s, so 0.2 s wraps round and fills samples 0 to 4410. The tone
    // itself starts at 19845, which leaves the stretch checked next silent.
    EXPECT_GT(Peak(loop, 0, 4000), 10000);
    EXPECT_EQ(Peak(loop, 4500, 19800), 0);
}

TEST(SoundRecipes, NoiseIsTheSameEveryTimeAndDependsOnTheSeed)
{
    Pcm a = Make("noise 0 0.2 vol 0.4 lowpass 3000");
    Pcm b = Make("noise 0 0.2 vol 0.4 lowpass 3000");
    Pcm c = Make("seed 9\nnoise 0 0.2 vol 0.4 lowpass 3000");
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
    // Two silent or empty renders would also compare equal, so the noise must be audible too.
    EXPECT_GT(Peak(a, 0, a.samples.size()), 1000);
}

TEST(SoundRecipes, ABadRecipeNamesItsLine)
{
    struct Case
    {
        const char* recipe;
        const char* error;
    };
    // The line number is the statement's place in the recipe, counted from 1. A recipe without
    // sounds has no single line at fault, so its message carries none.
    const Case cases[] = {
        {"tone 0 1 sine A4\nwobble 3", "t.recipe:2: unknown statement \"wobble\""},
        {"tone 0 1 hum A4", "t.recipe:1: unknown wave \"hum\""},
        {"tone 0 1 sine Q4", "t.recipe:1: not a frequency or note: \"Q4\""},
        {"tone 0 1 sine A4 vol 3", "t.recipe:1: vol needs a number from 0 to 1, not \"3\""},
        {"tone 0 1 sine A4 sparkle", "t.recipe:1: unknown option \"sparkle\""},
        {"# nothing\n\nrate 22050", "t.recipe: no sounds in the recipe"},
        {"rate 100\ntone 0 1 sine A4", "t.recipe:1: rate needs a number from 8000 to 48000"},
        {"tone -1 1 sine A4", "t.recipe:1: START and DUR need seconds"},
        {"seq sine | A4:1 B4", "t.recipe:1: a seq token is NOTE:BEATS or r:BEATS, not \"B4\""},
        {"seq sine", "t.recipe:1: seq needs notes after '|'"},
    };
    for (const Case& c : cases)
    {
        RenderResult r = Render(c.recipe, "t.recipe");
        EXPECT_FALSE(r.pcm) << c.recipe;
        // rfind from position 0 returns 0 only for a prefix, so an expected text may be just the
        // beginning of the message.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    }
}

TEST(SoundRecipes, WavFilesRoundTripAndBadOnesAreRefused)
{
    Pcm p = Make("chord 0 0.1 triangle C4 E4 G4");
    auto bytes = EncodeWav(p);
    // 44 header bytes and two per sample: 0.1 s gives 2205 samples, hence 4454 bytes.
    ASSERT_EQ(bytes.size(), 44 + p.samples.size() * 2);
    auto back = DecodeWav(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rate, p.rate);
    EXPECT_EQ(back->samples, p.samples);

    auto truncated = bytes;
    // Keeps the whole header but only 16 bytes of samples, fewer than the header declares.
    truncated.resize(60);
    EXPECT_FALSE(DecodeWav(truncated));
    auto stereo = bytes;
    // Byte 22 is the low byte of the channel count in the WAV header.
    stereo[22] = 2;
    EXPECT_FALSE(DecodeWav(stereo));
    EXPECT_FALSE(DecodeWav({}));
}
