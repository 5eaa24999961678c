/*
 * Checks how the player profile keeps its settings as text entries in the store and how it fills
 * in what a file lacks. The tests act on the shared instance that Profile() gives, then read the
 * same file back through OnDisk() into a separate object, so a value that changed only in memory
 * shows up as a difference. ResetInstance() or Reopen() comes before the next Profile() call
 * wherever a test needs the file to be loaded again. WriteProfile() prepares such a file, and
 * Switches() turns the ten switch entries into a list that compares in one step.
 */
#include "data/GamePlayerProfile.h"

#include <gtest/gtest.h>

#include "data/tests/StoreTestSupport.h"
#include "platform/services/Files.h"

namespace Sudoku::Testing
{
namespace
{

namespace Files = Platform::Files;
using GPP = GamePlayerProfile;

// The switches as a fresh profile (and a reset) writes them, by their stored
// keys.
const std::vector<std::pair<std::string, bool>> kDefaultSwitches = {
    {"Setting_InputModeDigitFirst", true},
    {"Setting_InputModeCellFirst", false},
    {"Setting_InputModeDynamic", false},
    {"Setting_SelectionModeKeepSelected", true},
    {"Setting_SelectionModeAutoDeselect", false},
    {"Setting_NotesHighlightCell", true},
    {"Setting_NotesHighlightNumber", false},
    {"Setting_NotesHighlightNone", false},
    {"Setting_AutoRemoveNotes", true},
    {"Setting_Notifications", true}};

class ProfileTest : public StoreTest
{
  protected:
    // Writes "profile.dat" with the entries, before the profile is loaded.
    void WriteProfile(const std::vector<GPP::Entry>& entries)
    {
        // A separate object does the writing, so the shared instance has no part in preparing the
        // file.
        GPP written;
        for (const auto& e : entries)
            written.SetString(e.key, e.value); // saves through the store
        // Without this a profile loaded earlier would stay in use and the prepared file would not
        // be read.
        GamePlayerProfile::ResetInstance();
    }

    // The profile as it is on disk now.
    std::unique_ptr<GPP> OnDisk()
    {
        std::optional<std::string> text;
        // Both a failed load and a load without text give null, so tests check the pointer where
        // the file itself is in question.
        if (!Db().LoadFile(Db().GamePlayerProfilePath(), text) || !text)
            return nullptr;
        return GPP::FromJsonText(*text);
    }

    static std::vector<std::pair<std::string, bool>> Switches(const GPP& p)
    {
        // The order of this list matches kDefaultSwitches and the columns of the expected values
        // below; a new switch has to take the same place in all three.
        std::vector<std::pair<std::string, bool>> out;
        for (const char* key :
             {GPP::kSettingInputDigitFirst, GPP::kSettingInputCellFirst, GPP::kSettingInputDynamic,
              GPP::kSettingSelectionKeep, GPP::kSettingSelectionAutoDeselect, GPP::kSettingNotesHighlightCell,
              GPP::kSettingNotesHighlightNumber, GPP::kSettingNotesHighlightNone,
              GPP::kSettingAutoRemoveNotes, GPP::kSettingNotifications})
        {
            // A missing key fails the test here but still adds a false entry, so the later ones
            // keep their positions.
            EXPECT_TRUE(p.HasKey(key)) << key;
            out.emplace_back(key, p.GetBool(key, false));
        }
        return out;
    }
};

TEST_F(ProfileTest, FirstStartWritesTheSwitchKeysAndTheFallbackPlayer)
{
    GPP& p = Profile();
    EXPECT_EQ(p.userId(), "1");
    EXPECT_FALSE(p.HasKey(GPP::kUserId)); // the fallback id lives in memory only
    EXPECT_EQ(p.inputMode(), InputMode::NUMBER_FIRST);
    EXPECT_EQ(p.gamePlayModifiers(), 167);
    EXPECT_FLOAT_EQ(p.musicVolume(), 1.0f);
    EXPECT_TRUE(p.pushNotificationsEnabled());

    EXPECT_EQ(Switches(p), kDefaultSwitches);
    // The file holds them in first-write order.
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->entries(), p.entries());
    // The ten entries are exactly the switches. Input mode, modifiers, volume and user id are
    // therefore answered from defaults and not stored on a first start.
    ASSERT_EQ(disk->entries().size(), 10u);
    EXPECT_EQ(disk->entries().front().key, "Setting_InputModeDigitFirst");
    EXPECT_EQ(p.ToJson().begin().key(), "m_Entries");

    auto fallback = Db().FindUser("1");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->userName(), "Player1");
    EXPECT_EQ(fallback->displayName(), "Player1");
    ASSERT_TRUE(fallback->landoraBoardData());
    EXPECT_EQ(*fallback->landoraBoardData(), User::LandoraBoardData{});
}

// A file with a mode and modifiers but no switches gets all ten switches on load, derived from
// those two numbers.
TEST_F(ProfileTest, StoredModeAndModifiersDecideTheMissingSwitches)
{
    struct Case
    {
        const char* mode;
        const char* modifiers;
        std::vector<bool> expected; // the ten switches in key order
    };
    // Mode "3" turns on dynamic input and auto deselect; modifiers "167" give the cell highlight
    // and automatic note removal. Mode "0" with "128" gives cell first, keep selected and the
    // number highlight, without note removal. Modifiers "0" leave only the "none" highlight.
    // Notifications are on in each row, whatever the modifiers.
    const Case cases[] = {
        {"3", "167", {false, false, true, false, true, true, false, false, true, true}},
        {"0", "128", {false, true, false, true, false, false, true, false, false, true}},
        {"2", "0", {false, false, true, true, false, false, false, true, false, true}},
    };
    for (const auto& c : cases)
    {
        WriteProfile({{"InputMode", c.mode}, {"GamePlayerModifiers", c.modifiers}, {"UserId", "u1"}});
        GPP& p = Profile();
        std::vector<bool> got;
        for (const auto& [key, value] : Switches(p))
            got.push_back(value);
        EXPECT_EQ(got, c.expected) << c.mode << "/" << c.modifiers;
        EXPECT_EQ(static_cast<int>(p.inputMode()), std::stoi(c.mode));
        EXPECT_EQ(p.userId(), "u1");
        // Both the loaded profile and the stored files have to go. Otherwise the next case would
        // find the switches this one stored, and there would be nothing left to derive.
        GamePlayerProfile::ResetInstance();
        Db().DeleteDatabase();
        Db().OpenDatabase();
    }
}

TEST_F(ProfileTest, TypedGettersAndSetters)
{
    GPP& p = Profile();
    p.SetInt("i", -42);
    // The numbers sit where a wrong type would spoil them: 4000000000 is above the signed 32-bit
    // limit of 2147483647, and 18000000000000000000 is above the signed 64-bit limit but still
    // fits unsigned.
    p.SetUInt("u", 4000000000u);
    p.SetLong("l", -9000000000000000000LL);
    p.SetULong("ul", 18000000000000000000ULL);
    p.SetFloat("f", 0.1f);
    p.SetDouble("d", 0.30000000000000004);
    p.SetBool("b", false);
    p.SetString("s", "text with \"quotes\"");

    auto disk = OnDisk(); // every setter saved
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->GetString("i", ""), "-42");
    // A float is written with just the digits it needs: 0.1f becomes "0.1", not the longer
    // expansion it would have as a double. The exact comparisons further down depend on the text
    // reading back to the same bits.
    EXPECT_EQ(disk->GetString("f", ""), "0.1");
    EXPECT_EQ(disk->GetString("d", ""), "0.30000000000000004");
    EXPECT_EQ(disk->GetString("b", ""), "False");
    EXPECT_EQ(disk->GetInt("i", 0), -42);
    EXPECT_EQ(disk->GetUInt("u", 0), 4000000000u);
    EXPECT_EQ(disk->GetLong("l", 0), -9000000000000000000LL);
    EXPECT_EQ(disk->GetULong("ul", 0), 18000000000000000000ULL);
    EXPECT_EQ(disk->GetFloat("f", 0), 0.1f);
    EXPECT_EQ(disk->GetDouble("d", 0), 0.30000000000000004);
    EXPECT_FALSE(disk->GetBool("b", true));
    EXPECT_EQ(disk->GetString("s", ""), "text with \"quotes\"");

    // Values that do not parse for the getter give the default and stay.
    struct Bad
    {
        const char* value;
        std::int32_t asInt;
        float asFloat;
        bool asBool;
    };
    // The defaults are 7 and true. "12abc" is refused as a whole, not read as 12. "99999999999"
    // does not fit 32 bits, so the int is 7 while the float is 1e11. Spaces around " 12 " are
    // ignored, and "0,5" counts as a decimal for the float only. As the bool default is true,
    // "FALSE" is the row that proves parsing regardless of case.
    const Bad cases[] = {
        {"True", 7, 7.0f, true},         {"true", 7, 7.0f, true},
        {"FALSE", 7, 7.0f, false},       {"12abc", 7, 7.0f, true},
        {"99999999999", 7, 1e11f, true}, {"0,5", 7, 0.5f, true},
        {" 12 ", 12, 12.0f, true},       {"", 7, 7.0f, true},
        {"1.5", 7, 1.5f, true},
    };
    for (const auto& c : cases)
    {
        p.SetString("x", c.value);
        EXPECT_EQ(p.GetInt("x", 7), c.asInt) << c.value;
        EXPECT_EQ(p.GetFloat("x", 7.0f), c.asFloat) << c.value;
        EXPECT_EQ(p.GetBool("x", true), c.asBool) << c.value;
        EXPECT_EQ(p.GetString("x", "d"), c.value);
    }
    // It gives the default and does not wrap round to 4294967254.
    EXPECT_EQ(p.GetUInt("i", 5), 5u); // "-42" is no unsigned number
    EXPECT_EQ(p.GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(p.HasKey("missing"));

    // A key keeps its place when rewritten.
    const auto before = p.entries().size();
    p.SetInt("i", 1);
    // An equal count shows that the old entry was replaced and no second one appended.
    EXPECT_EQ(p.entries().size(), before);

    // Typed properties write their keys.
    p.SetMusicVolume(0.25f);
    p.SetInputMode(InputMode::AUTO_DESELECT);
    p.SetGamePlayModifiers(129);
    p.SetLastChampionshipEnteredTime(1234567890123);
    p.SetPushNotificationsEnabled(false);
    disk = OnDisk();
    EXPECT_EQ(disk->GetString("SettingsMusicValue", ""), "0.25");
    EXPECT_EQ(disk->GetString("InputMode", ""), "3");
    EXPECT_EQ(disk->GetString("GamePlayerModifiers", ""), "129");
    EXPECT_EQ(disk->GetString("last_championship_entered_time", ""), "1234567890123");
    EXPECT_EQ(disk->GetString("Setting_Notifications", ""), "False");
}

TEST_F(ProfileTest, ACommaDecimalFromAnOlderFileReadsBack)
{
    // The comma has to be written as raw text, because the float setter writes a point.
    WriteProfile({{"SettingsMusicValue", "0,5"}, {"SettingsSFXValue", "0.75"}});
    EXPECT_FLOAT_EQ(Profile().musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Profile().effectsVolume(), 0.75f);
}

TEST_F(ProfileTest, UserIdChanges)
{
    // Offline play first: records of the fallback player and a game.
    Profile().SetInt("kept", 5);
    auto game = Db().CreatePracticeGame(MakePuzzleData());
    // The path is taken while the game exists; whether a file is still there later tells if the
    // store was wiped.
    const auto gamePath = Db().GetGamePath(game->id());
    ASSERT_TRUE(Files::IsFile(gamePath));

    // The first real id after offline play: the fallback "1" is no account,
    // nothing is wiped.
    Profile().SetUserId("alice");
    EXPECT_TRUE(Files::IsFile(gamePath));
    EXPECT_TRUE(Db().FindUser("1"));
    EXPECT_EQ(OnDisk()->GetString("UserId", ""), "alice");

    // The same id again: written, nothing wiped.
    Profile().SetUserId("alice");
    EXPECT_TRUE(Files::IsFile(gamePath));

    // Another account: the store is wiped, the profile written again at once
    // with every setting.
    Profile().SetUserId("bob");
    EXPECT_FALSE(Files::IsFile(gamePath));
    // The wipe must reach the records held in memory as well as the files.
    EXPECT_FALSE(Db().FindGame(game->id()));
    EXPECT_FALSE(Db().FindUser("1"));
    EXPECT_TRUE(Db().sortedGames().empty());
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->GetString("UserId", ""), "bob");
    // The marker entry survives because the profile is written out again from memory after the
    // wipe.
    EXPECT_EQ(disk->GetInt("kept", 0), 5);
    EXPECT_TRUE(Files::IsFile(Db().GetDatabaseIndexPath()));
    EXPECT_EQ(Profile().userId(), "bob");

    // The next run reads the new id.
    Reopen();
    EXPECT_EQ(Profile().userId(), "bob");
}

TEST_F(ProfileTest, ResetSettingsWritesTheSwitchesAndKeepsTheStoredMode)
{
    GPP& p = Profile();
    p.SetInputMode(InputMode::AUTO_DESELECT);
    p.SetGamePlayModifiers(0);
    p.SetPushNotificationsEnabled(false);
    // Switches() returns a copy, so SetBool can change the entries while the loop runs.
    for (const auto& [key, value] : Switches(p))
        p.SetBool(key, !value);

    p.ResetSettings();
    EXPECT_EQ(Switches(*OnDisk()), kDefaultSwitches);
    EXPECT_EQ(p.inputMode(), InputMode::NUMBER_FIRST);
    EXPECT_EQ(p.gamePlayModifiers(), 167);
    EXPECT_TRUE(p.pushNotificationsEnabled());
    // In memory only: the stored mode and modifiers stay.
    EXPECT_EQ(OnDisk()->GetString("InputMode", ""), "3");
    // Memory and file differ on purpose after a reset: NUMBER_FIRST and 167 here, "3" and "0" on
    // disk.
    EXPECT_EQ(OnDisk()->GetString("GamePlayerModifiers", ""), "0");
}

TEST_F(ProfileTest, AnUnreadableFileGivesAFreshProfile)
{
    // The first text is broken JSON. The other two are valid JSON whose root is no object, and
    // they must end in the same fallback.
    for (const char* text : {"{not json", "[1,2]", "\"text\""})
    {
        ASSERT_TRUE(Db().SaveFile(Db().GamePlayerProfilePath(), text));
        GamePlayerProfile::ResetInstance();
        // Cleared after the bad file is in place, so the message found below comes from this pass.
        m_Log.Clear();
        GPP& p = Profile();
        EXPECT_TRUE(m_Log.Contains("Failed to parse GamePlayerProfile JSON - falling back to empty profile"))
            << text;
        EXPECT_EQ(p.userId(), "1");
        EXPECT_EQ(p.entries().size(), 10u);
        // The fresh profile is saved at once and replaces the unreadable text.
        EXPECT_EQ(OnDisk()->entries(), p.entries());
        EXPECT_TRUE(Db().FindUser("1"));
    }
}

TEST_F(ProfileTest, TheFallbackPlayerOnFileIsKept)
{
    // Called for its effect: loading the profile creates the fallback player that the next line
    // looks up.
    Profile();
    auto fallback = Db().FindUser("1");
    fallback->SetLocalExperience(50);
    ASSERT_TRUE(Db().UpdateUser(fallback));

    Reopen();
    Profile();
    auto again = Db().FindUser("1");
    ASSERT_TRUE(again);
    // Creating the player anew on the second start would lose the 50 points.
    EXPECT_EQ(again->localExperience(), 50);
}

} // namespace
} // namespace Sudoku::Testing
