#pragma once
// What the home screen reaches above the shell, each through an interface
// the shell owns and the layer above installs (through app/):
//   IChampionshipListView  the championship list (none: an empty section)
//   IDailyChallengeCard    a daily-challenge card, made under a parent by
//   IDailyCardFactory      the card factory (none: no card can be made, the
//                          home screen logs "cannot add entry <id>")
//   IHomeLessons           the first-time lessons the home screen runs (none:
//                          no lesson is shown, nothing blocks the menu)
// With nothing installed the home screen works offline as it should: an
// empty championship section and a daily area without cards.

#include "shell/seams/IGameController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform
{
class GameObject;
}

namespace Sudoku
{

class Game;

class IChampionshipListView : public InstalledSeam<IChampionshipListView>
{
  public:
    virtual ~IChampionshipListView() = default;
    // Builds the list; with an id, opens that championship.
    virtual void Show(const std::string& championshipId) = 0;
    virtual void ShowOfflineMode() = 0;
};

class IDailyChallengeCard
{
  public:
    using ResumeAction = std::function<void(std::int64_t gameId)>;
    virtual ~IDailyChallengeCard() = default;
    // The card's index among the day's cards (it picks the daily multiplier)
    // and its game.
    virtual void SetProperties(int index, const std::shared_ptr<Game>& game) = 0;
    virtual void Refresh() = 0;
    virtual void SetResumeAction(ResumeAction action) = 0;
    virtual std::int64_t gameId() const = 0;
    // The card's scene object (destroyed when the cards are dropped).
    virtual Platform::GameObject* cardObject() const = 0;
};

class IDailyCardFactory : public InstalledSeam<IDailyCardFactory>
{
  public:
    virtual ~IDailyCardFactory() = default;
    // A new card under parent, or nullptr.
    virtual IDailyChallengeCard* CreateCard(Platform::GameObject* parent) = 0;
    // Where the cards go and what the home screen shows once the championship
    // rules arrived (the daily popup's container); nullptr: the home screen's
    // own daily container.
    virtual Platform::GameObject* CardsParent() { return nullptr; }
};

class IHomeLessons : public InstalledSeam<IHomeLessons>
{
  public:
    virtual ~IHomeLessons() = default;
    // Runs the "LetsStart" lesson check with the menu blocked while it
    // shows; true when the lesson is shown.
    virtual bool CheckLetsStartBlockMenu() = 0;
};

} // namespace Sudoku
