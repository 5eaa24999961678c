/*
 * Routes every sound request, whether a button click or a call through the global hook, into
 * PlayAudioFile, which looks the id up in two tables and plays on a music or an effects source.
 * BuildAudioController creates the objects, fills the tables and stores the sources and the UI
 * root; Start relies on all of that when it reads the volumes, wires the buttons and installs the
 * hook. The click and hook handlers capture a Ref, so they do nothing once the controller is gone.
 * AudioSlider is separate: it passes slider moves to a callback and touches no source itself.
 */
#include "shell/audio/AudioController.h"

#include "data/GamePlayerProfile.h"
#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "platform/ui/UI.h"

#include <algorithm>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
// Converts a stored setting from the 0..100 scale to the 0..1 scale of a source; the fallback is
// on the 0..100 scale too. With no profile instance the fallback is used, and HasInstance is asked
// first so that Instance() is not called without one. Values outside the range are clamped: 50
// gives 0.5, 130 gives 1, -5 gives 0.
float StoredVolume(const char* key, float fallback)
{
    GamePlayerProfile* profile = GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance() : nullptr;
    const float value = profile ? profile->GetFloat(key, fallback) : fallback;
    return std::clamp(value, 0.f, 100.f) / 100.f;
}
} // namespace

// Only stores the references. Sources given after Start keep their own volume until
// OnVolumeChanged runs again. A null source silences its half of PlayAudioFile without affecting
// the other.
void AudioController::SetSources(AudioSource* music, AudioSource* effects)
{
    m_MusicSource = Ref<AudioSource>(music);
    m_SoundEffectSource = Ref<AudioSource>(effects);
}

// The list is consulted at click time, so a button may be added before or after its click handler
// was attached.
void AudioController::AddSilentButton(Button* button)
{
    m_ButtonsNoSound.emplace_back(button);
}

void AudioController::Start()
{
    OnVolumeChanged();
    if (m_UIRoot)
        for (Button* button : m_UIRoot->GetComponentsInChildren<Button>(true))
        {
            // The handler keeps the instance id instead of the button pointer, so OnButtonPressed
            // can compare ids without touching a button that may be gone.
            const int id = button->GetInstanceID();
            Ref<AudioController> self(this);
            button->onClick().AddListener(
                [self, id]
                {
                    if (self)
                        self->OnButtonPressed(id);
                });
        }
    Ref<AudioController> self(this);
    Audio::SetPlayHook(
        [self](EAudioFile id)
        {
            if (self)
                self->PlayAudioFile(id);
        });
}

void AudioController::OnDestroy()
{
    // The hook is a process-wide static that outlives this object; without the reset it would stay
    // installed, holding a dead Ref.
    Audio::SetPlayHook(nullptr);
    Singleton<AudioController>::OnDestroy();
}

void AudioController::PlayAudioFile(EAudioFile id)
{
    for (const SAudioFile& entry : MusicFiles)
        if (entry.Name == id && m_MusicSource)
        {
            m_MusicSource->SetClip(entry.Clip);
            m_MusicSource->Play();
        }
    // Entries whose clip failed to load stay in the table, so the clip is tested before use. The
    // entry's volume is passed per shot, leaving the source's own volume to the user's setting.
    for (const SAudioFile& entry : SoundEffects)
        if (entry.Name == id && m_SoundEffectSource && entry.Clip)
            m_SoundEffectSource->PlayOneShot(entry.Clip, entry.Volume);
}

// Reads the stored settings again, which also replaces any level that SetMusicVolume applied
// without storing.
void AudioController::OnVolumeChanged()
{
    if (m_MusicSource)
        m_MusicSource->SetVolume(StoredVolume(GamePlayerProfile::kMusicVolume, 100));
    if (m_SoundEffectSource)
        m_SoundEffectSource->SetVolume(StoredVolume(GamePlayerProfile::kEffectsVolume, 50));
}

// Changes the source alone and writes nothing to the profile. The value is not clamped here,
// unlike in StoredVolume, so the caller must keep it within 0..100; 40 becomes 0.4.
void AudioController::SetMusicVolume(float value)
{
    if (m_MusicSource)
        m_MusicSource->SetVolume(value / 100.f);
}

// Returns the source's 0..1 level, not the 0..100 scale that SetMusicVolume takes; the value
// cannot be fed back without multiplying by 100.
float AudioController::musicVolume() const
{
    return m_MusicSource ? m_MusicSource->volume() : 0.f;
}

float AudioController::effectsVolume() const
{
    return m_SoundEffectSource ? m_SoundEffectSource->volume() : 0.f;
}

// Removes entries whose button Ref has gone empty. Both SetButtonSound and OnButtonPressed call it
// first, so the list does not keep growing as screens are destroyed and rebuilt.
void AudioController::ClearDestroyedOverrides()
{
    std::erase_if(m_ButtonsAudioOverride, [](const SButtonAudio& o) { return !o.Button; });
}

// Gives a button its own sound. When the button already has an override, only the id is replaced
// and the method returns early, which avoids a further listener for each repeated call. A null
// button still triggers the cleanup of dead entries.
void AudioController::SetButtonSound(Button* button, EAudioFile id)
{
    ClearDestroyedOverrides();
    if (!button)
        return;
    for (SButtonAudio& o : m_ButtonsAudioOverride)
        if (o.Button.get() == button)
        {
            o.AudioFile = id;
            return;
        }
    const int instanceId = button->GetInstanceID();
    Ref<AudioController> self(this);
    button->onClick().AddListener(
        [self, instanceId]
        {
            if (self)
                self->OnButtonPressed(instanceId);
        });
    m_ButtonsAudioOverride.push_back({Ref<Button>(button), id});
}

// Chooses the sound for a click by instance id. The silent list is checked before the overrides
// and returns at once, so a button in both stays silent.
void AudioController::OnButtonPressed(int instanceId)
{
    ClearDestroyedOverrides();
    EAudioFile sound = m_DefaultButtonClickEffect;
    for (const Ref<Button>& silent : m_ButtonsNoSound)
        if (silent && silent->GetInstanceID() == instanceId)
            return;
    for (const SButtonAudio& o : m_ButtonsAudioOverride)
        if (o.Button && o.Button->GetInstanceID() == instanceId)
            sound = o.AudioFile;
    PlayAudioFile(sound);
}

// ---- slider ----

void AudioSlider::SetSlider(Slider* slider)
{
    m_Slider = Ref<Slider>(slider);
}

float AudioSlider::value() const
{
    return m_Slider ? m_Slider->value() : 0.f;
}

void AudioSlider::SetValue(float v)
{
    if (m_Slider)
        m_Slider->SetValue(v);
}

// Binds to the slider set beforehand; one set after this point is not listened to. The callback
// and the type are read at each move, so both can still be assigned or changed after the start.
void AudioSlider::Start()
{
    if (!m_Slider)
        return;
    Ref<AudioSlider> self(this);
    m_Slider->onValueChanged().AddListener(
        [self](float v)
        {
            if (self && self->OnSliderChanged)
                self->OnSliderChanged(self->m_AudioSliderType, v);
        });
}

// ---- tables ----

const std::vector<AudioTableEntry>& AudioTable()
{
    // Music loops at full volume; effects at the level they were balanced
    // to (the clips themselves are mixed to sit together at 1).
    static const std::vector<AudioTableEntry> table = {
        {EAudioFile::MusicFrontend, "Audio/MusicFrontend", 1, true},
        {EAudioFile::MusicInGame, "Audio/MusicInGame", 1, true},
        {EAudioFile::SoundButtonPress, "Audio/SoundButtonPress", 1, false},
        {EAudioFile::SoundHintFocus, "Audio/SoundHintFocus", 1, false},
        {EAudioFile::SoundHintReveal, "Audio/SoundHintReveal", 1, false},
        {EAudioFile::SoundHintValidate, "Audio/SoundHintValidate", 1, false},
        {EAudioFile::SoundNudge, "Audio/SoundNudge", 1, false},
        {EAudioFile::SoundYouFinished, "Audio/SoundYouFinished", 1, false},
        {EAudioFile::SoundYouLose, "Audio/SoundYouLose", 1, false},
        {EAudioFile::SoundBackButtonPress, "Audio/SoundBackButtonPress", 1, false},
        {EAudioFile::SoundToggle, "Audio/SoundToggle", 1, false},
        {EAudioFile::SoundCollectHouses, "Audio/SoundCollectHouses", 1, false},
        {EAudioFile::SoundDeductHouses, "Audio/SoundDeductHouses", 1, false},
        {EAudioFile::SoundCardFlipping, "Audio/SoundCardFlipping", 1, false},
        {EAudioFile::SoundLevelUpJingle, "Audio/SoundLevelUpJingle", 1, false},
        {EAudioFile::SoundToggleUndo, "Audio/SoundToggleUndo", 1, false},
        {EAudioFile::SoundToggleRedo, "Audio/SoundToggleRedo", 1, false},
        {EAudioFile::SoundEraser, "Audio/SoundEraser", 1, false},
        {EAudioFile::SoundNotes, "Audio/SoundNotes", 1, false},
        {EAudioFile::SoundTimeOut, "Audio/SoundTimeOut", 1, false},
        {EAudioFile::Popup, "Audio/Popup", 1, false},
        {EAudioFile::DiceRoll, "Audio/DiceRoll", 1, false},
        {EAudioFile::RolledDouble, "Audio/RolledDouble", 1, false},
        {EAudioFile::RolledDoubleSecond, "Audio/RolledDoubleSecond", 1, false},
        {EAudioFile::RolledDoubleThird, "Audio/RolledDoubleThird", 1, false},
        {EAudioFile::SentToJail, "Audio/SentToJail", 1, false},
        {EAudioFile::Reward, "Audio/Reward", 1, false},
        {EAudioFile::TokenHop, "Audio/TokenHop", 1, false},
        {EAudioFile::Help, "Audio/Help", 1, false},
        {EAudioFile::AutoNotes, "Audio/AutoNotes", 1, false},
        {EAudioFile::Celebration, "Audio/Celebration", 1, false},
        {EAudioFile::OutOfJail, "Audio/OutOfJail", 1, false},
        {EAudioFile::TradeOfferRejected, "Audio/TradeOfferRejected", 1, false},
        {EAudioFile::PlayerWinner, "Audio/PlayerWinner", 1, false},
    };
    // The table is built on the first call and shared afterwards, so callers may keep the
    // reference.
    return table;
}

// Assembles the controller and its two child sources. The tables, sources and root are filled in
// after AddComponent, so this depends on Start running later than this function.
AudioController* BuildAudioController(GameObject* uiRoot)
{
    GameObject* object = GameObject::Create("AudioController");
    GameObject* music = GameObject::Create("Music", object);
    GameObject* effects = GameObject::Create("SoundEffects", object);
    auto* musicSource = music->AddComponent<AudioSource>();
    musicSource->SetLoop(true);
    auto* effectsSource = effects->AddComponent<AudioSource>();
    auto* controller = object->AddComponent<AudioController>();
    controller->SetSources(musicSource, effectsSource);
    for (const AudioTableEntry& entry : AudioTable())
    {
        SAudioFile file{entry.id, Platform::Audio::LoadClip(entry.resourcePath), entry.volume};
        // A failed load is logged but the entry is still added, with an empty clip, so one missing
        // file does not stop the build.
        if (!file.Clip)
            M::LogWarning(AudioController::kLogChannel, std::string("No clip ") + entry.resourcePath);
        (entry.music ? controller->MusicFiles : controller->SoundEffects).push_back(std::move(file));
    }
    controller->SetDefaultButtonClickEffect(EAudioFile::SoundButtonPress);
    // The path lookup runs only when the caller gave no root and an engine exists. If nothing is
    // found the root stays null and Start skips the wiring of buttons, while the hook and the
    // volumes still work.
    if (!uiRoot && Engine::HasCurrent())
        uiRoot = Engine::Current().FindByPath("MainCanvas");
    controller->SetUIRoot(uiRoot);
    return controller;
}

} // namespace Sudoku
