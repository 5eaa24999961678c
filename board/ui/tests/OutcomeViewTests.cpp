// The outcome faces and notifications of the tile templates on the virtual
// clock: when each notification completes, what the houses, dice and
// multiplier members count from and to, the badges' bounds, the
// championship index and difficulty, and the chance card's reveal.

#include "BoardUiTestSupport.h"

#include "board/tests/BoardTestSupport.h"
#include "board/ui/LandoraBoardScreen.h"
#include "board/ui/OutcomeViews.h"
#include "platform/core/Log.h"
#include "shell/audio/EAudioFile.h"
#include "shell/lessons/FTUE.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sudoku;
using namespace Sudoku::Testing;
using namespace Platform;

namespace
{

// A progression whose numbers the test sets.
class FixedProgression final : public IProgressionSystem
{
  public:
    void Init() override {}
    bool AddExperienceForGame(const std::shared_ptr<Game>&) override { return false; }
    bool AddExperienceForWonGame(const std::shared_ptr<Game>&) override { return false; }
    bool UpdateAvailableExperience(bool) override { return false; }
    void AddLocallyUnclaimedGame(const std::shared_ptr<Game>&) override {}
    SPlayerProgression PlayerProgression() override { return progression; }
    // Gives each level its own span: 50 for level 2, 60 for level 3 and 70 for level 4. The houses
    // tests rely on these to show which level's bar is drawn.
    int GetExperienceNeededForLevelup(int level) override { return 30 + 10 * level; }
    SPlayerProgression GetPlayerProgressionFromExperience(std::int64_t) override { return progression; }
    std::int64_t GetTotalExperienceNeededForLevel(int) override { return 0; }
    int PlayerLevel() override { return progression.Level; }
    int GetPlayerLevelFromTotalExperience(std::int64_t, std::int64_t& remain) override
    {
        remain = progression.CurrentLevelProgress;
        return progression.Level;
    }
    SPlayerProgression progression;
};

// The bases are built in the order written, so BoardUi's constructor looks for a running engine
// after the store's base has been built.
class OutcomeViews : public BoardStoreTest, public BoardUi
{
  protected:
    void SetUp() override
    {
        BoardStoreTest::SetUp();
        // The rules are handed over as a function that reads the member at each call, so a test
        // may fill or clear them after this point. The services also hold pointers into this
        // fixture.
        OutcomeServices::Set({&m_Progression, &m_Rewards, [this] { return rules; }});
        Audio::SetPlayHook([this](EAudioFile s) { sounds.push_back(s); });
    }
    void TearDown() override
    {
        // The hook and the services refer to this fixture, so both are removed before the store is
        // taken down and the fixture dies.
        Audio::SetPlayHook(nullptr);
        OutcomeServices::Set({});
        BoardStoreTest::TearDown();
    }

    // A notification tile of a tile with one outcome.
    LandoraTile* Tile(const char* tileType, OutcomeConfig outcome)
    {
        auto* tile = engine.Instantiate(LandoraBoardScreen::kNotificationTemplate, canvas)
                         ->GetComponent<LandoraTile>();
        LandoraBoardConfig::TileConfig t;
        t.Id = "23";
        t.Type = tileType;
        t.Outcomes = {std::move(outcome)};
        tile->Init(&t);
        return tile;
    }
    static OutcomeConfig Config(const char* type, int amount, const char* backup = "")
    {
        OutcomeConfig o;
        o.Id = "o";
        o.Type = type;
        o.Amount = amount;
        o.BackupType = backup;
        return o;
    }
    // A tile keeps its faces and its notifications under two separate parents, and the flag picks
    // which one to search. Hidden views are found too, since a view that was not chosen is
    // inactive.
    template <class View> static View* Find(LandoraTile* tile, bool notifications = true)
    {
        GameObject* parent = notifications ? tile->NotificationParent() : tile->OutcomeParent();
        return parent->GetComponentInChildren<View>(true);
    }
    // Seconds until done turns true, in frames of 1/60 s (-1 after 10 s).
    double Until(const bool& done)
    {
        // The flag is checked before the frame is run, so something already done gives 0. The
        // limit of 600 frames turns a completion that does not come into -1 instead of an endless
        // loop.
        for (int frame = 0; frame < 600; ++frame)
        {
            if (done)
                return frame / 60.0;
            engine.Tick(1.0 / 60.0);
        }
        return -1;
    }
    void SetRolls(int rolls)
    {
        auto me = Me();
        // Starts from new board data and stores it whole, so multipliers set earlier are lost.
        // SetMultipliers does the same to the rolls; a test needing both would have to set them
        // together.
        User::LandoraBoardData board;
        board.SetDiceRolls(rolls);
        me->SetLandoraBoardData(board);
        Db().UpdateUser(me);
    }
    void SetMultipliers(std::vector<std::int32_t> daily, std::vector<std::int32_t> champ)
    {
        auto me = Me();
        User::LandoraBoardData board;
        board.SetDailyMultipliers(std::move(daily));
        board.SetChampionshipMultipliers(std::move(champ));
        me->SetLandoraBoardData(board);
        Db().UpdateUser(me);
    }

    FixedProgression m_Progression;
    FakeRewards m_Rewards;
    std::vector<ChampionshipTypeRules> rules;
    std::vector<EAudioFile> sounds;
    LogCapture log;
};

} // namespace

TEST_F(OutcomeViews, EachNotificationCompletesOnceAtItsTime)
{
    m_Progression.progression = {3, 20, 60, 100};
    SetRolls(4);
    // Eight default rules are enough for the championship banner to find an entry.
    rules.resize(8);
    struct Case
    {
        const char* tile;
        const char* type;
        int amount;
        // The time to completion in seconds, when shown directly and when revealed by a chance
        // card. The chance route adds 0.375 s for houses, dice and multipliers and 0.25 s for
        // jail; the avatar and token times stay the same.
        double plain, chance;
    } cases[] = {
        {"Property", "Houses", 5, 1.75, 2.125},
        {"Tax", "Houses", -5, 1.75, 2.125},
        {"Utility", "DiceRoll", 1, 1.75, 2.125},
        {"Station", "DailyMultiplier", 1, 2.625, 3.0},
        {"Property", "ChampionshipMultiplier", 1, 2.625, 3.0},
        {"Chance", "Avatar", 0, 2.5875, 2.5875},
        {"Chance", "Token", 0, 2.0875, 2.0875},
        {"GoToJail", "Jail", 0, 0.125, 0.375},
    };
    for (const Case& c : cases)
        for (bool chance : {false, true})
        {
            LandoraTile* tile = Tile(c.tile, Config(c.type, c.amount));
            auto record = ParseOutcomeFromConfig(Config(c.type, c.amount));
            int calls = 0;
            bool done = false;
            bool taken = false;
            // Asks the matching views directly instead of going through the tile, so the measured
            // time is the view's own. Winning and losing houses share one type: both views are
            // asked, and at least one has to accept.
            for (LandoraOutcomeView* view :
                 tile->NotificationParent()->GetComponentsInChildren<LandoraOutcomeView>(true))
                if (view->GetOutcomeType() == record->Type)
                {
                    auto cb = [&]
                    {
                        ++calls;
                        done = true;
                    };
                    taken |= chance ? view->ShowFromChance(*record, tile->TileConfig(), cb)
                                    : view->Show(*record, tile->TileConfig(), cb);
                }
            EXPECT_TRUE(taken) << c.type;
            EXPECT_NEAR(Until(done), chance ? c.chance : c.plain, 1.5 / 60)
                << c.type << (chance ? " chance" : "");
            // Runs on for three seconds to catch a second call from a timer or tween that is still
            // alive.
            Step(3);
            EXPECT_EQ(calls, 1) << c.type;
            Destroy(tile->gameObject());
        }
}

// The reward is already stored when the notification starts, so the old value is worked out
// backwards. Progress 12 after +5 counts from 7. At level 4 with progress 2, going back 5 gives
// -3, which is 57 of the 60 of level 3; the bar then fills to 60 and does not roll over. A loss
// counts down from the value plus 5, except at 0, where it stays at 0.
TEST_F(OutcomeViews, HousesCountFromTheValueBeforeTheRewardToTheStoredOne)
{
    struct Case
    {
        IProgressionSystem::SPlayerProgression now;
        int amount;
        const char *level, *from, *to;
        float fromShare, toShare;
    } cases[] = {
        // +5 at 12 of 50 (span of level 2).
        {{2, 12, 50, 0}, 5, "2", "7/50", "12/50", 7 / 50.f, 12 / 50.f},
        // +5 that lifted level 3 to 4 at progress 2: the bar of level 3 fills.
        {{4, 2, 70, 0}, 5, "3", "57/60", "60/60", 57 / 60.f, 1.f},
        // -5 at 7 after the loss.
        {{2, 7, 50, 0}, -5, "2", "12/50", "7/50", 12 / 50.f, 7 / 50.f},
        // -5 at 0: stays at 0.
        {{2, 0, 50, 0}, -5, "2", "0/50", "0/50", 0, 0},
    };
    for (const Case& c : cases)
    {
        m_Progression.progression = c.now;
        LandoraTile* tile = Tile("Property", Config("Houses", c.amount));
        sounds.clear();
        int done = 0;
        tile->ShowNotifications([&] { ++done; });
        // The two branches have different pointer types, so one is cast to the shared base to let
        // the conditional expression compile.
        HousesNotification* shown = c.amount > 0
                                        ? static_cast<HousesNotification*>(Find<WinHousesNotification>(tile))
                                        : Find<LoseHousesNotification>(tile);
        HousesNotification* other = c.amount > 0
                                        ? static_cast<HousesNotification*>(Find<LoseHousesNotification>(tile))
                                        : Find<WinHousesNotification>(tile);
        EXPECT_TRUE(shown->gameObject()->activeSelf());
        EXPECT_FALSE(other->gameObject()->activeSelf());
        EXPECT_EQ(shown->CurrentLevel()->text(), c.level);
        EXPECT_EQ(shown->ExperienceLabel()->text(), c.from);
        // 654 is the full width of the bar, so a share of 7/50 is about 91.6 wide.
        EXPECT_NEAR(shown->ExpBarFill()->sizeDelta().x, c.fromShare * 654, 0.5);
        // By 1.3 s the count has finished but the notification, which lasts 1.75 s, is still up.
        // The half second further down carries it past its end.
        Step(1.3);
        EXPECT_EQ(shown->ExperienceLabel()->text(), c.to);
        EXPECT_NEAR(shown->ExpBarFill()->sizeDelta().x, c.toShare * 654, 0.5);
        EXPECT_EQ(shown->CurrentLevel()->text(), c.level); // the level-up popup comes later
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], c.amount > 0 ? EAudioFile::SoundCollectHouses : EAudioFile::SoundDeductHouses);
        Step(0.5);
        EXPECT_EQ(done, 1);
        Destroy(tile->gameObject());
    }
}

// The stored 5 already contains the gain of 2, so the label starts at 5 - 2 = 3 and ends at 5. The
// face on the tile shows only the gain. An empty completion is passed because the test does not
// wait for the end.
TEST_F(OutcomeViews, ADiceGainCountsFromTheRollsBeforeIt)
{
    SetRolls(5);
    LandoraTile* tile = Tile("Utility", Config("DiceRoll", 2));
    EXPECT_EQ(Find<ExtraDiceView>(tile, false)->Amount()->text(), "+2");
    tile->ShowNotifications({});
    auto* dice = Find<ExtraDiceNotification>(tile);
    EXPECT_EQ(dice->DiceAmount()->text(), "x3");
    Step(1.0);
    EXPECT_EQ(dice->DiceAmount()->text(), "x5");
}

// The face shows 1 + stored + amount and the notification 1 + stored, both held between 2 and 5.
// Daily slot 3 holds 2, giving x4 and x3. Slot 2 holds 4, so its face would be x6 and is held at
// x5. A slot without an entry counts as 0 stored.
TEST_F(OutcomeViews, MultiplierBadgesStayBetweenTwoAndFive)
{
    SetMultipliers({0, 4, 2, 0}, {0, 4, 0, 0, 0, 0, 0, 3});
    struct Case
    {
        const char* type;
        const char* slot;
        int amount;
        const char* face;
        const char* notification;
    } cases[] = {
        {"DailyMultiplier", "1", 1, "x2", "x2"},        // count 0: the face x2, the stored x1 shown as x2
        {"DailyMultiplier", "2", 1, "x5", "x5"},        // count 4: never x6
        {"DailyMultiplier", "3", 1, "x4", "x3"},        // the face adds the amount; the notification not
        {"DailyMultiplier", "9", 1, "x2", "x2"},        // no such slot
        {"ChampionshipMultiplier", "2", 2, "x5", "x5"}, //
        {"ChampionshipMultiplier", "8", 1, "x5", "x4"}, //
    };
    rules.resize(8);
    for (const Case& c : cases)
    {
        OutcomeConfig o = Config(c.type, c.amount);
        // The slot number counts from 1 and is written to both fields; the outcome's type decides
        // which of them is read.
        o.ChallengeId = c.slot;
        o.ChampionshipId = c.slot;
        LandoraTile* tile = Tile("Station", o);
        const bool daily = std::string(c.type) == "DailyMultiplier";
        Text* face = daily ? Find<DailyMultipliersView>(tile, false)->Amount()
                           : Find<ChampionshipMultipliers>(tile, false)->Amount();
        EXPECT_EQ(face->text(), c.face) << c.type << " " << c.slot;
        tile->ShowNotifications({});
        Text* shown = daily ? Find<DailyMultiplierNotification>(tile)->Amount()
                            : Find<ChampionshipMultiplierNotification>(tile)->Amount();
        EXPECT_EQ(shown->text(), c.notification) << c.type << " " << c.slot;
        Destroy(tile->gameObject());
    }
}

TEST_F(OutcomeViews, TheChampionshipIndexIsHeldToTheRulesAndNamesItsDifficulty)
{
    // The slot counts from 1 and the index from 0, so 3 becomes 2. Values outside the rules are
    // held to the nearest end: 9 becomes 7, the last of eight, and 0 stays 0.
    EXPECT_EQ(ChampionshipMultiplierNotification::RulesIndex(9, 8), 7);
    EXPECT_EQ(ChampionshipMultiplierNotification::RulesIndex(0, 8), 0);
    EXPECT_EQ(ChampionshipMultiplierNotification::RulesIndex(3, 8), 2);
    const std::pair<int, std::string> terms[] = {{0, "Friendly"},    {2, "Friendly"},    {5, "Friendly"},
                                                 {3, "Challenging"}, {6, "Challenging"}, {7, "Lucky"},
                                                 {8, "Unavailable"}, {-1, "Unavailable"}};
    for (const auto& [i, word] : terms)
        EXPECT_EQ(ChampionshipMultiplierNotification::DifficultyTerm(i), "Championship Menu/Text/" + word)
            << i;

    rules.resize(8);
    for (int i = 0; i < 8; ++i)
        rules[static_cast<std::size_t>(i)].Id = i;
    // Only the last rule offers automatic notes, and no rule offers a second chance. Slot 9 is
    // held to this rule, so its hint, its difficulty and its colour all show that index 7 was
    // used.
    rules[7].Hints = std::make_shared<std::vector<Data::Hint>>(
        std::vector<Data::Hint>{Data::Hint(Data::Hint::EHintType::AutoNotes, true, 1)});
    OutcomeConfig o = Config("ChampionshipMultiplier", 1);
    o.ChampionshipId = "9";
    LandoraTile* tile = Tile("Property", o);
    tile->ShowNotifications({});
    auto* champ = Find<ChampionshipMultiplierNotification>(tile);
    EXPECT_EQ(champ->parts().dificulty->text(), "Lucky");
    EXPECT_TRUE(champ->parts().autonotesOn->activeSelf());
    EXPECT_FALSE(champ->parts().autonotesOff->activeSelf());
    EXPECT_FALSE(champ->parts().secondChanceOn->activeSelf());
    EXPECT_TRUE(champ->parts().secondChanceOff->activeSelf());
    EXPECT_EQ(champ->parts().champColor->color(), SudokuUtils::GetColorForChampionshipIndex(7));

    // No rules loaded: the warning, and the banner still completes.
    rules.clear();
    LandoraTile* offline = Tile("Property", o);
    bool done = false;
    offline->ShowNotifications([&] { done = true; });
    EXPECT_TRUE(log.Contains("No championship rules were found!"));
    EXPECT_NEAR(Until(done), 2.625, 1.5 / 60);
}

// The card itself has the type Chance and carries the real reward in its backup type. It turns
// over about 0.9 s after it is shown, between the two steps below, and then puts the houses on
// both the tile's face and its notification.
TEST_F(OutcomeViews, AChanceCardRevealsHousesOnTheTileAndCompletesAfterItsFade)
{
    m_Progression.progression = {2, 20, 50, 0};
    LandoraTile* tile = Tile("Chance", Config("Chance", 4, "Houses"));
    auto* card = Find<ChanceNotification>(tile);
    bool done = false;
    tile->ShowNotifications([&] { done = true; });
    Step(0.85);
    EXPECT_FALSE(card->Revealed());
    Step(0.1);
    EXPECT_TRUE(card->Revealed());
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0], EAudioFile::SoundCardFlipping);
    // The flip is the sound expected here; the general reward sound must not play on top of it.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), EAudioFile::Reward), 0);
    // The face: the chance picture gone, the houses badge on its backdrop.
    auto* face = Find<WinHousesView>(tile, false);
    EXPECT_TRUE(face->gameObject()->activeSelf());
    EXPECT_EQ(face->Amount()->text(), "+4");
    EXPECT_TRUE(face->Background()->activeSelf());
    // The tile no longer has a face of its own type, and the card's configuration is emptied of
    // outcomes.
    EXPECT_EQ(tile->ShownFace(), nullptr);
    EXPECT_TRUE(card->TileConfig().Outcomes.empty());
    EXPECT_TRUE(Find<WinHousesNotification>(tile)->gameObject()->activeSelf());
    // 0.9 to the reveal, 2.125 the houses, 0.25 the card's fade.
    EXPECT_NEAR(0.95 + Until(done), 0.9 + 2.125 + 0.25, 1.5 / 60);
}

TEST_F(OutcomeViews, ARewardNoNotificationTakesStillEndsTheTurn)
{
    // The chance card names itself, or houses of 0: nobody takes the reward.
    for (OutcomeConfig o : {Config("Chance", 0, "Chance"), Config("Chance", 0, "Houses")})
    {
        LandoraTile* tile = Tile("Chance", o);
        bool done = false;
        tile->ShowNotifications([&] { done = true; });
        EXPECT_NEAR(Until(done), 0.9 + 1.0 + 0.25, 1.5 / 60) << o.BackupType;
        Destroy(tile->gameObject());
    }
    EXPECT_TRUE(log.Contains("ChanceNotification attempting to show itself."));
}

// The sign of the amount chooses between the winning and the losing face, and the faces that do
// not fit stay hidden. The backdrop belongs to a face revealed by a chance card, so it is off on
// an ordinary tile.
TEST_F(OutcomeViews, FacesShowTheirSignedAmountOrStayHidden)
{
    LandoraTile* gain = Tile("Property", Config("Houses", 3));
    EXPECT_TRUE(Find<WinHousesView>(gain, false)->gameObject()->activeSelf());
    EXPECT_EQ(Find<WinHousesView>(gain, false)->Amount()->text(), "+3");
    EXPECT_FALSE(Find<LoseHousesView>(gain, false)->gameObject()->activeSelf());
    EXPECT_FALSE(Find<ExtraDiceView>(gain, false)->gameObject()->activeSelf());
    LandoraTile* loss = Tile("Tax", Config("Houses", -3));
    EXPECT_EQ(Find<LoseHousesView>(loss, false)->Amount()->text(), "-3");
    EXPECT_FALSE(Find<WinHousesView>(loss, false)->gameObject()->activeSelf());
    EXPECT_FALSE(Find<LoseHousesView>(loss, false)->Background()->activeSelf());
}

TEST_F(OutcomeViews, TheFirstHousesWonEndInTheHousesLessonWhoseOKGoesOn)
{
    GameObject* lessons = CreateUIObject("FTUE", canvas);
    GameObject* lesson = CreateUIObject("Lesson_Houses", lessons);
    auto* ok = CreateUIObject("OK", lesson)->AddComponent<Button>();
    auto* ftue = lessons->AddComponent<FTUE>();
    // The lesson and its button are in place before Init runs, as the houses notification will
    // later look to this object for its lesson.
    ftue->Init();
    m_Progression.progression = {2, 20, 50, 0};
    LandoraTile* tile = Tile("Property", Config("Houses", 5));
    int done = 0;
    tile->ShowNotifications([&] { ++done; });
    // An ordinary houses notification would be over after 1.75 s. Here the completion is held back
    // while the lesson is open and is passed on by its OK button, so the turn cannot continue
    // behind the lesson.
    Step(2.5);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(lesson->activeSelf());
    ok->onClick().Invoke();
    EXPECT_EQ(done, 1);
    // Seen: the next houses complete by themselves.
    LandoraTile* again = Tile("Property", Config("Houses", 5));
    again->ShowNotifications([&] { ++done; });
    Step(2);
    EXPECT_EQ(done, 2);
}
