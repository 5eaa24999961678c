#pragma once
// The app's sounds by fixed id, and the one hook through which widgets ask
// for one. The audio controller installs the hook when it starts; until
// then (and headless without it) every request is silent.
//
//   Sudoku::Audio::Play(Sudoku::EAudioFile::SoundButtonPress);

#include <cstdint>
#include <functional>

namespace Sudoku
{

enum class EAudioFile : std::int32_t
{
    MusicFrontend = 0,
    MusicInGame = 1,
    SoundButtonPress = 2,
    SoundHintFocus = 3,
    SoundHintReveal = 4,
    SoundHintValidate = 5,
    SoundNudge = 6,
    SoundYouFinished = 7,
    SoundYouLose = 8,
    SoundBackButtonPress = 9,
    SoundToggle = 10,
    SoundCollectHouses = 11,
    SoundDeductHouses = 12,
    SoundCardFlipping = 13,
    SoundLevelUpJingle = 14,
    SoundToggleUndo = 15,
    SoundToggleRedo = 16,
    SoundEraser = 17,
    SoundNotes = 18,
    SoundTimeOut = 19,
    Popup = 20,
    DiceRoll = 21,
    RolledDouble = 22,
    RolledDoubleSecond = 23,
    RolledDoubleThird = 24,
    SentToJail = 25,
    Reward = 26,
    TokenHop = 27,
    Help = 28,
    AutoNotes = 29,
    Celebration = 30,
    OutOfJail = 31,
    TradeOfferRejected = 32,
    PlayerWinner = 33
};

namespace Audio
{
using PlayHook = std::function<void(EAudioFile)>;
// Installed by the audio controller; nullptr makes every request silent.
inline PlayHook& Hook()
{
    static PlayHook s_Hook;
    return s_Hook;
}
inline void SetPlayHook(PlayHook hook)
{
    Hook() = std::move(hook);
}
inline void Play(EAudioFile sound)
{
    if (Hook())
        Hook()(sound);
}
} // namespace Audio

} // namespace Sudoku
