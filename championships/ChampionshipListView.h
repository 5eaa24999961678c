#pragma once
// The championship tab of the home screen: the season header (season
// number, day of the season and its bar while open; the ended season and a
// countdown to the next one while closed) over a strip of eight cards, one
// per championship of the season, in rules order. Without consent, rules or
// a connection it shows an offline notice and eight offline cards.
// Installed as the home screen's IChampionshipListView from app/. Log
// channel "ChampionshipListView".
//
// Object paths (under the home screen's "Panel/Championships"):
//   Header/SeasonInfo/{Title,DayCounter,Bar/Fill}, Header/SeasonOver/{Title,
//   NextSeason}, NoConnection, Strip/Viewport/Content (the cards, then
//   "Filler"), Loading/LoadingIcon

#include "data/ChallengeRules.h"
#include "platform/core/Object.h"
#include "shell/home/HomeSeams.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
class Image;
class Text;
} // namespace Platform

namespace Sudoku
{

class Game;
class NewChampionshipEntry;

class ChampionshipListView : public Platform::Component, public IChampionshipListView
{
  public:
    static constexpr const char* kLogChannel = "ChampionshipListView";
    static constexpr int kChampionshipRulesLength = 8;
    static constexpr int CHAMPIONSHIP_RULES_LENGTH = kChampionshipRulesLength;

    struct Parts
    {
        Platform::GameObject* panel = nullptr;
        Platform::GameObject* noConnection = nullptr;
        Platform::GameObject* seasonInfoParent = nullptr;
        Platform::GameObject* seasonOverParent = nullptr;
        std::string entryTemplate = "NewChampionshipEntry";
        Platform::GameObject* entryContainer = nullptr;
        Platform::GameObject* loadingMessage = nullptr;
        Platform::GameObject* championshipContainer = nullptr;
        Platform::GameObject* filler = nullptr;
        Platform::Text* seasonTitle = nullptr;
        Platform::Text* seasonDayCounter = nullptr;
        Platform::Text* nextSeasonCounter = nullptr;
        Platform::Text* seasonOverTitle = nullptr;
        Platform::Image* seasonBar = nullptr;
        Platform::GameObject* loadingIcon = nullptr;
    };

    void SetParts(Parts parts) { m_Parts = std::move(parts); }
    const Parts& parts() const { return m_Parts; }

    // IChampionshipListView.
    void Show(const std::string& championshipId) override;
    void ShowOfflineMode() override;

    void FetchChampionships();
    void Hide();
    void ShowChampInfo();
    void ShowChampionship(const std::string& matchId);

    // The cards by position, and whether the rules wait is running.
    const std::vector<NewChampionshipEntry*>& entries() const { return m_Entries; }
    NewChampionshipEntry* EntryAt(int position) const;
    bool waitingForRules() const { return m_WaitForChampionshipRulesLoad; }
    bool seasonClosed() const { return m_SeasonClosed; }
    const std::string& champLaunchId() const { return m_ChampLaunchId; }

    void Update() override;
    void OnDestroy() override;

  private:
    void UpdateSeasonData();
    void OnRulesLoaded();
    void LoadEntries();
    NewChampionshipEntry* GetEntry(int position);
    void PlaceEntry(NewChampionshipEntry* card, int position, int rulesId);
    void UpdateNextSeasonCounter();
    void ToggleScreenContentLoading(bool loading);
    void ClearEntries();

    Parts m_Parts;
    std::string m_ChampLaunchId;
    bool m_SeasonClosed = false;
    std::map<NewChampionshipEntry*, std::shared_ptr<Game>> m_AllChampionships;
    std::vector<ChampionshipTypeRules> m_AllRules;
    std::vector<NewChampionshipEntry*> m_Entries;
    std::vector<Platform::Ref<NewChampionshipEntry>> m_EntryRefs;
    bool m_WaitForChampionshipRulesLoad = false;
};

} // namespace Sudoku
