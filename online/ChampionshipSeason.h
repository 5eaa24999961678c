#pragma once
// The match system's championship rules and season window: the rules of
// the season's eight championships ("GETCHAMPIONSHIPRULES"), the season's
// dates, day and number, and whether rounds can be entered now. Every
// question about "now" uses the facade's corrected server time.
//
// The reply is outside input: a rule, a date or an expiry of the wrong type
// is logged and answers the failure code 1 with nothing stored (the server
// clock still takes in the reply's "ServerTime"). A rule's absent "Id",
// "MaxPlayers", "TimeLimit" and "EntryTime" read as -1; "Difficulty" a
// number gives no options, a list gives -1 and the options, anything
// else keeps the record's defaults. A reply without "Rules" keeps the
// list held.

#include "data/ChallengeRules.h"
#include "platform/services/DateTime.h"
#include "platform/services/JsonFwd.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Sudoku
{

class ChilliConnectService;

class ChampionshipSeason
{
  public:
    static constexpr const char* kChannel = "ChilliConnect";
    static constexpr int SEASON_CHAMPIONSHIP_OPEN_INTERVAL = 1800;  // seconds
    static constexpr int SEASON_CHAMPIONSHIP_CLOSE_INTERVAL = 7200; // seconds
    static constexpr int kRulesVersion = 2;

    // (code, the new rules or none).
    using RulesListCallback =
        std::function<void(int code, const std::optional<std::vector<ChampionshipTypeRules>>& rules)>;

    void Initialize(ChilliConnectService* service) { m_ChilliConnectService = service; }

    // Runs "GETCHAMPIONSHIPRULES"; the callback runs once, on a later frame.
    void ChampionshipRulesListRequest(RulesListCallback callback);
    // Reads a rules reply's "Response": 0 with the rules stored, 1 when it
    // cannot be used (nothing stored).
    int TakeRulesReply(const Platform::Json& response);
    // One rule object of the reply; none when it is not an object or a
    // member has the wrong type.
    static std::optional<ChampionshipTypeRules> GetChampionshipTypeRulesFromData(const Platform::Json& entry);

    const std::vector<ChampionshipTypeRules>& ChampionshipRules() const { return m_ChampionshipRules; }
    bool ChampionshipsLoaded() const { return m_ChampionshipRules.size() == 8; }
    bool ChampionshipRulesExpired() const;
    Platform::DateTime ChampionshipRulesExpiryDate() const { return m_ChampionshipRulesExpiryDate; }
    void ClearChampRules() { m_ChampionshipRules.clear(); }

    // The season fields (minimal dates until a reply came).
    int SeasonDay = 0;
    Platform::DateTime SeasonStartDate{};
    Platform::DateTime SeasonEndDate{};
    int SeasonTotalDays = 0;
    int SeasonCounter = 0;

    bool IsSeasonExpired() const;
    bool SeasonClosed() const;

  private:
    Platform::DateTime Now() const;

    ChilliConnectService* m_ChilliConnectService = nullptr;
    Platform::DateTime m_ChampionshipRulesExpiryDate{};
    std::vector<ChampionshipTypeRules> m_ChampionshipRules;
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

} // namespace Sudoku
