#pragma once
// The match system's daily challenges: the day's four dailies and the
// player's claims ("GETDAILYCHALLENGES"), the first puzzle of a daily that
// has none (drawn here, written with the daily's write lock: the first
// device to write wins), and the claim of a daily's reward
// ("CLAIMDAILYCHALLENGEREWARD"). Each match document goes through the match
// system's parser, handed in as `parse`.
//
// The list reply is outside input: an "ExpiryDate" that is not a date or a
// "Matches" or "Claimed" that is not a list is logged and answers 1 with
// nothing stored; a list that already expired (by the server time just
// taken in) answers -1, with nothing stored but its expiry.

#include "online/IServiceProvider.h"
#include "platform/services/DateTime.h"
#include "platform/services/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku
{

class ChilliConnectService;

class DailyChallenges
{
  public:
    static constexpr const char* kChannel = "ChilliConnect";
    static constexpr const char* kMatchChannel = "MatchSystem";
    // A match document into the local store: the challenge, or none.
    using Parser = std::function<ChallengePtr(const Platform::Json& match)>;

    void Initialize(ChilliConnectService* service, Parser parse)
    {
        m_ChilliConnectService = service;
        m_Parse = std::move(parse);
    }

    void DailyChallengeListRequest(IMatchSystem::DailyListCallback callback);
    // Reads a list reply's "Response"; answers the code the callback gets.
    int TakeListReply(const Platform::Json& response, std::vector<ChallengePtr>& challenges,
                      std::vector<std::string>& claimed);
    std::vector<std::string>
    DailyChallengesGenerateAndSetPuzzleDataRequest(const std::vector<ChallengePtr>& dailies,
                                                   IMatchSystem::DailyPuzzleCallback callback);
    void DailyChallengeClaimRewardRequest(const std::string& matchId,
                                          IMatchSystem::ClaimRewardCallback callback);

    void InvalidateCurrentDailyChallenges() { m_DailyChallengesLoaded = false; }
    bool DailyChallengesLoaded() const { return m_DailyChallengesLoaded; }
    bool DailyChallengesExpired() const;
    Platform::DateTime DailyChallengeExpiryDate() const { return m_DailyChallengeExpiryDate; }
    Platform::TimeSpan DailyChallengeResetTime() const;

  private:
    Platform::DateTime Now() const;

    ChilliConnectService* m_ChilliConnectService = nullptr;
    Parser m_Parse;
    Platform::DateTime m_DailyChallengeExpiryDate{};
    bool m_DailyChallengesLoaded = false;
    Platform::Json m_RawDailyChallenges;
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

} // namespace Sudoku
