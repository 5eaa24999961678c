#pragma once
// The backend protocol's names: leaderboard and match type keys, the keys of
// the cloud scripts the app runs, and the form display names travel in.

#include "platform/services/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Sudoku
{

struct ChilliConnectHelper
{
    static constexpr const char* HOF_LEADERBOARD_KEY = "ALL_TIME_LEADERBOARD";
    static constexpr const char* SEASON_LEADERBOARD_KEY = "SEASON_LEADERBOARD";
    static constexpr const char* H2H_CHALLENGE_KEY = "H2HCHALLENGE";
    static constexpr const char* DAILY_CHALLENGE_KEY = "DAILYCHALLENGE";
    static constexpr const char* CHAMPIONSHIP_CHALLENGE_KEY = "CHAMPIONSHIPCHALLENGE";

    // Season 0 starts at 30 September 2020, 00:00 UTC (the backend's first
    // season); every season lasts SEASON_DURATION days.
    static constexpr std::int64_t RELEASE_TIME_MS = 1601424000000;
    static constexpr int SEASON_DURATION = 7;
    // The start of a season: the period of that season's leaderboard.
    static std::optional<Platform::DateTime> GetPeriodForSeason(int season)
    {
        return Platform::DateTime::FromEpochMillis(RELEASE_TIME_MS) +
               Platform::TimeSpan::FromTicks(std::int64_t{season} * SEASON_DURATION * Platform::kTicksPerDay);
    }

    // The cloud scripts of the app.
    struct CloudScript
    {
        static constexpr const char* GET_PLAYER_PROFILE_REQUEST_KEY = "GETPLAYERDETAILS";
        static constexpr const char* REGISTER_PLAYER_REQUEST_KEY = "REGISTERPLAYER";
        static constexpr const char* ONLINE_MATCHMAKING_REQUEST_KEY = "CREATERANDOMMATCH";
        static constexpr const char* PRIVATE_MATCHMAKING_REQUEST_KEY = "CREATEPRIVATEMATCH";
        static constexpr const char* GET_PLAYER_MATCHES_REQUEST_KEY =
            "GETPLAYERMATCHES"; // not run by the app
        static constexpr const char* GET_MATCH_REQUEST_KEY = "GETMATCH";
        static constexpr const char* UPDATE_MATCH_VISUAL_STATE_REQUEST_KEY = "UPDATEMATCHVISUALSTATE";
        static constexpr const char* UPDATE_GAME_STATE_REQUEST_KEY = "UPDATEGAMESTATE";
        static constexpr const char* SAVE_GAME_STATE_REQUEST_KEY = "SAVEGAMESTATE";
        static constexpr const char* GET_DAILY_CHALLENGE_REQUEST_KEY = "GETDAILYCHALLENGES";
        static constexpr const char* CLAIM_DAILY_CHALLENGE_REWARD_REQUEST_KEY = "CLAIMDAILYCHALLENGEREWARD";
        static constexpr const char* GET_CHAMPIONSHIP_RULES_REQUEST_KEY = "GETCHAMPIONSHIPRULES";
        static constexpr const char* CREATE_OR_FIND_CHAMPIONSHIP_REQUEST_KEY = "CREATEORFINDCHAMPIONSHIP";
        static constexpr const char* CHANGE_USERNAME_REQUEST_KEY = "CHANGEUSERNAME";
        static constexpr const char* SYNC_REWARDS_REQUEST_KEY = "SYNCREWARDS";
        static constexpr const char* UPDATE_PLAYER_EQUIPPED_AVATAR_KEY = "UPDATEAVATARANDTOKEN";
        static constexpr const char* SEND_PUSH_NOTIFICATION_REQUEST_KEY = "PUSHNOTIFICATION";
        static constexpr const char* GET_LANDORA_BOARD_REQUEST_KEY = "GETLANDORABOARDCONFIG";
        static constexpr const char* SYNC_USER_OFFLINE_PROGRESS_REQUEST_KEY = "SYNCUSEROFFLINEPROGRESS";
    };

    // Display names travel without spaces: every space becomes "__". Empty
    // stays empty.
    static std::string EncodeDisplayName(std::string_view name) { return ReplaceAll(name, " ", "__"); }
    // Every "__" becomes one space (so a name typed with "__" comes back
    // with a space). Empty stays empty.
    static std::string DecodeDisplayName(std::string_view name) { return ReplaceAll(name, "__", " "); }

  private:
    static std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
    {
        std::string out;
        out.reserve(text.size());
        std::size_t start = 0;
        for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, start))
        {
            out.append(text.substr(start, hit - start));
            out.append(to);
            start = hit + from.size();
        }
        out.append(text.substr(start));
        return out;
    }
};

} // namespace Sudoku
