#include "platform/services/Localisation.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/services/Settings.h"
#include "testing/TempFolder.h"

using namespace Platform;
using Platform::Testing::TempFolder;

namespace
{
class LocalisationTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Files::SetDataFolder(m_Tmp / "data");
        Prefs::UseFile(m_Tmp / "prefs.json");
        Settings::ResetForTests();
        ::setenv("LC_ALL", "C", 1);
        const auto folder = m_Tmp / "loc";
        Files::MakeFolders(folder);
        Files::WriteText(folder / "languages.json", R"({"languages":[
            {"name":"English","code":"en-GB"},{"name":"Italian","code":"it"},
            {"name":"German","code":"de"},{"name":"Klingon","code":"tlh","enabled":false}]})");
        Files::WriteText(folder / "a.csv",
                         "\xEF\xBB\xBFTerm,en-GB,it,de,Notes\r\n"
                         "Popups/Text/FirstPlace,st,°,.,ordinal\r\n"
                         "Game/Text/Quote,\"He said \"\"hi\"\", then\nleft\",\"Ciao\",,x\r\n"
                         "\r\n"
                         "Only/English/Term,Hello\r\n");
        Files::WriteText(folder / "b.csv", "Term,de,xx\nPopups/Text/FirstPlace,erster,?\n");
    }
    void TearDown() override
    {
        ::unsetenv("LC_ALL");
        Prefs::UseFile({});
        Settings::ResetForTests();
        Files::SetDataFolder({});
    }
    TempFolder m_Tmp;
};
} // namespace

TEST_F(LocalisationTest, TablesLanguagesAndLookups)
{
    LogCapture log;
    ASSERT_TRUE(Localisation::LoadFrom(m_Tmp / "loc"));
    EXPECT_TRUE(log.Contains("\"xx\" names no language"));
    EXPECT_TRUE(log.Contains("defined again in b.csv"));
    EXPECT_EQ(Localisation::Languages(), (std::vector<std::string>{"English", "Italian", "German"}));
    EXPECT_EQ(Localisation::CurrentLanguage(), "English"); // the C locale: first language
    EXPECT_EQ(Localisation::CurrentLanguageCode(), "en-GB");

    EXPECT_EQ(Localisation::Translate("Game/Text/Quote"), "He said \"hi\", then\nleft");
    EXPECT_EQ(Localisation::TranslateIn("Game/Text/Quote", "it"), "Ciao");
    EXPECT_EQ(Localisation::TranslateIn("Popups/Text/FirstPlace", "German"), "erster"); // later file wins
    EXPECT_EQ(Localisation::Find("Game/Text/Quote", "de"), std::nullopt);
    EXPECT_TRUE(Localisation::HasTerm("Only/English/Term"));

    ASSERT_TRUE(Localisation::SetCurrentLanguage("italian"));
    EXPECT_EQ(Localisation::CurrentLanguageCode(), "it");
    EXPECT_EQ(Prefs::GetString("CurrentLanguage"), "it");
    log.Clear();
    EXPECT_EQ(Localisation::Translate("Only/English/Term"), "Hello"); // fallback language
    EXPECT_EQ(Localisation::Translate("Only/English/Term"), "Hello");
    EXPECT_EQ(log.Count("no Italian text for the term \"Only/English/Term\""), 1u); // warned once
    EXPECT_EQ(Localisation::Translate("No/Such/Term"), "No/Such/Term");
    EXPECT_TRUE(log.Contains("no Italian text for the term \"No/Such/Term\""));
    EXPECT_FALSE(Localisation::SetCurrentLanguage("Elvish"));
    EXPECT_EQ(Localisation::CurrentLanguage(), "Italian");
}

TEST_F(LocalisationTest, InitialLanguageFromSettingRememberedChoiceAndDevice)
{
    ::setenv("LC_ALL", "de_AT.UTF-8", 1);
    Localisation::LoadFrom(m_Tmp / "loc");
    EXPECT_EQ(Localisation::CurrentLanguage(), "German"); // by the primary part of de_AT

    Localisation::SetCurrentLanguage("it");
    Localisation::LoadFrom(m_Tmp / "loc");
    EXPECT_EQ(Localisation::CurrentLanguage(), "Italian"); // remembered beats the device

    Settings::Set("localisation.language", "en-GB");
    Localisation::LoadFrom(m_Tmp / "loc");
    EXPECT_EQ(Localisation::CurrentLanguage(), "English"); // the setting beats both
}

TEST_F(LocalisationTest, MissingTablesAnswerTheTermItself)
{
    LogCapture log;
    EXPECT_FALSE(Localisation::LoadFrom(m_Tmp / "nowhere"));
    EXPECT_TRUE(log.Contains("no languages"));
    EXPECT_EQ(Localisation::Translate("Popups/Text/NoInternet"), "Popups/Text/NoInternet");
    EXPECT_TRUE(Localisation::Languages().empty());
}

TEST_F(LocalisationTest, ShippedTablesLoad)
{
    Resources::SetRoot(LANDORA_ASSETS_DIR);
    LogCapture log;
    ASSERT_TRUE(Localisation::Load());
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_EQ(line.severity, LogSeverity::Info) << line.text;
    EXPECT_EQ(Localisation::Languages().size(), 5u);
    EXPECT_EQ(Localisation::TranslateIn("Popups/Text/NoInternet", "en-GB"), "No Internet Connection");
    // Every term has a text in the fallback language (others may be partial).
    for (const std::string& term : Localisation::Terms())
        EXPECT_TRUE(Localisation::Find(term, Localisation::Languages().front())) << term;
    Resources::SetRoot({});
}
