#pragma once
// The three leaderboard reads of the match system: a page of a board, the
// scores around the player, and the player's own score. The partition is a
// championship type name ("DARK_BLUE"); it travels without its underscores
// ("DARKBLUE") and comes back to the callback as the caller gave it. A
// period (the start of a season) is sent only when given.
//
// Codes: 0 with the library's reply; a page or context error -1; the
// player's score -1 (a warning) when the player has none on that board
// (3004), 1 (an error) for any other error. On failure the reply, key and
// partition are none. Each callback runs once, on a later frame.

#include "online/IServiceProvider.h"

#include <memory>
#include <optional>
#include <string>

namespace Platform::Backend
{
class Client;
}

namespace Sudoku
{

class ChilliConnectService;

class LeaderboardRequests
{
  public:
    static constexpr const char* kChannel = "MatchSystem";
    using Callback = IMatchSystem::LeaderboardCallback;

    void Initialize(ChilliConnectService* service) { m_ChilliConnectService = service; }

    void LeaderboardGetScoresRequest(Callback callback, const std::string& key, const std::string& partition,
                                     int page, std::optional<Platform::DateTime> period);
    void LeaderboardGetContextScoresRequest(Callback callback, const std::string& key,
                                            const std::string& partition,
                                            std::optional<Platform::DateTime> period);
    void LeaderboardGetPlayerScoreRequest(Callback callback, const std::string& key,
                                          const std::string& partition);

    // "LIGHT_BLUE" -> "LIGHTBLUE".
    static std::string PartitionKey(const std::string& partition);

  private:
    Platform::Backend::Client* Client() const;

    ChilliConnectService* m_ChilliConnectService = nullptr;
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

} // namespace Sudoku
