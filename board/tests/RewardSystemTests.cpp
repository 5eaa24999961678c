// The reward service on a real local store and a catalogue of its own:
// unlocking, the random unlocks and their draw, the pending state and the
// sync through a recording sender, on a clock the test moves.

#include "board/BoardRandom.h"
#include "board/RewardSystem.h"

#include "data/tests/StoreTestSupport.h"
#include "foundation/EventNames.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/Files.h"
#include "platform/services/Random.h"
#include "platform/services/Resources.h"

#include <map>

using namespace Sudoku;

namespace
{

// Three avatars and two tokens, in this order.
const std::vector<std::pair<std::string, std::string>> kCatalogue = {
    {"A1", R"({"Id": "1", "Name": "1", "Type": "Avatar"})"},
    {"A2", R"({"Id": "2", "Name": "Fox", "Type": "Avatar", "Description": "a fox", "UnlockLevel": 4})"},
    {"A3", R"({"Id": "3", "Name": "Owl", "Type": "Avatar"})"},
    {"T1", R"({"Id": "26", "Name": "26", "Type": "Token"})"},
    {"T2", R"({"Id": "27", "Name": "Kite", "Type": "Token"})"},
};

// Runs the reward system with a recorded sender: requests pile up in m_Requests and the test
// answers them by hand, in whatever order and with whatever result it needs. Consent is a flag the
// test can flip at any time, because the query reads it at each call.
class Rewards : public Sudoku::Testing::StoreTest
{
  protected:
    // One captured sync: the ids it carried and the callback that answers it. A callback may be
    // kept and called late or more than once.
    struct Request
    {
        std::vector<std::string> ids;
        RewardSystem::SyncDone done;
    };

    // Builds the reward system but does not call Init, so a test can still add or remove assets
    // before the catalogue is loaded.
    void SetUp() override
    {
        StoreTest::SetUp();
        m_Assets = m_Temp.Path() / "assets";
        Platform::Resources::SetRoot(m_Assets);
        for (const auto& [name, text] : kCatalogue)
            WriteAsset(name + ".json", text);
        // A fixed seed makes the random unlocks the same on every run.
        SetBoardRandom(std::make_shared<Platform::Random>(1234));
        Db().EnsureFallbackUser(Profile().userId());
        m_Rewards = std::make_unique<RewardSystem>();
        m_Rewards->SetConsentQuery([this] { return m_Consent; });
        m_Rewards->SetSyncSender(
            [this](const std::vector<std::string>& ids, RewardSystem::SyncDone done) {
                m_Requests.push_back({ids, std::move(done)});
            });
    }
    // The board's random source and the assets root are shared by the whole process and must be
    // put back for later tests.
    void TearDown() override
    {
        m_Rewards.reset();
        SetBoardRandom(nullptr);
        Platform::Resources::SetRoot({});
        StoreTest::TearDown();
    }

    // Writes one asset into the folder that Init reads, creating the folder when needed. A failed
    // ASSERT leaves only this helper, not the calling test.
    void WriteAsset(const std::string& file, const std::string& text)
    {
        const auto path = m_Assets / "Unlockables" / file;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(Platform::Files::WriteText(path, text));
    }
    // Loads the catalogue from whatever assets exist at this moment and hands back the system for
    // short calls.
    RewardSystem& Init()
    {
        m_Rewards->Init();
        return *m_Rewards;
    }
    Database::UserPtr Me() { return Db().GetUser(); }
    std::int64_t Stamp(const char* key) { return Profile().GetLong(key, 0); }
    std::int64_t UnlockStamp() { return Stamp(GamePlayerProfile::kLastRewardUnlockKey); }
    std::int64_t SyncStamp() { return Stamp(GamePlayerProfile::kLastRewardSyncKey); }
    // The test clock's UTC time in the unit of the stamps. It stands still between Advance calls,
    // so it can be compared with a stamp exactly.
    std::int64_t NowMs() { return SudokuUtils::EpochFromDateTime(Platform::Clock::UtcNow()); }
    void Advance(double seconds) { (*m_Clock)->AdvanceSeconds(seconds); }
    // Raises the event on which a pending unlock is sent again.
    void Authenticated() { m_Bus->SendEvent(EventNames::ServiceProviderAuthenticated); }

    std::filesystem::path m_Assets;
    std::unique_ptr<RewardSystem> m_Rewards;
    std::vector<Request> m_Requests;
    bool m_Consent = true;
};

using Strings = std::vector<std::string>;

} // namespace

TEST_F(Rewards, LoadsTheCatalogueInTheLoadersOrderWithEveryField)
{
    // A0 sorts ahead of the valid assets, so this also shows that a broken file does not stop the
    // ones after it.
    WriteAsset("A0.json", "{ not json");
    // Type names are case-sensitive: "avatar" is not "Avatar", and the asset is skipped with a log
    // line.
    WriteAsset("A9.json", R"({"Id": "9", "Type": "avatar"})");
    WriteAsset("README.txt", "not an asset");
    RewardSystem& rewards = Init();
    EXPECT_TRUE(m_Log.Contains("[RewardSystem] Loaded 5 unlockable rewards"));
    EXPECT_TRUE(m_Log.Contains("Unlockable asset Unlockables/A0 skipped: not JSON"));
    EXPECT_TRUE(m_Log.Contains("Unlockable asset Unlockables/A9 skipped: unknown Type \"avatar\""));
    Strings ids;
    for (const Unlockable& u : rewards.Unlockables())
        ids.push_back(u.id);
    // The order follows the asset names, A1 to A3 and then T1 and T2, with the two skipped assets
    // leaving no gap.
    EXPECT_EQ(ids, (Strings{"1", "2", "3", "26", "27"}));
    const Unlockable* fox = rewards.GetUnlockable("2");
    ASSERT_NE(fox, nullptr);
    EXPECT_EQ(fox->name, "Fox");
    EXPECT_EQ(fox->type, Unlockable::EType::Avatar);
    EXPECT_EQ(fox->description, "a fox");
    EXPECT_EQ(fox->unlockLevel, 4);
    // An asset without a description gets "-" and one without a level gets -1, so neither field
    // needs a separate test for absence.
    EXPECT_EQ(rewards.GetUnlockable("1")->description, "-");
    EXPECT_EQ(rewards.GetUnlockable("1")->unlockLevel, -1);
    EXPECT_EQ(rewards.GetUnlockable("27")->type, Unlockable::EType::Token);
    // An unknown id gives null, so callers have to check before they read a field.
    EXPECT_EQ(rewards.GetUnlockable("4"), nullptr);
    EXPECT_EQ(rewards.GetUnlockableName("27"), "Kite");
}

// Covers the parser alone, without a store. The reason comes back through the second argument and
// stays empty on success.
TEST(UnlockableAsset, ReadsOnlyWhatIsAnUnlockable)
{
    struct Case
    {
        const char* json;
        const char* why; // "" when it reads
    };
    const Case cases[] = {
        {R"({"Id": "5", "Name": "Cat", "Type": "Token", "Description": "d", "UnlockLevel": 2})", ""},
        {R"({"Id": "5"})", ""}, // kind None, defaults
        {R"({"Name": "Cat", "Type": "Avatar"})", "no Id"},
        {R"({"Id": "", "Type": "Avatar"})", "no Id"},
        {R"({"Id": 5, "Type": "Avatar"})", "a text member holds something else"},
        {R"({"Id": "5", "Name": null})", "a text member holds something else"},
        {R"({"Id": "5", "Type": "TOKEN"})", "unknown Type \"TOKEN\""},
        {R"({"Id": "5", "UnlockLevel": "3"})", "UnlockLevel is not an integer"},
        {R"(["5"])", "not an object"},
    };
    for (const Case& c : cases)
    {
        // A fresh string for each case, so that a reason left by one case cannot be mistaken for
        // the next one's.
        std::string why;
        const auto item = RewardSystem::ParseUnlockable(*Platform::ParseJson(c.json), why);
        EXPECT_EQ(item.has_value(), std::string(c.why).empty()) << c.json;
        EXPECT_EQ(why, c.why) << c.json;
    }
    std::string why;
    const auto bare = RewardSystem::ParseUnlockable(*Platform::ParseJson(R"({"Id": "5"})"), why);
    EXPECT_EQ(bare->type, Unlockable::EType::None);
    EXPECT_EQ(bare->name, "");
    EXPECT_EQ(bare->description, "-");
    EXPECT_EQ(bare->unlockLevel, -1);
}

TEST_F(Rewards, WithoutACatalogueNothingIsFoundOrDrawnButAnUnlockStillCounts)
{
    // A missing folder and a folder in which no asset can be used must end the same way: an error
    // in the log and an empty catalogue.
    for (const char* layout : {"no folder", "only unreadable assets"})
    {
        SCOPED_TRACE(layout);
        std::filesystem::remove_all(m_Assets / "Unlockables");
        // The asset is valid JSON but has no Id, so it is found and then refused.
        if (std::string(layout) == "only unreadable assets")
            WriteAsset("A1.json", R"({"Name": "1"})");
        m_Log.Clear();
        RewardSystem rewards;
        rewards.Init();
        EXPECT_TRUE(m_Log.Contains("[RewardSystem] Error loading unlockables"));
        EXPECT_TRUE(rewards.Unlockables().empty());
        EXPECT_EQ(rewards.GetUnlockable("1"), nullptr);
        // With no candidates a random unlock returns an empty id, although the player exists.
        EXPECT_EQ(rewards.UnlockRandomAvatar(), "");
        EXPECT_EQ(rewards.UnlockRandomToken(), "");
    }
    RewardSystem rewards;
    rewards.Init();
    // Unlock does not check the id against the catalogue, so a reward survives even when the
    // assets fail to load.
    rewards.Unlock(Me(), "26");
    EXPECT_EQ(Me()->unlockedTokens(), Strings{"26"});
}

TEST_F(Rewards, UnlockStoresANewIdOnceStampsItAndSendsTheWholeList)
{
    RewardSystem& rewards = Init();
    rewards.Unlock(Me(), "1");
    // The stamp is the time of the unlock and can be compared exactly, as the clock has not moved
    // since.
    EXPECT_EQ(UnlockStamp(), NowMs());
    Advance(5);
    rewards.Unlock(Me(), "27");
    EXPECT_EQ(UnlockStamp(), NowMs());
    ASSERT_EQ(m_Requests.size(), 2u);
    EXPECT_EQ(m_Requests[0].ids, Strings{"1"});
    // Each request carries the complete list, so the latest accepted one makes up for any that
    // were lost before it.
    EXPECT_EQ(m_Requests[1].ids, (Strings{"1", "27"}));
    EXPECT_TRUE(m_Log.Contains("[RewardSystem] Syncing local unlocked tokens: 1,27"));

    // An id the player owns: nothing stored, stamped or sent.
    const std::int64_t stamped = UnlockStamp();
    // Time moves on first, so that a stamp rewritten by the repeated unlock would differ from the
    // saved one.
    Advance(5);
    rewards.Unlock(Me(), "27");
    EXPECT_EQ(UnlockStamp(), stamped);
    EXPECT_EQ(m_Requests.size(), 2u);

    // Reads the list back from the reopened store, which shows the ids were saved and not just
    // held in memory.
    Reopen();
    EXPECT_EQ(Me()->unlockedTokens(), (Strings{"1", "27"}));
}

TEST_F(Rewards, PendingLastsUntilAReplyAcceptsTheUnlock)
{
    RewardSystem& rewards = Init();
    EXPECT_FALSE(rewards.SyncPending()) << "no stamps yet";
    rewards.Unlock(Me(), "1");
    EXPECT_TRUE(rewards.SyncPending());
    // A result of 0 means accepted: the sync stamp catches up with the unlock stamp and nothing is
    // pending.
    m_Requests.back().done(0);
    EXPECT_FALSE(rewards.SyncPending());
    EXPECT_EQ(SyncStamp(), UnlockStamp());

    // Without consent the list is logged but not sent.
    m_Consent = false;
    // The later time gives the second unlock a stamp beyond the last sync, which makes it pending
    // again.
    Advance(1);
    rewards.Unlock(Me(), "2");
    EXPECT_TRUE(rewards.SyncPending());
    EXPECT_EQ(m_Requests.size(), 1u);
    EXPECT_TRUE(m_Log.Contains("Syncing local unlocked tokens: 1,2"));
    Authenticated();
    // The consent check applies to the resend on authentication as well as to the unlock itself.
    EXPECT_EQ(m_Requests.size(), 1u);

    // With consent, the next authentication sends it; a refusal stamps
    // nothing, the one after sends again.
    m_Consent = true;
    Authenticated();
    ASSERT_EQ(m_Requests.size(), 2u);
    EXPECT_EQ(m_Requests[1].ids, (Strings{"1", "2"}));
    // Any outcome the backend refuses is reported as -1 here, and the sync stamp must stay where
    // it was for the next attempt to happen.
    m_Requests[1].done(-1);
    EXPECT_TRUE(rewards.SyncPending());
    Authenticated();
    ASSERT_EQ(m_Requests.size(), 3u);
    m_Requests[2].done(0);
    EXPECT_FALSE(rewards.SyncPending());

    // Nothing pending: an authentication sends nothing.
    Authenticated();
    EXPECT_EQ(m_Requests.size(), 3u);

    // No sender: nothing goes out and the unlock stays pending.
    m_Rewards->SetSyncSender(nullptr);
    // Removing the sender does not block the unlock itself; it is stored and stays unsynced.
    rewards.Unlock(Me(), "3");
    EXPECT_TRUE(rewards.SyncPending());
}

TEST_F(Rewards, AReplyCoversOnlyTheUnlocksItsRequestCarried)
{
    RewardSystem& rewards = Init();
    struct Case
    {
        const char* name;
        double secondsBetween; // between the two unlocks
    };
    // The second case makes both unlocks at one clock reading, where comparing plain times could
    // not tell which of them a reply covers.
    for (const Case& c : {Case{"later unlock", 2.0}, Case{"same millisecond", 0.0}})
    {
        SCOPED_TRACE(c.name);
        m_Requests.clear();
        // Ownership is cleared between cases, because Unlock ignores ids the player already has
        // and would then send no request.
        Me()->SetUnlockedTokens({});
        rewards.Unlock(Me(), "2");
        Advance(c.secondsBetween);
        rewards.Unlock(Me(), "3");
        ASSERT_EQ(m_Requests.size(), 2u);
        // The first reply arrives after both unlocks. If the sync were stamped with the arrival
        // time, that stamp would pass the second unlock and wrongly end its pending state.
        Advance(1);
        m_Requests[0].done(0); // the first request's reply comes after the second unlock
        EXPECT_TRUE(rewards.SyncPending());
        m_Requests[1].done(0);
        EXPECT_FALSE(rewards.SyncPending());
        // An old acceptance must not move the sync stamp backwards, or an unlock that was already
        // covered would become pending again.
        m_Requests[0].done(0); // a late repeat of an older acceptance
        EXPECT_FALSE(rewards.SyncPending());
    }
}

// A stamp taken from local time would go backwards here. With five hours lost and one minute
// gained, the second unlock would appear 299 minutes older than the first and count as already
// synced.
TEST_F(Rewards, StampsAreUtcSoALocalClockChangeKeepsAnUnlockPending)
{
    RewardSystem& rewards = Init();
    rewards.Unlock(Me(), "1");
    m_Requests.back().done(0);
    // The local clock goes back five hours (a time-zone change).
    (*m_Clock)->SetLocalOffset(Platform::TimeSpan::FromHours(-5).ticks);
    Advance(60);
    rewards.Unlock(Me(), "2");
    EXPECT_TRUE(rewards.SyncPending());
    // NowMs reads UTC, so equality shows that the local offset did not enter the stamp.
    EXPECT_EQ(UnlockStamp(), NowMs());
}

TEST_F(Rewards, RandomUnlocksGiveOnlyWhatThePlayerDoesNotOwn)
{
    // One starting list and what each kind of random unlock should make of it. The avatar and the
    // token are drawn from the same starting list in separate runs.
    struct Case
    {
        const char* name;
        Strings owned;
        const char* avatar; // "" none; "*" one of the unowned
        const char* token;
        bool skipping;        // logs "All items unlocked, skipping."
        const char* tooLarge; // the "bigger than expected" line, or ""
    };
    // The logs separate two ends: with all avatars owned but a token left, the avatar draw returns
    // nothing without the "skipping" line, which appears only when all five items are owned. The
    // foreign-id case has five entries, as many as the catalogue, yet only "1" is a real item, so
    // comparing lengths would wrongly find nothing left. In the last case six entries exceed five
    // items, and the draw still works: "3" is the one avatar not owned.
    const Case cases[] = {
        {"fresh", {}, "*", "*", false, ""},
        {"avatars owned, tokens left", {"1", "2", "3"}, "", "*", false, ""},
        {"last token left", {"1", "2", "3", "26"}, "", "27", false, ""},
        {"everything owned", {"27", "1", "2", "3", "26"}, "", "", true, ""},
        // Ids this catalogue does not hold never count as owned items.
        {"foreign ids as long as the catalogue", {"1", "x1", "x2", "x3", "x4"}, "*", "*", false, ""},
        {"a list longer than the catalogue",
         {"1", "2", "x1", "x2", "x3", "x4"},
         "3",
         "*",
         false,
         "Found user unlocked items collection bigger than expected: 6 vs 5"},
    };
    RewardSystem& rewards = Init();
    for (const Case& c : cases)
    {
        for (bool avatar : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (avatar ? ", avatar" : ", token"));
            // Restored before each draw, so the avatar awarded in the first run is not part of the
            // token run.
            Me()->SetUnlockedTokens(c.owned);
            m_Log.Clear();
            const std::string got = avatar ? rewards.UnlockRandomAvatar() : rewards.UnlockRandomToken();
            const std::string want = avatar ? c.avatar : c.token;
            EXPECT_EQ(m_Log.Contains("All items unlocked, skipping."), c.skipping);
            EXPECT_EQ(m_Log.Contains("bigger than expected"), *c.tooLarge != '\0');
            if (*c.tooLarge)
            {
                EXPECT_TRUE(m_Log.Contains(std::string("[RewardSystem] ") + c.tooLarge));
            }
            if (want.empty())
            {
                EXPECT_EQ(got, "");
                // A draw that finds nothing must leave the list untouched, including its order.
                EXPECT_EQ(Me()->unlockedTokens(), c.owned);
                continue;
            }
            const Unlockable* item = rewards.GetUnlockable(got);
            ASSERT_NE(item, nullptr) << got;
            EXPECT_EQ(item->type, avatar ? Unlockable::EType::Avatar : Unlockable::EType::Token);
            if (want != "*")
            {
                EXPECT_EQ(got, want);
            }
            // The new id is expected at the end, after the entries that were there, foreign ones
            // included.
            Strings stored = c.owned;
            stored.push_back(got);
            // Checked against the starting list, since the stored list already contains the award.
            EXPECT_EQ(std::count(c.owned.begin(), c.owned.end(), got), 0);
            EXPECT_EQ(Me()->unlockedTokens(), stored);
            EXPECT_TRUE(m_Log.Contains("[RewardSystem] Awarding unlockable w/ id: " + got + "."));
        }
    }
}

TEST_F(Rewards, TheRandomPickIsUniformAmongTheCandidates)
{
    RewardSystem& rewards = Init();
    // Without a sender the thousands of unlocks do not pile up as recorded requests.
    m_Rewards->SetSyncSender(nullptr);
    constexpr int kPicks = 12'000;
    std::map<std::string, int> counts;
    Database::UserPtr player = Me();
    for (int i = 0; i < kPicks; ++i)
    {
        // Owning "2" leaves exactly two avatars, "1" and "3". The reset on each pass also undoes
        // the previous award, which would otherwise shrink the choice.
        player->SetUnlockedTokens({"2"});
        ++counts[rewards.UnlockRandomAvatar()];
    }
    // An empty result would add a third key, so this also shows that every pick gave an item.
    ASSERT_EQ(counts.size(), 2u);
    for (const char* id : {"1", "3"})
    {
        // Each id should come up about 6,000 times, give or take 600. For a fair draw the standard
        // deviation is about 55, so the margin is wide for chance but catches a real bias.
        EXPECT_NEAR(counts[id], kPicks / 2, kPicks / 2 / 10) << id;
    }
}

TEST_F(Rewards, WithoutAPlayerRandomUnlocksGiveNothing)
{
    RewardSystem& rewards = Init();
    // The profile now names a user the store does not hold, so GetUser returns null while the
    // catalogue still has items to give.
    Profile().SetUserId("nobody-here");
    ASSERT_EQ(Db().GetUser(), nullptr);
    EXPECT_EQ(rewards.UnlockRandomAvatar(), "");
    EXPECT_EQ(rewards.UnlockRandomToken(), "");
    // With nobody to award, nothing is sent either.
    EXPECT_TRUE(m_Requests.empty());
}
