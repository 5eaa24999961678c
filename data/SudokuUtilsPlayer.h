#pragma once
// The helpers of SudokuUtils that reach beyond the foundation: championship
// and daily-challenge names of the current regional board, the local
// player's board multipliers, player levels, the avatar picture lookup, the
// estimated share of players who completed a daily challenge, and a normal
// variate from the solver's shared generator.
//
// SudokuUtilsPlayer extends SudokuUtils (every SudokuUtils helper is reached
// through it too). The board, progression, reward and social-network
// services plug in through the small interfaces below once they exist;
// without them the helpers fall back (names: the localised "unavailable"
// text; levels: 1; avatars: no callback). The store is IRecordStore's
// instance; the server time is ServerTime's.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/AvatarPicture.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/DateTime.h"

namespace Sudoku
{

class Challenge;
class User;

// The regional board tables.
class IRegionalBoards
{
  public:
    virtual ~IRegionalBoards() = default;
    // The name of the board in use.
    virtual std::string LastBoard() = 0;
    // The board's eight championship names (BROWN to DARK_BLUE).
    virtual std::vector<std::string> GetChampNames(const std::string& boardName) = 0;
    // The board's four daily-challenge names.
    virtual std::vector<std::string> GetChallengeNames(const std::string& boardName) = 0;
};

// Experience and levels.
class IProgression
{
  public:
    virtual ~IProgression() = default;
    // The local player's level (1 or more).
    virtual int PlayerLevel() = 0;
    virtual int GetPlayerLevelFromTotalExperience(std::int64_t experience, std::int64_t& remain) = 0;
};

// The catalogue of unlockable avatars and tokens.
class IRewardCatalog
{
  public:
    virtual ~IRewardCatalog() = default;
    // The picture name of the unlockable with that id; none when unknown.
    virtual std::optional<std::string> GetUnlockableName(const std::string& id) = 0;
};

// The social network's profile pictures.
class ISocialPictures
{
  public:
    virtual ~ISocialPictures() = default;
    // Loads the user's square profile picture; calls back only on success.
    virtual void GetFBPicture(const std::string& socialUserId,
                              std::function<void(AvatarPicturePtr)> callback) = 0;
};

class SudokuUtilsPlayer : public SudokuUtils
{
  public:
    static constexpr std::string_view kUnavailableTerm = "Championship Menu/Text/Unavailable";
    static constexpr std::string_view kAvatarResourceFolder = "UI/Avatars/";

    // nullptr removes a service (back to the fallback).
    static void SetRegionalBoards(std::shared_ptr<IRegionalBoards> boards);
    static void SetProgression(std::shared_ptr<IProgression> progression);
    static void SetRewardCatalog(std::shared_ptr<IRewardCatalog> catalog);
    static void SetSocialPictures(std::shared_ptr<ISocialPictures> pictures);

    // ---- names ----
    // The name at the index among the board's championship names (the board
    // in use unless overrideBoardName is non-blank); the localised
    // unavailable text outside the list.
    static std::string GetChampionshipNameFromIndex(int championshipIdx,
                                                    std::string_view overrideBoardName = {});
    static std::string GetDailyChallengeNameFromIndex(int idx);

    // Rules records with a championship `Id` / a daily `Index`.
    template <class Rules>
    static std::string GetChampionshipNameFromRules(const Rules* rules,
                                                    std::string_view overrideBoardName = {})
    {
        if (!rules)
            return Unavailable();
        return GetChampionshipNameFromIndex(static_cast<int>(rules->Id), overrideBoardName);
    }
    template <class Rules> static std::string GetDailyChallengeNameFromRules(const Rules* rules)
    {
        if (!rules)
            return Unavailable();
        if constexpr (requires { rules->Index(); })
            return GetDailyChallengeNameFromIndex(static_cast<int>(rules->Index()));
        else
            return GetDailyChallengeNameFromIndex(static_cast<int>(rules->Index));
    }

    // ---- the local player's board multipliers ----
    // The stored multiplier at the index plus 1; 0 for a negative index, an
    // index outside the list, or no player or board state.
    static int GetChampionshipMultiplier(int champIdx);
    static int GetChallengeMultiplier(int challengeIdx);

    // ---- players and pictures ----
    // 1 for none; the progression's level for the local player; the level of
    // the experience for anyone else.
    static int GetLevelForUser(const User* user);
    static int GetLevelForUserExp(std::int64_t exp);

    using SpriteCallback = std::function<void(AvatarPicturePtr)>;
    // "FB_<id>": the social-network picture of <id> (digits and letters
    // only; anything else is refused). Otherwise the unlockable's picture
    // "UI/Avatars/<name>", given to the callback at once. Nothing happens
    // for an unknown id or a missing picture.
    static void RequestAvatarSpriteById(const std::string& avatarId, SpriteCallback spriteCallback);

    // ---- daily-challenge estimate ----
    // m * low + (m * high - m * low) * t: low in 10..19 and high in 75..94
    // drawn from the shared uniform generator seeded with today's date (its
    // state restored afterwards), m = 1 - 0.0625 * difficulty, t rising from
    // 0 at 24 hours before expiry to 1 at expiry.
    static float GetEstimatedCompletionPercentForDailyChallenge(const Challenge* challenge);
    static float GetEstimatedCompletionPercentForDailyChallenge(int difficulty,
                                                                const Platform::DateTime& expirationDate);

    // ---- random ----
    // mean + sqrt(-2 ln(1 - u1)) * sin(2 pi (1 - u2)) * dev, u1 and u2 from
    // the solver's shared generator.
    static double GaussionRandom(double mean, double dev);

  private:
    static std::string Unavailable();
};

} // namespace Sudoku
