#pragma once
// The arguments of the match screen (MATCH_SCREEN) and the state it opens
// in. Every opener (the hub, the match rows, the friends screen, the game
// end and its popups) builds one ResultsArgs from the state, fills the fields
// it knows and hands it on as a std::shared_ptr: popups keep the record and
// pass the same one to the screen, which clears fromGame on it when the
// player leaves, so it is never copied.
//
//   auto args = std::make_shared<ResultsArgs>(ResultsState::PRACTICEEND);
//   args->fromGame = true;
//   args->game = game;
//
// The "GameScreenStateChanged" event carries the state as its int32_t value.

#include "data/Challenge.h"
#include "data/ChallengeRules.h"
#include "data/Game.h"
#include "platform/core/Object.h"
#include "shell/navigation/Screens.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Sudoku
{

// The row of a menu list that opened the screen (built with the match rows).
class ChallengeEntry;

enum class ResultsState : std::int32_t
{
    COMPLETE = 0,
    PRACTICESTART = 1,
    WAITINGFROMMENU = 2,
    WAITINGFROMGAME = 3,
    STATS = 4,
    REMATCH = 5,
    CHALLENGE = 6,
    DAILY_CHALLENGE_START = 7,
    DAILY_CHALLENGE_RESUME = 8,
    DAILY_CHALLENGE_END = 9,
    INPROGRESS = 10,
    FINDMATCH = 11,
    CREATEFRIENDMATCH = 12,
    NEW = 13,
    PRACTICEEND = 14,
    PRACTICERESUME = 15,
    COUNT = 16
};

// "COMPLETE", ... for log lines; the number for a value outside the enum.
inline std::string ToString(ResultsState state)
{
    static constexpr std::array<std::string_view, 17> kNames = {"COMPLETE",
                                                                "PRACTICESTART",
                                                                "WAITINGFROMMENU",
                                                                "WAITINGFROMGAME",
                                                                "STATS",
                                                                "REMATCH",
                                                                "CHALLENGE",
                                                                "DAILY_CHALLENGE_START",
                                                                "DAILY_CHALLENGE_RESUME",
                                                                "DAILY_CHALLENGE_END",
                                                                "INPROGRESS",
                                                                "FINDMATCH",
                                                                "CREATEFRIENDMATCH",
                                                                "NEW",
                                                                "PRACTICEEND",
                                                                "PRACTICERESUME",
                                                                "COUNT"};
    const auto i = static_cast<std::int32_t>(state);
    if (i >= 0 && i < static_cast<std::int32_t>(kNames.size()))
        return std::string(kNames[static_cast<std::size_t>(i)]);
    return std::to_string(i);
}

struct ResultsArgs : ScreenArgs
{
    explicit ResultsArgs(ResultsState state_) : state(state_) {}

    ResultsState state;
    // Backend player id of the opponent (the friend to challenge, the
    // opponent to challenge again, else the match's opponent); empty: none.
    std::string opponentId;
    // Carried, not read.
    std::string challengeId;
    // Opened right after a game ended; cleared when the player leaves.
    bool fromGame = false;
    bool isDailyChallenge = false;
    // The row that opened the screen (null once that row is destroyed).
    Platform::Ref<ChallengeEntry> challengeEntry;
    // The result animation code the opener computed; -1: not given.
    std::int32_t matchAnimationResult = -1;
    std::shared_ptr<Challenge> challenge;
    // A practice game, or the local game of the match.
    std::shared_ptr<Game> game;
    // Kept by the screen, not read.
    std::shared_ptr<ChallengeRules> challengeRules;
    // Set by a row opening a finished, unseen match the player won.
    bool giveWinningReward = false;
};
using ResultsArgsPtr = std::shared_ptr<ResultsArgs>;

} // namespace Sudoku
