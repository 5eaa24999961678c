#pragma once
// The championship section of the profile screen: one entry per
// championship colour with the player's best season and a see-more button
// that opens a reel of trophies for past seasons. The entries belong to the
// championships subsystem (above the shell); the profile screen asks the
// installed factory for them once, under its championship container, and
// builds the trophy reels itself. With no factory installed the section is
// hidden.

#include "data/Challenge.h"
#include "data/User.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
class GameObject;
}

namespace Sudoku
{

class IChampionshipProfileEntry
{
  public:
    using HistoryEntry = User::ChampionshipStats::ChampionshipSeasonHistoryEntry;

    virtual ~IChampionshipProfileEntry() = default;
    // The entry's object (a child of the container).
    virtual Platform::GameObject* entryObject() const = 0;
    virtual void SetChampionshipName(const std::string& name) = 0;
    // Shows the player's figures of that championship.
    virtual void Show(const std::shared_ptr<User>& player, ChampionshipType type) = 0;
    // The player's seasons of this championship, in history order (empty
    // without championship data).
    virtual std::vector<HistoryEntry> History() const = 0;
    // The season of the best result; none without one.
    virtual std::optional<int> BestSeason() const = 0;
    // The open trophy reel, or nullptr; the profile screen sets and clears it.
    virtual Platform::GameObject* trophyReel() const = 0;
    virtual void SetTrophyReel(Platform::GameObject* reel) = 0;
    // Puts the see-more button back to its "more" state.
    virtual void ResetSeeMoreButton() = 0;
};

class IChampionshipProfileEntryFactory
{
  public:
    virtual ~IChampionshipProfileEntryFactory() = default;
    // Entry `index` (0 to 7) made under parent (nullptr: none).
    virtual IChampionshipProfileEntry* CreateEntry(int index, Platform::GameObject* parent) = 0;

    static IChampionshipProfileEntryFactory* Instance() { return s_Instance; }
    static void SetInstance(IChampionshipProfileEntryFactory* factory) { s_Instance = factory; }

  private:
    static inline IChampionshipProfileEntryFactory* s_Instance = nullptr;
};

} // namespace Sudoku
