#pragma once
// The board strip: a horizontal row of tiles that scrolls under a fixed
// token and wraps like a ring.
//
// Two orders side by side: BoardTiles() keeps configuration order (index i
// is configuration tile i, for the rules); the tiles under the strip are in
// strip order (StripTiles(): the first is the tile under the token). The
// strip grows towards negative x, each tile kTileSpacing from its
// neighbour; advancing moves the passed tiles to the far end, so the strip
// never runs out. While the strip moves, the tiles' building pictures sit
// under the building layer, which moves more slowly (the parallax).
//
// Building the strip names every tile after the square of the same index of
// the chosen regional board (a "\n" in a name breaks the line) and writes
// the name into the shared configuration; a regional table shorter than the
// configuration keeps the configuration's names for the rest.

#include "board/LandoraBoardConfig.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"

#include <string>
#include <utility>
#include <vector>

namespace Sudoku
{

class LandoraTile;

class LandoraBoard : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "LandoraBoard";
    static constexpr float kTileSpacing = 10;
    static constexpr float kTileScale = 0.5f;
    static constexpr const char* kTileTemplate = "LandoraTile";

    struct Parts
    {
        Platform::GameObject* tilesParent = nullptr;
        Platform::GameObject* buildingsParent = nullptr;
        Platform::GameObject* baseTileLocator = nullptr;
        Platform::GameObject* tokenParent = nullptr;
        Platform::Image* token = nullptr;
        Platform::Image* shadow = nullptr;
        Platform::Image* jailGrid = nullptr;
        Platform::Image* jailRays = nullptr;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }
    // The regional board the names come from; the chosen one
    // (IRegionalBoardManager) when empty.
    void SetRegionalBoard(std::string board) { m_RegionalBoard = std::move(board); }

    // Keeps the configuration (shared with the board manager) and builds.
    void InitializeWithConfig(LandoraBoardConfig* config);
    // Builds the strip from the configuration (nothing without one).
    void Initialize();
    // Puts the first n tiles of the strip behind its last one, in order, and
    // answers the distance the strip must shift (their widths + spacing).
    float AdvancePositions(int numPositions);
    void MoveTileToBack(LandoraTile& tile, LandoraTile& lastTile);
    void AddTile(LandoraTile& tile);
    // Destroys every tile and building picture; the strip's x goes to 0.
    void Clear();

    // The tiles under the strip in strip order.
    std::vector<LandoraTile*> StripTiles() const;
    // In configuration order.
    std::vector<LandoraTile*> BoardTiles() const;
    LandoraBoardConfig* BoardConfig() const { return m_BoardConfig; }

    Platform::GameObject* TilesParent() const { return m_Parts.tilesParent; }
    Platform::GameObject* BuildingsParent() const { return m_Parts.buildingsParent; }
    Platform::GameObject* TokenParent() const { return m_Parts.tokenParent; }
    Platform::Image* Token() const { return m_Parts.token; }
    Platform::Image* Shadow() const { return m_Parts.shadow; }
    Platform::Image* JailGrid() const { return m_Parts.jailGrid; }
    Platform::Image* JailRays() const { return m_Parts.jailRays; }

    // Every tile's building picture under the building layer (world place kept).
    void ReparentBuildings(const std::vector<LandoraTile*>& tiles);
    // The picture back under its tile.
    static void ReturnBuilding(LandoraTile& tile);

    // The name of a regional square as a tile prints it ("\n" breaks).
    static std::string TileName(const std::string& regionalName);

  private:
    Parts m_Parts;
    LandoraBoardConfig* m_BoardConfig = nullptr;
    std::string m_RegionalBoard;
    std::vector<Platform::Ref<LandoraTile>> m_BoardTiles;
};

// Anchored positions of rect objects (x and y in the parent's units).
Platform::Vec2 AnchoredOf(const Platform::GameObject* object);
void SetAnchored(Platform::GameObject* object, Platform::Vec2 position);
void SetAnchoredX(Platform::GameObject* object, float x);

} // namespace Sudoku
