#pragma once
// AudioController: the app's music and sound effects by id (EAudioFile),
// at the settings profile's volumes, and the click sound of every button.
// A scene singleton of the main scene (BuildAudioController makes the
// configured one); the boot scene never asks for it.
//
// PlayAudioFile(id): every music entry of the id, in table order, restarts
// the music source with its clip (so the last one wins); every effect entry
// plays once on the effects source at its volume (overlapping); an id in
// neither table plays nothing. While a controller has started, the app's
// sound hook (Sudoku::Audio::Play) plays through it.
//
// Start: the volumes are read ("SettingsMusicValue" default 100,
// "SettingsSFXValue" default 50, both / 100); then every button under the
// UI root, inactive ones included, gets a click handler that calls
// OnButtonPressed with its instance id. Buttons made later get none unless
// SetButtonSound gives them one.
//
// OnButtonPressed(id): overrides of destroyed buttons are dropped; the
// default click sound, none for a listed silent button, else the last
// override of this button wins.

#include "foundation/Singleton.h"
#include "platform/core/Object.h"
#include "platform/render/Audio.h"
#include "shell/audio/EAudioFile.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
class Button;
class Slider;
} // namespace Platform

namespace Sudoku
{

struct SAudioFile
{
    EAudioFile Name = EAudioFile::SoundButtonPress;
    std::shared_ptr<Platform::AudioClip> Clip;
    // 0..1, used for effects.
    float Volume = 1;
};

struct SButtonAudio
{
    Platform::Ref<Platform::Button> Button;
    EAudioFile AudioFile = EAudioFile::SoundButtonPress;
};

class AudioController : public Zel::Utils::Singleton<AudioController>
{
  public:
    static constexpr const char* kLogChannel = "AudioController";

    std::vector<SAudioFile> MusicFiles;
    std::vector<SAudioFile> SoundEffects;

    void SetSources(Platform::AudioSource* music, Platform::AudioSource* effects);
    void SetUIRoot(Platform::GameObject* root) { m_UIRoot = Platform::Ref<Platform::GameObject>(root); }
    void SetDefaultButtonClickEffect(EAudioFile id) { m_DefaultButtonClickEffect = id; }
    void AddSilentButton(Platform::Button* button);

    void PlayAudioFile(EAudioFile id);
    void OnVolumeChanged();
    // value 0..100.
    void SetMusicVolume(float value);
    float musicVolume() const;
    float effectsVolume() const;
    void SetButtonSound(Platform::Button* button, EAudioFile id);
    void OnButtonPressed(int instanceId);

    const std::vector<SButtonAudio>& buttonsAudioOverride() const { return m_ButtonsAudioOverride; }
    Platform::AudioSource* musicSource() const { return m_MusicSource.get(); }
    Platform::AudioSource* soundEffectSource() const { return m_SoundEffectSource.get(); }

    void Start() override;
    void OnDestroy() override;

  private:
    void ClearDestroyedOverrides();

    Platform::Ref<Platform::AudioSource> m_MusicSource;
    Platform::Ref<Platform::AudioSource> m_SoundEffectSource;
    Platform::Ref<Platform::GameObject> m_UIRoot;
    EAudioFile m_DefaultButtonClickEffect = EAudioFile::SoundButtonPress;
    std::vector<Platform::Ref<Platform::Button>> m_ButtonsNoSound;
    std::vector<SButtonAudio> m_ButtonsAudioOverride;
};

// The volume slider of the settings screen: raises OnSliderChanged(type,
// value) when its slider moves (bound at its start).
class AudioSlider : public Platform::Component
{
  public:
    enum class Type
    {
        SFX = 0,
        MUSIC = 1
    };

    Type m_AudioSliderType = Type::SFX;
    std::function<void(Type, float)> OnSliderChanged;

    void SetSlider(Platform::Slider* slider);
    float value() const;
    void SetValue(float v);

    void Start() override;

  private:
    Platform::Ref<Platform::Slider> m_Slider;
};

// The clip tables over assets/Audio/<name>.wav: the two music loops, the
// effects at their balanced volumes.
struct AudioTableEntry
{
    EAudioFile id;
    const char* resourcePath;
    float volume;
    bool music;
};
const std::vector<AudioTableEntry>& AudioTable();

// The configured controller for the main scene: its object (a root of the
// active scene) with the music source (looping) and the effects source, the
// tables loaded from the clips, default click SoundButtonPress, the UI root
// the scene's "MainCanvas" when it exists (or uiRoot).
AudioController* BuildAudioController(Platform::GameObject* uiRoot = nullptr);

} // namespace Sudoku
