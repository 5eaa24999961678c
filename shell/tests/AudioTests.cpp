// The audio controller against the silent backend's record: volumes from
// the settings profile, the two tables, the button clicks.
#include "shell/audio/AudioController.h"
#include "shell/tests/ConsentTestSupport.h"

#include "data/GamePlayerProfile.h"
#include "platform/render/Audio.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <set>

using namespace Platform;
using namespace Sudoku;

namespace
{

// The tests tell clips apart by this name, both in Played() and on the music source.
std::shared_ptr<AudioClip> Clip(const std::string& name)
{
    return std::make_shared<AudioClip>(name, name + ".wav", 0.5);
}

class AudioControllerTest : public Sudoku::Testing::ConsentTest
{
  protected:
    void SetUp() override
    {
        ConsentTest::SetUp();
        // The controller and the profile are shared by the whole process. Each test starts with no
        // earlier controller and an empty profile, so volumes are the defaults until the test
        // stores its own.
        AudioController::ResetForTests();
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
        Platform::Audio::ClearPlayed();
        m_Root = CreateCanvas("MainCanvas");
    }
    void TearDown() override
    {
        // A started controller is reached through this hook, so the hook is dropped before the
        // objects are destroyed.
        Sudoku::Audio::SetPlayHook(nullptr);
        m_Engine->DestroyImmediate(m_Root);
        GamePlayerProfile::ResetInstance();
        ConsentTest::TearDown();
        AudioController::ResetForTests();
    }
    // A controller with clips made here: music "menu" and "game", effects by
    // id name.
    AudioController* Make()
    {
        GameObject* object = GameObject::Create("Audio");
        auto* music = GameObject::Create("Music", object)->AddComponent<AudioSource>();
        music->SetLoop(true);
        auto* effects = GameObject::Create("Effects", object)->AddComponent<AudioSource>();
        auto* c = object->AddComponent<AudioController>();
        c->SetSources(music, effects);
        // The start looks for buttons under this root. Those made before the first Frame get a
        // click handler; those made later don't.
        c->SetUIRoot(m_Root);
        c->MusicFiles = {{EAudioFile::MusicFrontend, Clip("menu"), 1},
                         {EAudioFile::MusicInGame, Clip("game"), 1}};
        c->SoundEffects = {{EAudioFile::SoundButtonPress, Clip("click"), 0.8f},
                           {EAudioFile::SoundToggle, Clip("toggle"), 1}};
        c->SetDefaultButtonClickEffect(EAudioFile::SoundButtonPress);
        return c;
    }
    Button* MakeButton(const std::string& name, bool active = true)
    {
        GameObject* g = CreateUIObject(name, m_Root);
        g->AddComponent<Image>();
        // Deactivated before the Button is added, so a hidden button has never been active when
        // the controller looks for it.
        g->SetActive(active);
        return g->AddComponent<Button>();
    }
    // The clips played since the last call, "clip@volume".
    std::vector<std::string> Played()
    {
        std::vector<std::string> out;
        // Stop events are left out, so only started clips are compared.
        for (const AudioEvent& e : Platform::Audio::played())
            if (e.kind != AudioEvent::Kind::Stop)
            {
                char v[16];
                // Two fixed decimals hide float rounding, so 0.8f compares as 0.80. A volume from
                // 0 to 1 needs five characters with the terminator, well within the buffer.
                std::snprintf(v, sizeof v, "%.2f", e.volume);
                out.push_back(e.clip + "@" + v);
            }
        Platform::Audio::ClearPlayed();
        return out;
    }
    GameObject* m_Root = nullptr;
};

using Sounds = std::vector<std::string>;

} // namespace

TEST_F(AudioControllerTest, VolumesComeFromTheProfileOnAZeroToHundredScale)
{
    struct Case
    {
        // An empty value means the key is never stored, which is not the same as storing 0.
        std::optional<float> music, effects;
        float expectMusic, expectEffects;
    };
    // Unset keys give 1 for music but 0.5 for effects. 80 and 20 become 0.8 and 0.2, while 250 and
    // -5 are clamped to 1 and 0.
    for (const Case& c : {Case{std::nullopt, std::nullopt, 1.f, 0.5f}, Case{0.f, 0.f, 0.f, 0.f},
                          Case{80.f, 20.f, 0.8f, 0.2f}, Case{250.f, -5.f, 1.f, 0.f}})
    {
        // A new profile for each case keeps one case's stored keys out of the next.
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
        if (c.music)
            GamePlayerProfile::Instance()->SetFloat("SettingsMusicValue", *c.music);
        if (c.effects)
            GamePlayerProfile::Instance()->SetFloat("SettingsSFXValue", *c.effects);
        AudioController* a = Make();
        // Called by hand because no frame runs here, so the controller's start hasn't read the
        // profile.
        a->OnVolumeChanged();
        EXPECT_FLOAT_EQ(a->musicVolume(), c.expectMusic);
        EXPECT_FLOAT_EQ(a->effectsVolume(), c.expectEffects);
        m_Engine->DestroyImmediate(a->gameObject());
    }
    AudioController* a = Make();
    // The setter takes the profile's scale, so 30 reads back as 0.3.
    a->SetMusicVolume(30);
    EXPECT_FLOAT_EQ(a->musicVolume(), 0.3f);
}

TEST_F(AudioControllerTest, PlayingAnIdUsesBothTablesInOrder)
{
    AudioController* a = Make();
    // Left unset, effects would run at 0.5; at 100 the recorded volumes equal those in the table.
    GamePlayerProfile::Instance()->SetFloat("SettingsSFXValue", 100);
    a->OnVolumeChanged();
    // Adds a second entry for an id that each table already holds. The music source keeps a single
    // clip, so the later entry replaces the first, whereas matching effects all play, in table
    // order.
    a->MusicFiles.push_back({EAudioFile::MusicFrontend, Clip("menu2"), 1});
    a->SoundEffects.push_back({EAudioFile::SoundToggle, Clip("toggle2"), 0.5f});

    a->PlayAudioFile(EAudioFile::MusicFrontend);
    EXPECT_EQ(a->musicSource()->clip()->name(), "menu2") << "the last matching music entry wins";
    EXPECT_TRUE(a->musicSource()->isPlaying());
    // Throws away the record of the music starting, so the next check sees effects only.
    Played();
    a->PlayAudioFile(EAudioFile::SoundToggle);
    EXPECT_EQ(Played(), (Sounds{"toggle@1.00", "toggle2@0.50"}));
    // This id is in neither table, and playing it is simply ignored.
    a->PlayAudioFile(EAudioFile::PlayerWinner);
    EXPECT_EQ(Played(), Sounds{});
    // The app's sound hook plays through the started controller.
    Frame();
    Sudoku::Audio::Play(EAudioFile::SoundButtonPress);
    EXPECT_EQ(Played(), Sounds{"click@0.80"});
}

TEST_F(AudioControllerTest, ButtonsUnderTheRootClickWithOverridesAndSilentOnes)
{
    Button* plain = MakeButton("Plain");
    Button* hidden = MakeButton("Hidden", false);
    Button* silent = MakeButton("Silent");
    Button* special = MakeButton("Special");
    AudioController* a = Make();
    GamePlayerProfile::Instance()->SetFloat("SettingsSFXValue", 100);
    a->AddSilentButton(silent);
    Frame(); // Start: volumes and click handlers
    a->SetButtonSound(silent, EAudioFile::SoundToggle);
    // This button already has its handler from the start, and giving it a sound of its own adds
    // another. Both play the override, hence two toggle sounds for one press.
    a->SetButtonSound(special, EAudioFile::SoundToggle);
    Played();

    plain->Press();
    EXPECT_EQ(Played(), Sounds{"click@0.80"});
    silent->Press();
    EXPECT_EQ(Played(), Sounds{}) << "a silent button stays silent, override or not";
    special->Press();
    EXPECT_EQ(Played(), (Sounds{"toggle@1.00", "toggle@1.00"}))
        << "a root button with its own sound plays it twice";
    hidden->gameObject()->SetActive(true);
    hidden->Press();
    EXPECT_EQ(Played(), Sounds{"click@0.80"}) << "inactive at the start, handled once shown";

    Button* late = MakeButton("Late");
    late->Press();
    EXPECT_EQ(Played(), Sounds{}) << "made after the start: no click";
    // The first call gives the late button its handler and the second only changes the sound. A
    // second handler would have played the toggle twice.
    a->SetButtonSound(late, EAudioFile::SoundButtonPress);
    a->SetButtonSound(late, EAudioFile::SoundToggle);
    late->Press();
    EXPECT_EQ(Played(), Sounds{"toggle@1.00"}) << "one handler; the override replaced";

    // The three entries are silent, special and late; plain and hidden never got an override.
    // Destroying a button doesn't touch the list, which is tidied during a click, so the count
    // falls to 2 only after plain is pressed.
    ASSERT_EQ(a->buttonsAudioOverride().size(), 3u);
    m_Engine->DestroyImmediate(special->gameObject());
    EXPECT_EQ(a->buttonsAudioOverride().size(), 3u);
    plain->Press();
    EXPECT_EQ(a->buttonsAudioOverride().size(), 2u) << "the next click drops the destroyed button's entry";
}

TEST_F(AudioControllerTest, SliderRaisesItsTypeAndValue)
{
    GameObject* g = CreateUIObject("Slider", m_Root);
    auto* slider = g->AddComponent<Slider>();
    // The range has to reach past 42, or the value set below would be cut short.
    slider->SetMaxValue(100);
    auto* audio = g->AddComponent<AudioSlider>();
    audio->SetSlider(slider);
    audio->m_AudioSliderType = AudioSlider::Type::MUSIC;
    std::vector<std::pair<AudioSlider::Type, float>> heard;
    audio->OnSliderChanged = [&](AudioSlider::Type t, float v) { heard.emplace_back(t, v); };
    slider->SetValue(10);
    EXPECT_TRUE(heard.empty()) << "bound at its start";
    Frame();
    // Differs from the 10 already on the slider, so it counts as a change, and it has to be
    // reported exactly once.
    audio->SetValue(42);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, AudioSlider::Type::MUSIC);
    EXPECT_FLOAT_EQ(heard[0].second, 42.f);
    EXPECT_FLOAT_EQ(audio->value(), 42.f);
}

TEST_F(AudioControllerTest, TheTableCoversEveryIdOnceWithTheMusicLooping)
{
    std::set<int> ids;
    for (const AudioTableEntry& e : AudioTable())
    {
        // insert returns false in second for an id already in the set, which is how a duplicate
        // entry is caught.
        EXPECT_TRUE(ids.insert(static_cast<int>(e.id)).second) << e.resourcePath;
        const bool music = e.id == EAudioFile::MusicFrontend || e.id == EAudioFile::MusicInGame;
        EXPECT_EQ(e.music, music) << e.resourcePath;
        // A volume of 0 would make an entry inaudible, so it is ruled out along with anything
        // above 1.
        EXPECT_GT(e.volume, 0.f);
        EXPECT_LE(e.volume, 1.f);
    }
    // 34 distinct ids split into the 2 music and 32 effect entries checked below, so adding a
    // sound means raising the total and one of those two counts.
    EXPECT_EQ(ids.size(), 34u);
    AudioController* a = BuildAudioController();
    EXPECT_EQ(a->MusicFiles.size(), 2u);
    EXPECT_EQ(a->SoundEffects.size(), 32u);
    EXPECT_TRUE(a->musicSource()->loop());
    for (const auto* table : {&a->MusicFiles, &a->SoundEffects})
        for (const SAudioFile& f : *table)
            EXPECT_NE(f.Clip, nullptr) << static_cast<int>(f.Name) << ": the clip is under assets/Audio";
    // The lookup returns a single source, so the music source has to come before the effects one
    // in its search order.
    EXPECT_EQ(a->GetComponentInChildren<AudioSource>(), a->musicSource());
}
