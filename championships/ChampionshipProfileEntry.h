#pragma once
// The profile screen's section of one championship: its name, the player's
// best season in it (season, points, place and trophy) and a see-more
// toggle that opens the reel of past seasons' trophies (built by the
// profile screen, found as a parent). Trophy is the small widget of one
// trophy: its season text and the frame that marks the best season.
//
// Object paths of the template ("ChampionshipProfileEntry"): Title,
// BestTrophy (with Label), BestSeasonName, BestSeasonAward, BestScore,
// HallOfFame, SeeMoreButton/{More,Less}.

#include "shell/seams/IChampionshipProfileEntry.h"

#include "platform/core/Object.h"

namespace Platform
{
class Button;
class Image;
class Text;
} // namespace Platform

namespace Sudoku
{

class ProfileScreen;

class Trophy : public Platform::Component
{
  public:
    void SetParts(Platform::GameObject* frame, Platform::Text* seasonText);
    void ToggleFrame(bool on);
    void SetTrophyProperties(const std::string& season);
    Platform::Text* seasonText() const { return m_SeasonText; }

  private:
    Platform::GameObject* m_Frame = nullptr;
    Platform::Text* m_SeasonText = nullptr;
};

class ChampionshipProfileEntry : public Platform::Component, public IChampionshipProfileEntry
{
  public:
    static constexpr const char* kTemplate = "ChampionshipProfileEntry";
    static constexpr const char* kNone = "-";

    struct Parts
    {
        Platform::Text* champTitle = nullptr;
        Platform::Text* hallOfFameText = nullptr;
        Platform::Text* bestScoreText = nullptr;
        Platform::Button* seeMoreBtn = nullptr;
        Platform::Text* bestSeasonNameText = nullptr;
        Platform::Text* bestSeasonAwardText = nullptr;
        Platform::Image* bestTrophyImage = nullptr;
    };
    void SetParts(Parts parts);
    const Parts& parts() const { return m_Parts; }
    // The owner of the trophy templates and reels (a parent when not set).
    void SetProfileScreen(ProfileScreen* screen) { m_ProfileScreen = screen; }

    // IChampionshipProfileEntry.
    Platform::GameObject* entryObject() const override { return gameObject(); }
    void SetChampionshipName(const std::string& name) override;
    void Show(const std::shared_ptr<User>& player, ChampionshipType type) override;
    std::vector<HistoryEntry> History() const override;
    std::optional<int> BestSeason() const override;
    Platform::GameObject* trophyReel() const override { return m_TrophyReel.get(); }
    void SetTrophyReel(Platform::GameObject* reel) override { m_TrophyReel = reel; }
    void ResetSeeMoreButton() override;

    void SetHallOfFamePlace(const std::string& place);
    const std::optional<HistoryEntry>& Best() const { return m_BestEntry; }
    void OnClickSeeMoreBtn();
    bool seeLessShown() const;

    // The place text of a rank: "1 st place" ("all' 8 ..." in Italian).
    static std::string PlaceText(int rank);

  private:
    ProfileScreen* Screen() const;
    void Reset();
    void SetTrophy(const std::string& templateName, const std::string& season);

    Parts m_Parts;
    ProfileScreen* m_ProfileScreen = nullptr;
    Platform::GameObject* m_SeeMoreState = nullptr;
    Platform::GameObject* m_SeeLessState = nullptr;
    Platform::Ref<Platform::GameObject> m_TrophyReel;
    std::optional<HistoryEntry> m_BestEntry;
    std::optional<User::ChampionshipStats::ChampionshipEntry> m_Championship;
};

// Makes the profile screen's sections from the template.
class ChampionshipProfileEntryFactory : public IChampionshipProfileEntryFactory
{
  public:
    IChampionshipProfileEntry* CreateEntry(int index, Platform::GameObject* parent) override;
};

} // namespace Sudoku
