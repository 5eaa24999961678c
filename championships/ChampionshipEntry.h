#pragma once
// The legacy championship card: a tier (gold, silver, bronze) with trophy
// and badge sprites from the style asset ("Championships/ChampionshipStyle"),
// a variation, rewards for the first three places, a player-slot slider
// and plain texts. Nothing places one; its template keeps such content
// working. Every enter path that stops enables the tab again and hides the
// spinner. Log channel "ChampionshipEntry".

#include "data/ChallengeRules.h"
#include "platform/core/Object.h"

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
class Button;
class Image;
class Slider;
class Text;
} // namespace Platform

namespace Sudoku
{

class Challenge;

// The tier sprites, indexed by ChampionshipEntry::Type.
struct ChampionshipStyle
{
    struct ChampionshipEntryStyle
    {
        std::string m_BigTrophy, m_SmallTrophy, m_BigBadge, m_SmallBadge;
    };
    std::array<ChampionshipEntryStyle, 3> styles;

    // The packaged asset; the built-in tiers when it is missing or bad.
    static ChampionshipStyle Load();
};

class ChampionshipEntry : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "ChampionshipEntry";
    static constexpr const char* kTemplate = "ChampionshipEntry";

    enum class State : int
    {
        LOADING = 0,
        NEW = 1,
        ON_GOING = 2,
        FINISHED = 3
    };
    enum class Type : int
    {
        GOLD = 0,
        SILVER = 1,
        BRONZE = 2
    };
    enum class Variation : int
    {
        STANDARD = 0,
        ELITE = 1,
        FRANTIC = 2,
        BULLETPROOF = 3,
        STRATEGY = 4,
        MINI = 5,
        ROYALE = 6,
        FULL_HOUSE = 7
    };

    struct Parts
    {
        Platform::Text* variationLabel = nullptr;
        Platform::Text* typeLabel = nullptr;
        Platform::Image* bigTrophy = nullptr;
        std::array<Platform::Image*, 3> placementsIcons{};
        Platform::GameObject* loadingSpinner = nullptr;
        Platform::GameObject* costsContainer = nullptr;
        Platform::Text* challengeDifficultyLabel = nullptr;
        Platform::Text* duration = nullptr;
        Platform::Text* numPlayers = nullptr;
        Platform::Button* enterButton = nullptr;
        Platform::Text* enterButtonLabel = nullptr;
        Platform::GameObject* enterButtonIconContainer = nullptr;
        Platform::Text* score = nullptr;
        Platform::Text* playerSlots = nullptr;
        Platform::Text* ongoingWaitingLabel = nullptr;
        Platform::Slider* slider = nullptr;
        Platform::Button* leaderboardButton = nullptr;
        Platform::Button* seeResultsButton = nullptr;
        std::array<Platform::Text*, 3> koinRewards{};
        std::vector<Platform::GameObject*> loadingStateElements, newStateElements, ongoingStateElements,
            finishedStateElements;
        Platform::GameObject* resultsButtonShine = nullptr;
    };

    ~ChampionshipEntry() override;
    void SetParts(Parts parts);
    const Parts& parts() const { return m_Parts; }

    void Setup(const std::shared_ptr<Challenge>& match);
    void Setup(const ChampionshipTypeRules& rules);
    void Setup(State state, Variation variation, Type type);
    void ClickEntry() { OpenLeaderboard(); }
    void SetAsNew();
    void OnEnterClicked();

    State state() const { return m_ChampionshipState; }
    Type type() const { return m_ChampionshipType; }
    int rulesId() const { return m_RulesId; }
    void SetRulesId(int id) { m_RulesId = id; }

    // "GOLD CHAMPIONSHIP", "SILVER EXTRA CHAMPIONSHIP" (FRANTIC and later).
    static std::string TypeText(Type type, Variation variation);

    void Update() override;
    void OnDestroy() override;

  private:
    void Listen(bool on);
    void SetupCommon(bool refresh);
    void SetStateElements();
    void SetTypeElements();
    void ToggleLoadingEnter(bool on);
    void Stop();
    void OpenLeaderboard();
    void OnSetChampionshipEnterButton(const std::any& arg);

    Parts m_Parts;
    ChampionshipStyle m_Styles = ChampionshipStyle::Load();
    State m_ChampionshipState = State::NEW;
    Type m_ChampionshipType = Type::BRONZE;
    Variation m_ChampionshipVariation = Variation::ELITE;
    int m_RulesId = 0;
    std::shared_ptr<Challenge> m_Championship;
    std::optional<ChampionshipTypeRules> m_ChampionshipRules;
    float m_UpdateTimer = 0;
    bool m_IsShowing = false;
    bool m_Listening = false;
    int m_ChallengeUpdatedId = 0;
};

} // namespace Sudoku
