// The display name: what is refused (categories by UTF-16 unit, bad words
// in any language, empty) and where an accepted name goes.
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "online/IServiceProvider.h"
#include "online/tests/ServiceFakes.h"
#include "platform/services/BadWordFilter.h"
#include "shell/profile/DisplayName.h"
#include "shell/tests/ShellTestSupport.h"

#include <gtest/gtest.h>

using namespace Sudoku;
using namespace Sudoku::Testing;

namespace
{

// The shared fake account, checking that every name asks for the
// backend's own bad-word check too.
class RecordingAccount : public FakeAccountSystem
{
  public:
    // A false flag fails the test but does not stop it; the call still goes to the base fake,
    // which keeps the name and gives the reply set on it.
    void UpdateDisplayNameRequest(const std::string& name, Done ok, Done fail, bool checkBadWords) override
    {
        EXPECT_TRUE(checkBadWords);
        FakeAccountSystem::UpdateDisplayNameRequest(name, std::move(ok), std::move(fail), checkBadWords);
    }
};

// Each test loads a word filter of its own on top of the shell set-up, so no test depends on
// another's filter.
class DisplayNames : public ShellTest<>
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_Filter.Load();
    }
    Platform::BadWordFilter m_Filter;
};

TEST_F(DisplayNames, CheckTable)
{
    // An empty stored value means the name is refused. The logged list holds the UTF-16 units that
    // must be warned about, and an empty list means no warning at all, so a name refused as a bad
    // word is refused without one.
    struct Case
    {
        std::string text;
        std::optional<std::string> stored;
        std::vector<std::string> logged;
    };
    // The cut at 15 units comes before the check: 20 letters are stored as the first 15. An emoji
    // is two units, so after "Ann" both are reported; after 14 letters only its first half fits,
    // and one warning remains. Three spaces are kept untrimmed, while an empty text is refused.
    const std::vector<Case> cases = {
        {"Abcdefghijklmnopqrst", "Abcdefghijklmno", {}},
        {"Ann\xF0\x9F\x98\x80", std::nullopt, {"U+D83D", "U+DE00"}},
        {"e\xCC\x81", std::nullopt, {"U+0301"}},
        {"   ", "   ", {}},
        {"", std::nullopt, {}},
        {"Jo\xC2\xA9", std::nullopt, {"U+00A9"}},
        {"big wanker", std::nullopt, {}},
        {"salope", std::nullopt, {}},
        {"stronzo", std::nullopt, {}},
        {"Schlampe", std::nullopt, {}},
        {"gilipollas", std::nullopt, {}},
        {"w4nk3r", std::nullopt, {}},
        {"Scunthorpe", "Scunthorpe", {}},
        {"merdeux", std::nullopt, {}}, // a starred entry: its prefix refuses
        // An emoji whose pair the cut at 15 splits: a lone surrogate.
        {"Abcdefghijklmn\xF0\x9F\x98\x80", std::nullopt, {"U+D83D"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The warnings are counted per row, so the lines of the row before have to go first.
        m_Log.Clear();
        EXPECT_EQ(DisplayName::Check(c.text, m_Filter), c.stored);
        size_t warnings = m_Log.Count("Filtered invalid char");
        EXPECT_EQ(warnings, c.logged.size());
        for (const std::string& unit : c.logged)
            EXPECT_TRUE(m_Log.Contains("Filtered invalid char: " + unit)) << unit;
        // U+FFFD is the replacement character; finding it would mean half a surrogate pair had
        // been converted away before it was logged.
        EXPECT_FALSE(m_Log.Contains("U+FFFD"));
    }
}

// Runs in stages on one account: no player, a successful send, a failed send, and a name the
// filter refuses.
TEST_F(DisplayNames, AnAcceptedNameIsStoredAndSentAndWithoutAPlayerNothingIs)
{
    RecordingAccount account;
    // No Database has been made yet, so there is no player to rename, and the name must not reach
    // the account either.
    EXPECT_FALSE(DisplayName::Apply("Nobody", nullptr, &account));
    EXPECT_TRUE(m_Log.Contains("No local player"));
    EXPECT_TRUE(account.names.empty());

    // The profile is a singleton, so it is reset here and again at the end to keep the names of
    // this test out of the others.
    GamePlayerProfile::ResetInstance();
    auto* db = Platform::GameObject::Create("Database")->AddComponent<Database>();
    db->Init();
    ASSERT_NE(db->GetUser(), nullptr);
    ASSERT_TRUE(DisplayName::Apply("Quill", nullptr, &account));
    EXPECT_EQ(db->GetUser()->displayName(), "Quill");
    EXPECT_EQ(account.names, std::vector<std::string>{"Quill"});
    EXPECT_TRUE(m_Log.Contains("DisplayName updated successfully to: Quill"));
    // A failed send only adds a log line. Apply still returns true, so its result says that the
    // local player was renamed, not that the backend agreed.
    account.reply = Reply::Fail;
    ASSERT_TRUE(DisplayName::Apply("Corvane", nullptr, &account));
    EXPECT_TRUE(m_Log.Contains("Failed to update displayName to: Corvane"));
    EXPECT_EQ(db->GetUser()->displayName(), "Corvane") << "the local name stays changed";
    // Submit runs the check before applying, so a refused name returns false and leaves the
    // earlier one in place.
    EXPECT_FALSE(DisplayName::Submit("wanker", m_Filter, nullptr, &account));
    EXPECT_EQ(db->GetUser()->displayName(), "Corvane");
    GamePlayerProfile::ResetInstance();
}

} // namespace

// The profile header: progression events fill it; only the local player's
// record renames it.
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/profile/PlayerProfileHeader.h"

namespace
{

TEST_F(DisplayNames, HeaderFollowsProgressionAndOnlyTheLocalPlayer)
{
    GamePlayerProfile::ResetInstance();
    auto* db = Platform::GameObject::Create("Database")->AddComponent<Database>();
    db->Init();
    Platform::GameObject* canvas = Platform::CreateUIObject("Canvas");
    auto label = [&](const char* n)
    { return Platform::CreateUIObject(n, canvas)->AddComponent<Platform::Text>(); };
    Platform::Text* name = label("Name");
    Platform::Text* level = label("Level");
    Platform::Text* xp = label("Experience");
    auto* fill = static_cast<Platform::RectTransform*>(Platform::CreateUIObject("Fill", canvas)->transform());
    auto* header = Platform::CreateUIObject("Header", canvas)->AddComponent<PlayerProfileHeader>();
    header->SetParts(name, level, xp, fill, nullptr);
    // Start runs in this frame. Without it the header would miss the UserUpdated event that the
    // end of the test depends on.
    Frame(); // Start: subscribed

    // 30 of 50 scales the fill to 0.6 across. The second call has a span of 0, where a plain
    // division would give no usable scale, so the fill has to be 0.
    header->OnPlayerProgressionUpdated(3, 30, 50);
    EXPECT_EQ(level->text(), "3");
    EXPECT_EQ(xp->text(), "30/50");
    EXPECT_FLOAT_EQ(fill->localScale().x, 0.6f);
    header->OnPlayerProgressionUpdated(4, 10, 0);
    EXPECT_EQ(xp->text(), "10/0");
    EXPECT_FLOAT_EQ(fill->localScale().x, 0) << "a zero span fills nothing";

    ASSERT_NE(db->GetUser(), nullptr); // the store makes the local player on first use
    name->SetText("Before");
    // A user with another id is passed straight to the handler; the label must keep "Before", so
    // the id decides and not the arrival of a record.
    auto opponent = std::make_shared<User>();
    opponent->SetId("opponent-7");
    opponent->SetDisplayName("Rival");
    header->OnUserUpdated(opponent);
    EXPECT_EQ(name->text(), "Before");
    // With a null account nothing is sent, yet the local rename still raises the event. No frame
    // is stepped before the label is read, so the header is updated inside the call.
    ASSERT_TRUE(DisplayName::Apply("Quill", nullptr, nullptr)); // raises UserUpdated
    EXPECT_EQ(name->text(), "Quill");
    GamePlayerProfile::ResetInstance();
}

} // namespace
