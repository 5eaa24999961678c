// The match client's hot paths on a local store in the system's temp
// folder: parsing one head-to-head document into the store (an update of a
// known match: one file write), the fifty documents of one refresh, and the
// sync service's per-frame Update between its passes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "online/MatchSystem.h"
#include "online/SyncManager.h"
#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/services/Json.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleData.h"

namespace
{

using namespace Sudoku;
using Platform::Json;
namespace fs = std::filesystem;

// Builds a repeatable grid from the seed and returns it as JSON text. Digits stay within 1 to 9,
// the first 45 cells are negative and the other 36 positive. With seed 1, cell 0 gives 1 + 1 % 9 =
// 2, stored as -2, and cell 45 gives 1 + 186 % 9 = 7, stored as 7. Since 4 and 9 share no factor,
// each row holds all nine digits.
std::string PuzzleText(int seed)
{
    std::vector<int> cells(81);
    for (int i = 0; i < 81; ++i)
        cells[static_cast<std::size_t>(i)] = (i < 45 ? -1 : 1) * (1 + (i * 4 + i / 9 + seed) % 9);
    return Data::Puzzle::SaveToJSON(Data::Puzzle::LoadFromPuzzleData(PuzzleData(cells, seed % 5, 3)));
}

// The id decides which match is meant, while the seed picks opponent and puzzle. Opponents repeat
// after 40: seeds 3 and 43 both give opponent3.
Json Document(const std::string& id, int seed)
{
    const std::string opponent = "opponent" + std::to_string(seed % 40);
    // The two players' entries differ only in the number of cells filled; status is a parameter,
    // though both calls pass the same one.
    auto entry = [](const char* status, int filled)
    {
        return Json{{"GameStatus", status},       {"Time", 61000}, {"Score", 420},         {"HelpUsed", 1},
                    {"StartDate", 1700000000000}, {"EndDate", 0},  {"CellsFilled", filled}};
    };
    Json pub = Json::object();
    pub["Challenger"] = "me";
    pub["Challenged"] = opponent;
    pub["EndDate"] = 1900000000000;
    pub["ExpiryDate"] = 1900000000000;
    pub["Rules"] =
        Json{{"Hints", Json::array({Json{{"Type", "Help"}, {"Enabled", true}, {"Count", 3}, {"Used", 0}}})},
             {"TimeLimit", 0},
             {"Reward", 50},
             {"WinReward", 100}};
    pub["Puzzle"] = PuzzleText(seed);
    // Entries are keyed by player id next to the fixed keys. The key "me" has to equal the user id
    // that Store gives the profile, or the document would describe two strangers.
    pub["me"] = entry("PLAYING", 20);
    pub[opponent] = entry("PLAYING", 30);
    Json doc = Json::object();
    doc["MatchID"] = id;
    doc["DateCreated"] = "2026-12-28T11:00:00.000Z";
    doc["MatchTypeKey"] = "H2HCHALLENGE";
    doc["State"] = "IN_PROGRESS";
    doc["WriteLock"] = "lock";
    doc["Players"] = Json::array({Json{{"ChilliConnectID", "me"}, {"DisplayName", "Me"}},
                                  Json{{"ChilliConnectID", opponent}, {"DisplayName", "Ann__Lee"}}});
    doc["Properties"] = Json{{"ChallengedID", opponent}};
    doc["StateData"] = Json{{"PublicData", pub},
                            {"ProfileData", Json{{opponent, Json{{"Experience", 300}, {"Avatar", "4"}}}}}};
    doc["OutcomeData"] = Json::object();
    return doc;
}

// One store for the whole run.
class Store
{
  public:
    // The static is built on the first call and destroyed at program exit. The benchmarks call Get
    // before their loops, so setup is not timed, and matches stored by one benchmark remain for
    // the next.
    static Store& Get()
    {
        static Store store;
        return store;
    }
    MatchSystem& matches() { return m_Matches; }

  private:
    Store()
    {
        ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
        std::random_device rd;
        // The random number keeps runs going on at the same time out of each other's folders.
        m_Root = fs::temp_directory_path() / ("landora-online-bench-" + std::to_string(rd()));
        fs::create_directories(m_Root);
        // The paths must point to the temporary folder before the database is initialised, and the
        // user id is set before the match system starts.
        Platform::Files::SetDataFolder(m_Root);
        Platform::Prefs::UseFile(m_Root / "preferences.json");
        Platform::Settings::Set("device.id", "bench-device");
        // Logging goes off for the rest of the process; nothing here turns it on again.
        Platform::Log::SetEnabled(false);
        m_Db.Init();
        GamePlayerProfile::Instance()->SetUserId("me");
        m_Matches.Initialize(nullptr);
    }

  public:
    ~Store()
    {
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }

  private:
    fs::path m_Root;
    // Declared before the match system, so it is destroyed after it.
    Database m_Db;
    MatchSystem m_Matches;
};

// A known match read again (the usual reply of an upload or a re-read).
void BM_ParseHeadToHeadDocument(benchmark::State& state)
{
    MatchSystem& matches = Store::Get().matches();
    const Json doc = Document("benchmatch", 1);
    // An untimed first read makes the match known, so the loop measures updates only.
    matches.UpdateChallenge(doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(matches.UpdateChallenge(doc));
}
BENCHMARK(BM_ParseHeadToHeadDocument)->Unit(benchmark::kMicrosecond);

// The fifty matches one refresh brings (known matches after the first).
void BM_ParseFiftyDocumentsOfARefresh(benchmark::State& state)
{
    MatchSystem& matches = Store::Get().matches();
    std::vector<Json> docs;
    // Ids refresh0 to refresh49 name fifty separate matches, whose seeds give them 40 different
    // opponents.
    for (int i = 0; i < 50; ++i)
        docs.push_back(Document("refresh" + std::to_string(i), i));
    for (const auto& doc : docs)
        matches.UpdateChallenge(doc);
    // One iteration covers all fifty documents; divide the time by 50 for a single one.
    for (auto _ : state)
        for (const auto& doc : docs)
        {
            // Fresh lists for each document, so nothing collected from one match carries over to
            // the next.
            std::vector<std::string> players, saves;
            benchmark::DoNotOptimize(matches.UpdateChallenge(doc, &players, &saves));
        }
}
BENCHMARK(BM_ParseFiftyDocumentsOfARefresh)->Unit(benchmark::kMillisecond);

// The day's four dailies as the list reply brings them (known after the
// first), parsed into the store.
void BM_ParseDailyListOfFour(benchmark::State& state)
{
    MatchSystem& matches = Store::Get().matches();
    Json list = Json::array();
    for (int i = 0; i < 4; ++i)
    {
        // The ids come out as 3, 11, 19 and 27, so the four dailies stay distinct.
        Json rules = {{"Id", std::to_string(8 * i + 3)},
                      {"Type", "KESTON_RAILROAD"},
                      {"Difficulty", i},
                      {"Hints", Json::array()},
                      {"TimeLimit", 0},
                      {"Reward", 40}};
        Json doc = Json::object();
        doc["MatchID"] = "daily" + std::to_string(i);
        doc["DateCreated"] = "2026-12-28T00:00:00.000Z";
        doc["MatchTypeKey"] = "DAILYCHALLENGE";
        doc["State"] = "IN_PROGRESS";
        doc["WriteLock"] = "lock";
        doc["Players"] = Json::array();
        // Rules and puzzle sit directly under StateData here, not inside PublicData as in a
        // head-to-head document.
        doc["StateData"] = Json{
            {"Rules", rules}, {"DateEnded", 0}, {"ProfileData", Json::object()}, {"Puzzle", PuzzleText(i)}};
        doc["OutcomeData"] = Json::object();
        list.push_back(doc);
    }
    const Json reply = {{"ExpiryDate", 4102444800000}, {"Matches", list}, {"Claimed", Json::array()}};
    // No untimed read comes first, so the very first iteration of a run may meet matches that are
    // new to the store. Later calls find them there, as the store is shared.
    for (auto _ : state)
    {
        std::vector<ChallengePtr> dailies;
        std::vector<std::string> claimed;
        benchmark::DoNotOptimize(matches.dailyChallenges().TakeListReply(reply, dailies, claimed));
    }
}
BENCHMARK(BM_ParseDailyListOfFour)->Unit(benchmark::kMillisecond);

// Every frame between two championship passes.
void BM_SyncUpdateBetweenPasses(benchmark::State& state)
{
    // Called only for its side effect: the database and profile are set up before the sync manager
    // is made.
    Store::Get();
    SyncManager sync;
    sync.Update(); // the first pass
    for (auto _ : state)
        sync.Update();
}
BENCHMARK(BM_SyncUpdateBetweenPasses);

} // namespace
