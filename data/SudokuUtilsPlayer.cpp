#include "data/SudokuUtilsPlayer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "data/RecordStore.h"
#include "data/ServerTime.h"
#include "data/User.h"
#include "foundation/M.h"
#include "platform/services/Random.h"
#include "platform/services/Unicode.h"
#include "sudoku/libsud/Puzzle.h"

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{
constexpr const char* kChannel = "Utils";

std::mutex s_Mutex;
std::shared_ptr<IRegionalBoards> s_Boards;
std::shared_ptr<IProgression> s_Progression;
std::shared_ptr<IRewardCatalog> s_Rewards;
std::shared_ptr<ISocialPictures> s_Social;

template <class T> std::shared_ptr<T> Get(const std::shared_ptr<T>& slot)
{
    std::lock_guard lock(s_Mutex);
    return slot;
}

template <class T> void Put(std::shared_ptr<T>& slot, std::shared_ptr<T> value)
{
    std::lock_guard lock(s_Mutex);
    slot = std::move(value);
}

int Multiplier(const std::vector<std::int32_t>* list, int idx)
{
    if (idx < 0 || !list || static_cast<std::size_t>(idx) >= list->size())
        return 0;
    return (*list)[static_cast<std::size_t>(idx)] + 1;
}

bool IsSocialUserId(std::string_view id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(),
                                      [](char c) {
                                          return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                                 (c >= 'a' && c <= 'z');
                                      });
}
} // namespace

void SudokuUtilsPlayer::SetRegionalBoards(std::shared_ptr<IRegionalBoards> boards)
{
    Put(s_Boards, std::move(boards));
}
void SudokuUtilsPlayer::SetProgression(std::shared_ptr<IProgression> progression)
{
    Put(s_Progression, std::move(progression));
}
void SudokuUtilsPlayer::SetRewardCatalog(std::shared_ptr<IRewardCatalog> catalog)
{
    Put(s_Rewards, std::move(catalog));
}
void SudokuUtilsPlayer::SetSocialPictures(std::shared_ptr<ISocialPictures> pictures)
{
    Put(s_Social, std::move(pictures));
}

std::string SudokuUtilsPlayer::Unavailable()
{
    return GetLocalization(kUnavailableTerm);
}

// ---- names -----------------------------------------------------------------

std::string SudokuUtilsPlayer::GetChampionshipNameFromIndex(int championshipIdx,
                                                            std::string_view overrideBoardName)
{
    std::vector<std::string> names;
    if (const auto boards = Get(s_Boards))
    {
        const std::string board = Platform::Strings::IsNullOrWhiteSpace(overrideBoardName)
                                      ? boards->LastBoard()
                                      : std::string(overrideBoardName);
        names = boards->GetChampNames(board);
    }
    if (championshipIdx < 0 || static_cast<std::size_t>(championshipIdx) >= names.size())
        return Unavailable();
    return names[static_cast<std::size_t>(championshipIdx)];
}

std::string SudokuUtilsPlayer::GetDailyChallengeNameFromIndex(int idx)
{
    std::vector<std::string> names;
    if (const auto boards = Get(s_Boards))
        names = boards->GetChallengeNames(boards->LastBoard());
    if (idx < 0 || static_cast<std::size_t>(idx) >= names.size())
        return Unavailable();
    return names[static_cast<std::size_t>(idx)];
}

// ---- multipliers -----------------------------------------------------------------

int SudokuUtilsPlayer::GetChampionshipMultiplier(int champIdx)
{
    if (champIdx < 0)
        return 0;
    IRecordStore* store = IRecordStore::Instance();
    const auto user = store ? store->GetUser() : nullptr;
    const auto* board = user ? user->landoraBoardData() : nullptr;
    return Multiplier(board ? &board->m_ChampionshipMultipliers : nullptr, champIdx);
}

int SudokuUtilsPlayer::GetChallengeMultiplier(int challengeIdx)
{
    if (challengeIdx < 0)
        return 0;
    IRecordStore* store = IRecordStore::Instance();
    const auto user = store ? store->GetUser() : nullptr;
    const auto* board = user ? user->landoraBoardData() : nullptr;
    return Multiplier(board ? &board->m_DailyMultipliers : nullptr, challengeIdx);
}

// ---- levels and pictures -----------------------------------------------------------------

int SudokuUtilsPlayer::GetLevelForUser(const User* user)
{
    if (!user)
        return 1;
    IRecordStore* store = IRecordStore::Instance();
    if (store && user->id() == store->GetLocalUserId())
    {
        const auto progression = Get(s_Progression);
        return progression ? progression->PlayerLevel() : 1;
    }
    return GetLevelForUserExp(user->experience());
}

int SudokuUtilsPlayer::GetLevelForUserExp(std::int64_t exp)
{
    const auto progression = Get(s_Progression);
    if (!progression)
        return 1;
    std::int64_t remain = 0;
    return progression->GetPlayerLevelFromTotalExperience(exp, remain);
}

void SudokuUtilsPlayer::RequestAvatarSpriteById(const std::string& avatarId, SpriteCallback spriteCallback)
{
    if (avatarId.empty())
        return;
    if (avatarId.find("FB_") != std::string::npos)
    {
        // The second part of the id split at "_".
        std::string socialId;
        const auto first = avatarId.find('_');
        const auto second = avatarId.find('_', first + 1);
        socialId =
            avatarId.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (!socialId.empty())
        {
            // The id comes from other players' records and becomes part of
            // a picture address: only plain digits and letters go out.
            if (!IsSocialUserId(socialId))
            {
                M::LogWarning(kChannel, "Refusing a social-network picture request for a malformed id");
                return;
            }
            if (const auto social = Get(s_Social))
                social->GetFBPicture(socialId, std::move(spriteCallback));
            return;
        }
    }
    const auto rewards = Get(s_Rewards);
    const auto name = rewards ? rewards->GetUnlockableName(avatarId) : std::nullopt;
    if (!name)
        return;
    auto picture = AvatarPictures::LoadResource(std::string(kAvatarResourceFolder) + *name);
    if (picture && spriteCallback)
        spriteCallback(std::move(picture));
}

// ---- daily estimate -----------------------------------------------------------------

float SudokuUtilsPlayer::GetEstimatedCompletionPercentForDailyChallenge(const Challenge* challenge)
{
    IRecordStore* store = IRecordStore::Instance();
    const auto info = store && challenge ? store->GetMatchInfo(challenge) : std::nullopt;
    if (!info)
        return GetEstimatedCompletionPercentForDailyChallenge(0, ServerTime::CorrectedNow());
    return GetEstimatedCompletionPercentForDailyChallenge(info->difficulty, info->expirationDate);
}

float SudokuUtilsPlayer::GetEstimatedCompletionPercentForDailyChallenge(
    int difficulty, const Platform::DateTime& expirationDate)
{
    const Platform::DateTime now = ServerTime::CorrectedNow();
    const std::int64_t midnight = EpochFromDateTime(now.Date());
    const auto seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(midnight & 0xFFFFFFFF));

    const Platform::Random::State saved = Platform::Uniform::GetState();
    Platform::Uniform::Seed(seed);
    const int low = Platform::Uniform::Range(10, 20);
    const int high = Platform::Uniform::Range(75, 95);
    Platform::Uniform::SetState(saved);

    const float m = 1.0f - 0.0625f * static_cast<float>(difficulty);
    const double hours = (expirationDate - now).TotalHours();
    const float t = std::clamp(static_cast<float>(1.0 - hours / 24.0), 0.0f, 1.0f);
    const float mLow = m * static_cast<float>(low);
    const float mHigh = m * static_cast<float>(high);
    return mLow + (mHigh - mLow) * t;
}

double SudokuUtilsPlayer::GaussionRandom(double mean, double dev)
{
    auto& random = libsud::Puzzle::SharedRandom();
    const double u1 = random.NextDouble();
    const double u2 = random.NextDouble();
    return mean + std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(2.0 * std::numbers::pi * (1.0 - u2)) * dev;
}

} // namespace Sudoku
