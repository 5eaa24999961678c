#pragma once
// The profile tab (PROFILE): the local player's avatar and statistics, one
// championship entry per colour with a reel of past trophies, the social
// login, the leaderboards and the settings.
//
// Statistics (filled one frame after each showing and after every social
// login): the best head-to-head score, the first largest above 0 in hint
// configuration order then difficulty order, with its difficulty's name
// ("-" and "(-)" without one), the daily challenges finished ("-" at 0),
// all matches finished ("-" at 0); the head repeats the best score and its
// difficulty and shows the head-to-head games finished. A player record
// without a statistics block counts it as empty.
//
// Trophy reel of an entry: one trophy per season of its history in order;
// a badge below 0 shows none, above 3 the DEFAULT trophy; labelled "S" +
// season, framed for the entry's best season. Finishing place to trophy:
// below 2 PLATINUM, 2 GOLD, 3 SILVER, 4 BRONZE, else DEFAULT.
//
// Mended: after a social logout whose equipped avatar is not in the reward
// catalogue (always so offline) the picture stays as it was (a warning);
// the player's id is never rewritten on a cached record (a warning when
// the record's id differs from the profile's).
//
// Object paths of the template "ProfileScreen" (under Panel):
//   Head/BestScore, Head/BestScoreDifficulty, Head/TotalGames,
//   Scroll/Viewport/Content/ with Avatar, Stats/BestScore/Value,
//   Stats/BestScore/Difficulty, Stats/DailyChallenges/Value,
//   Stats/TotalGames/Value, Buttons/LeaderboardsButton,
//   Buttons/SettingsButton, Social/FacebookButton (Label), Championships.
// Log channel "ProfileScreen".

#include "data/ChallengeRules.h"
#include "data/User.h"
#include "platform/core/Routine.h"
#include "shell/navigation/Screens.h"
#include "shell/seams/IChampionshipProfileEntry.h"
#include "shell/widgets/BaseTableEntry.h"

#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
class Button;
class Image;
class InputField;
class ScrollRect;
class Text;
} // namespace Platform

namespace Sudoku
{

class ProfileScreen : public BaseScreen
{
  public:
    static constexpr const char* kLogChannel = "ProfileScreen";
    static constexpr const char* kNone = "-";
    static constexpr const char* kNoDifficulty = "(-)";

    enum class ETrophyType : int
    {
        PLATINUM = 0,
        GOLD = 1,
        SILVER = 2,
        BRONZE = 3,
        DEFAULT = 4,
        NONE = 5
    };

    void Start() override;
    void OnDestroy() override;
    void SpecificShow(const ScreenArgsPtr& args) override;
    void Hide() override;
    void BackButtonCallback(const std::any& arg) override;

    void ShowUser(int returnCode, const std::shared_ptr<User>& user);
    void ShowTrophyReel(IChampionshipProfileEntry* entry);
    void HideTrophyReel(IChampionshipProfileEntry* entry);
    // The trophy template name of a type ("" for NONE) or of a place.
    const std::string& GetTrophyObject(ETrophyType type) const;
    const std::string& GetTrophyObject(int place) const;
    static ETrophyType GetTrophyTypeByPlace(int place);
    // The type a history badge shows: none below 0, DEFAULT above 3.
    static ETrophyType TrophyTypeOfBadge(int badge);

    void OnClickFb();
    void FBLogin();
    void FBLogout();
    void ToggleFBButtons(bool isLoggedIn);
    void ToggleFBButton(bool isLoggedIn) { ToggleFBButtons(isLoggedIn); }
    void OnClickSettings();
    void OnClickLeaderboards();

    void OnFBConnected(const std::any& arg);
    void OnFBLogout(const std::any& arg);
    void FBPictureFetched(const std::any& arg);

    // Fills the statistics from the player (a fresh empty player for none).
    void FillStats();
    const std::vector<ChampionshipTypeRules>& championshipRules() const { return m_ChampRules; }
    const std::vector<IChampionshipProfileEntry*>& championshipEntries() const { return m_ChampEntries; }

    // The template's parts, given once by the builder; the footer comes
    // later from the scene (SetFooter).
    struct Parts
    {
        Platform::Ref<Platform::Text> bestScore, bestScoreDifficulty, dailyChallenges, totalGames;
        Platform::Ref<Platform::Text> bestScoreHead, bestScoreHeadDifficulty, totalGamesHead;
        Platform::Ref<Platform::GameObject> footer;
        Platform::Ref<Platform::Text> fbLoginLabel;
        Platform::Ref<Platform::Image> avatar;
        Platform::Ref<Platform::ScrollRect> scrollRect;
        Platform::Ref<Platform::Button> leaderboardsBtn;
        Platform::Ref<Platform::GameObject> championshipContainer;
        std::string trophyReel = "TrophyReel";
    };
    void SetParts(Parts parts) { m_Parts = std::move(parts); }
    void SetFooter(Platform::GameObject* footer) { m_Parts.footer = footer; }

  private:
    void FindEntries();
    Platform::Routine SetupRoutine();
    Platform::Routine WaitForChampionshipRulesLoad();
    void ScrollToTop();
    void SetFBLabel(bool loggedIn);

    Parts m_Parts;
    std::array<std::string, 6> m_Trophies = {"TrophyPlatinum", "TrophyGold",    "TrophySilver",
                                             "TrophyBronze",   "TrophyDefault", ""};
    std::vector<IChampionshipProfileEntry*> m_ChampEntries;
    bool m_EntriesFound = false;
    std::shared_ptr<User> m_Player;
    std::vector<ChampionshipTypeRules> m_ChampRules;
    bool m_IsShowing = false;
    bool m_Listening = false;
    Platform::RoutineHandle m_WaitForChampionshipRulesLoad, m_SetupRoutine;
};

// A row of a score table: score, time (readable), difficulty and date.
class ProfileTableEntry : public BaseTableEntry
{
  public:
    // values: score (int), time (int64 milliseconds), difficulty text, date
    // text; a value of another type leaves its label as it was (logged).
    void SetData(const std::vector<std::any>& values) override;
    void SetLabels(Platform::Text* score, Platform::Text* time, Platform::Text* difficulty,
                   Platform::Text* date);

  private:
    Platform::Ref<Platform::Text> m_ScoreText, m_Time, m_DiffText, m_DateText;
};

// A small user-name form: the name in lower case, at most 24 letters and
// digits (capitals taken in lower case, anything else refused).
class PopupUserInfo : public Platform::Component
{
  public:
    static constexpr int kMaxLength = 24;

    void SetPlaceHolderText(const std::string& placeHolderText, const std::string& userName);
    void OnApplyClicked() {}
    void OnCancelClicked();
    void OnUserNameChanged(int code);
    // The per-character check (0 refuses).
    static char32_t ValidateCharacter(const std::string& text, int charIndex, char32_t added);

    void SetParts(Platform::Text* placeholder, Platform::Text* text, Platform::InputField* field);

  private:
    Platform::Ref<Platform::Text> m_InputPlayerHolder;
    Platform::Ref<Platform::Text> m_InputText;
    Platform::Ref<Platform::InputField> m_InputField;
};

} // namespace Sudoku
