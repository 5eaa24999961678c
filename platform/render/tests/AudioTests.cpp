#include "testing/RenderFixture.h"

#include "platform/core/Log.h"
#include "platform/render/Audio.h"
#include "platform/services/Files.h"
#include "platform/services/Resources.h"

#include <cstdlib>

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
// A mono 16-bit PCM WAV file of the given length (silence).
void WriteWav(const std::filesystem::path& file, double seconds, int rate = 8000)
{
    auto samples = static_cast<uint32_t>(seconds * rate);
    uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v)
    {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    b.resize(b.size() + dataBytes, 0);
    ASSERT_TRUE(Files::MakeFolders(file.parent_path()));
    ASSERT_TRUE(Files::WriteBytes(file, b));
}

class Sound : public ::testing::Test
{
  protected:
    Sound()
    {
        WriteWav(assets.Path() / "Sounds" / "Beep.wav", 0.5);
        WriteWav(assets.Path() / "Sounds" / "Theme.wav", 2.0);
        Files::WriteText(assets.Path() / "Sounds" / "Broken.wav", "not a wave file");
        Resources::SetRoot(assets.Path());
        Audio::Open(false);
        Audio::ClearPlayed();
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    ~Sound() override
    {
        Audio::Close();
        Resources::SetRoot({});
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.Tick(0.1);
    }
    std::vector<std::string> Played() const
    {
        std::vector<std::string> out;
        for (auto& e : Audio::played())
        {
            const char* kind = e.kind == AudioEvent::Kind::Play   ? "play"
                               : e.kind == AudioEvent::Kind::Stop ? "stop"
                                                                  : "shot";
            char vol[16];
            std::snprintf(vol, sizeof vol, "%.2f", e.volume);
            out.push_back(std::string(kind) + " " + e.clip + " " + vol + (e.loop ? " loop" : ""));
        }
        return out;
    }
    TempFolder assets;
    Engine engine;
    AudioSource* source = nullptr;
};
} // namespace

TEST_F(Sound, TheSilentBackendRecordsWhatWouldBeHeard)
{
    ASSERT_TRUE(Audio::silent());
    auto theme = Audio::LoadClip("Sounds/Theme");
    auto beep = Audio::LoadClip("Sounds/Beep");
    ASSERT_TRUE(theme && beep);
    EXPECT_EQ(Audio::LoadClip("Sounds/Beep"), beep); // cached
    EXPECT_NEAR(beep->length(), 0.5, 1e-6);

    // Music: one clip at a time, restartable, with its volume.
    source->SetClip(theme);
    source->SetVolume(0.8f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(15); // 1.5 s
    EXPECT_TRUE(source->isPlaying());
    source->Play(); // restarts from the beginning
    Frames(15);
    EXPECT_TRUE(source->isPlaying());
    Frames(6);
    EXPECT_FALSE(source->isPlaying()); // 2 s have passed since the restart

    // Effects overlap at volume x scale; a looping clip plays until stopped.
    source->PlayOneShot(beep, 0.5f);
    source->PlayOneShot(beep);
    source->SetLoop(true);
    source->Play();
    Frames(100);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(nullptr); // nothing to play, nothing recorded

    std::vector<std::string> expected = {"play Sounds/Theme 0.80",     "stop Sounds/Theme 0.80",
                                         "play Sounds/Theme 0.80",     "shot Sounds/Beep 0.40",
                                         "shot Sounds/Beep 0.80",      "play Sounds/Theme 0.80 loop",
                                         "stop Sounds/Theme 0.80 loop"};
    EXPECT_EQ(Played(), expected);
}

TEST_F(Sound, DisablingOrDestroyingASourceStopsIt)
{
    source->SetClip(Audio::LoadClip("Sounds/Theme"));
    source->SetLoop(true);
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject()->SetActive(true);
    source->Play();
    engine.DestroyImmediate(source->gameObject());
    auto played = Played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[1], "stop Sounds/Theme 1.00 loop");
    EXPECT_EQ(played[3], "stop Sounds/Theme 1.00 loop");
}

TEST_F(Sound, MissingAndDamagedFilesAreNullClipsWithOneWarning)
{
    LogCapture log;
    EXPECT_EQ(Audio::LoadClip("Sounds/Nothing"), nullptr);
    EXPECT_EQ(Audio::LoadClip("Sounds/Nothing"), nullptr);
    EXPECT_EQ(Audio::LoadClip("Sounds/Broken"), nullptr);
    EXPECT_EQ(Audio::LoadClip("../outside"), nullptr);
    EXPECT_EQ(log.Count("no sound file for \"Sounds/Nothing\""), 1u);
    EXPECT_EQ(log.Count("cannot read the sound file"), 1u);
    source->Play(); // no clip: nothing happens
    EXPECT_TRUE(Played().empty());
}

TEST_F(Sound, TheDeviceBackendPlaysThroughSdlMixer)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture log;
    if (Audio::Open(true) != Audio::Backend::Device)
        GTEST_SKIP() << "no dummy audio driver";
    auto theme = Audio::LoadClip("Sounds/Theme");
    ASSERT_TRUE(theme);
    EXPECT_NEAR(theme->length(), 2.0, 0.05);
    source->SetClip(theme);
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->SetVolume(0.25f);
    source->PlayOneShot(Audio::LoadClip("Sounds/Beep"));
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Played().size(), 3u);
    Audio::Close();
    EXPECT_TRUE(Audio::silent());
    unsetenv("SDL_AUDIODRIVER");
}
