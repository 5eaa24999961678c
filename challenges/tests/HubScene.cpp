/*
 * Builds a runnable hub screen over a store filled with fixed sample data. RegisterHubScene
 * installs the templates and makes BuildHubScene the builder of scene 0. That builder creates the
 * event manager, then a component that opens the database and seeds it, then the hub screen and
 * the popups, and last starts navigation at the hub. SeedHubStore writes through the database
 * directly and backs off when games are already there.
 */
#include "HubScene.h"

#include "challenges/ChallengeTemplates.h"
#include "challenges/HubTemplates.h"
#include "challenges/TopRightScreen.h"
#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/M.h"
#include "platform/services/Clock.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/SampleScene.h"
#include "shell/navigation/ScreenMount.h"
#include "shell/popups/Popups.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleData.h"

#include <memory>

namespace Sudoku::Tests
{

using namespace Platform;

namespace
{
// The stored puzzle and each seeded match carry this id. A match without a puzzle gets no row in
// the hub, so the two uses must stay in step.
constexpr std::int64_t kPuzzleId = 77;

void StoreUser(Database& db, const std::string& id, const std::string& name, const std::string& avatar)
{
    auto user = std::make_shared<User>();
    user->SetId(id);
    user->SetDisplayName(name);
    user->SetEquippedAvatar(avatar);
    db.UpdateUser(user);
}

// Stores one match between "me" and `opponent`, then the local game made from it. `mine` and
// `theirs` are the two players' statuses, so "invite" gives NEW for "me" and PLAYING for "ana". A
// negative `days` puts the expiration in the past.
void StoreMatch(Database& db, const std::string& id, const std::string& mine, const std::string& theirs,
                double days, const std::string& opponent, bool seen = false,
                const std::string& challenger = "", ChallengeType type = ChallengeType::REGULAR)
{
    auto match = db.CreateChallenge(id);
    // Instant saving stays off while the fields and both players' data are filled in, and comes
    // back on just before the explicit Save below. The match is thus stored complete, not field by
    // field.
    match->SetInstantSave(false);
    match->SetChallengeType(type);
    match->SetIsDailyChallenge(type == ChallengeType::DAILY);
    match->SetInternalStatus("IN_PROGRESS");
    match->SetHumanPlayerIds({"me", opponent});
    match->SetPlayerCount(2);
    match->SetExpirationDate(Clock::UtcNow() + TimeSpan::FromDays(days));
    match->SetDateCreated(Clock::UtcNow().EpochMillis());
    match->SetPuzzleId(kPuzzleId);
    if (!challenger.empty())
        match->SetChallengerId(challenger);
    for (const auto& [player, status] : {std::pair{std::string("me"), mine}, std::pair{opponent, theirs}})
    {
        auto entry = std::make_shared<ChallengePlayerData>();
        entry->SetPlayerId(player);
        entry->SetGameStatus(status);
        match->InsertPlayerData(player, entry);
    }
    match->SetInstantSave(true);
    match->Save(SyncType::NONE, false);
    auto game = db.CreateChallengeGame(db.FindChallenge(id));
    // The seen flag belongs to the game, not to the match, so it needs an update of its own after
    // the game exists.
    if (game && seen)
    {
        game->SetSeenResults(true);
        db.UpdateGame(game);
    }
}

} // namespace

void SeedHubStore(Database& db)
{
    // The test is on games alone: a store that holds users or a puzzle but no game is still
    // seeded.
    if (!db.FindAllGames().empty())
        return;
    // With no profile the rest is still seeded. The id must equal the "me" that StoreMatch writes
    // as the first player.
    if (GamePlayerProfile* p = GamePlayerProfile::Instance())
    {
        p->SetUserId("me");
        db.SaveGamePlayerProfile(*p);
    }
    Data::Puzzle puzzle;
    puzzle.SetId(kPuzzleId);
    puzzle.SetDifficulty(2);
    puzzle.SetOrder(3);
    Data::Puzzle::Bytes bytes(81, 5);
    for (int i = 0; i < 40; ++i)
        bytes[static_cast<std::size_t>(i)] = 0xF7;
    puzzle.SetData(bytes);
    db.InsertPuzzle(puzzle);
    StoreUser(db, "me", "Me", "1");
    StoreUser(db, "ana", "Ana", "");
    StoreUser(db, "bruno", "Bruno", "");
    StoreUser(db, "clara", "Clara", "1");
    StoreMatch(db, "invite", "NEW", "PLAYING", 1, "ana");
    StoreMatch(db, "mine", "NEW", "NEW", 3, "bruno", false, "me");
    StoreMatch(db, "playing", "PLAYING", "PLAYING", 2, "clara");
    StoreMatch(db, "waiting", "FINISHED", "PLAYING", 5, "ana");
    StoreMatch(db, "won", "FINISHED", "FINISHED", 4, "bruno");
    // Two unfinished practice games and a finished one (no row).
    std::vector<int> cells(81);
    // The digit is 1 + (i * 4 + i / 9) % 9, which gives nine different digits in each row and
    // column. The first 40 cells are negative: i = 10 gives 41 % 9 = 5, so -6, and i = 40 gives
    // 164 % 9 = 2, so +3.
    for (int i = 0; i < 81; ++i)
        cells[static_cast<std::size_t>(i)] = (i < 40 ? -1 : 1) * (1 + (i * 4 + i / 9) % 9);
    for (const char* state : {"NEW", "PAUSED", "FINISHED"})
        if (auto game = db.CreatePracticeGame(PuzzleData(cells, 1, 3)))
        {
            game->SetGameState(state);
            db.UpdateGame(game);
        }
    // A practice game removed from the hub: kept, hidden, no row.
    if (auto removed = db.CreatePracticeGame(PuzzleData(cells, 1, 3)))
    {
        // Hiding and finishing are stored together by the Save below, as in StoreMatch.
        removed->SetInstantSave(false);
        removed->SetHidden(true);
        removed->SetGameState("FINISHED");
        removed->SetInstantSave(true);
        removed->Save(SyncType::NONE);
    }
    // No rows either: an invitation the clock expired (from a player the
    // store does not know), a daily and a championship game.
    StoreMatch(db, "expired", "NEW", "PLAYING", -1, "dora");
    StoreMatch(db, "daily", "NEW", "NEW", 1, "ana", false, "", ChallengeType::DAILY);
    StoreMatch(db, "champ", "PLAYING", "PLAYING", 2, "bruno", false, "", ChallengeType::CHAMPIONSHIP);
    const char* opponents[] = {"ana", "bruno", "clara", "ana", "bruno", "clara", "ana"};
    // Expiries run from 1 to 7 days, so each opponent has one latest match: "ana" seen6 (7 days),
    // "clara" seen5 (6 days), "bruno" seen4 (5 days).
    for (int i = 0; i < 7; ++i)
        StoreMatch(db, "seen" + std::to_string(i), "FINISHED", "FINISHED", 1 + i, opponents[i], true);
}

namespace
{

// Owns the database for as long as its object lives. Opening and seeding happen in Awake, in that
// order, since seeding already queries the store.
class SceneStore : public Component
{
  public:
    void Awake() override
    {
        m_Db = std::make_unique<Database>();
        m_Db->Init();
        SeedHubStore(*m_Db);
    }

  private:
    std::unique_ptr<Database> m_Db;
};

// Fills the root object of the scene. The store is added before the screen is mounted, so the
// hub's first show at the end finds the seeded games.
void BuildHubScene(GameObject& root)
{
    Kit::Node scene = Kit::Node::Screen(root);
    scene.Child("EventManager").object()->AddComponent<Zel::Core::EventManager>()->Init();
    AddSeededStore(*scene.Child("Store").object());
    Engine& engine = Engine::Current();
    auto* menus = root.AddComponent<MenuController>();
    MountScreen(*scene.object(), *menus, GameScreenID::TOP_RIGHT, "TopRightScreen");
    Kit::Node popups = scene.Child("Popups");
    popups.Fill();
    // The popup is parented here and switched off before the PopupManager is added to the same
    // object, so it starts closed.
    if (GameObject* p = engine.Instantiate("DeleteChallengePopup", popups.object()))
        p->SetActive(false);
    popups.object()->AddComponent<PopupManager>();
    menus->SetCanvas(root.parent());
    StartAtScreen(root, GameScreenID::TOP_RIGHT);
}
} // namespace

void AddSeededStore(GameObject& holder)
{
    holder.AddComponent<SceneStore>();
}

// The kit's, the challenge and the hub templates are registered before the scene's own, because
// building the scene mounts "TopRightScreen" and instantiates the popup by name.
void RegisterHubScene(Engine& engine)
{
    Zel::Debugging::M::Init("");
    Kit::RegisterKitTemplates(engine);
    ChallengeTemplates::Register(engine);
    RegisterHubTemplates(engine);
    Kit::RegisterTemplate(engine, {"HubTestScene", Kit::TemplateKind::Screen}, BuildHubScene);
    Kit::RegisterTemplateScene(engine, 0, "HubTestScene");
}

} // namespace Sudoku::Tests
