/*
 * Builds the row of tiles from the configuration and keeps it a ring by moving tiles instead of
 * creating new ones. Initialize clears the old tiles, instantiates one per configuration entry and
 * hands each to AddTile, which places it next to the tile added before. The child order under
 * tilesParent is the strip order, so MoveTileToBack changes position and sibling order together.
 * AdvancePositions only rearranges tiles; its caller shifts the strip by the distance it returns.
 */
#include "board/ui/LandoraBoard.h"

#include "board/IRegionalBoardManager.h"
#include "board/RegionalBoardManager.h"
#include "board/ui/LandoraTile.h"
#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

// A null object, or one without a RectTransform, reads as the zero vector, so callers need no
// check of their own.
Vec2 AnchoredOf(const GameObject* object)
{
    const auto* rt = object ? object->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->anchoredPosition() : Vec2{};
}

void SetAnchored(GameObject* object, Vec2 position)
{
    if (auto* rt = object ? object->GetComponent<RectTransform>() : nullptr)
        rt->SetAnchoredPosition(position);
}

void SetAnchoredX(GameObject* object, float x)
{
    SetAnchored(object, {x, AnchoredOf(object).y});
}

std::string LandoraBoard::TileName(const std::string& regionalName)
{
    std::string name = regionalName;
    // Each pass turns a backslash followed by n into one line break. The break contains neither
    // character, so a replacement cannot form a new match and the loop ends.
    for (std::size_t at; (at = name.find("\\n")) != std::string::npos;)
        name.replace(at, 2, "\n");
    return name;
}

void LandoraBoard::InitializeWithConfig(LandoraBoardConfig* config)
{
    m_BoardConfig = config;
    Initialize();
}

void LandoraBoard::Initialize()
{
    if (!m_BoardConfig || !m_Parts.tilesParent)
        return;
    Clear();
    const BoardTileDefinitions defs = RegionalBoardManager::GetTileDefinitions(
        m_RegionalBoard.empty() ? IRegionalBoardManager::Instance().lastBoard() : m_RegionalBoard);
    Engine& engine = Engine::Current();
    for (std::size_t i = 0; i < m_BoardConfig->Tiles.size(); ++i)
    {
        LandoraBoardConfig::TileConfig& config = m_BoardConfig->Tiles[i];
        if (i < defs.m_BoardTiles.size())
            config.PropertyCard = TileName(defs.m_BoardTiles[i].m_Name);
        GameObject* object = engine.Instantiate(kTileTemplate, m_Parts.tilesParent);
        auto* tile = object ? object->GetComponent<LandoraTile>() : nullptr;
        if (!tile)
        {
            M::LogError(kLogChannel, "No tile template " + std::string(kTileTemplate));
            return;
        }
        object->SetName("Tile" + config.Id);
        // The first tile keeps index 0; each later one is sent to the end by MoveTileToBack in
        // AddTile, which leaves the tiles in configuration order.
        object->SetSiblingIndex(0);
        object->transform()->SetLocalScale({kTileScale, kTileScale, kTileScale});
        tile->Init(&config);
        AddTile(*tile);
    }
    if (GameObject* tokenParent = m_Parts.tokenParent)
        tokenParent->transform()->SetAsLastSibling();
    if (!m_BoardTiles.empty() && m_Parts.token)
        SetAnchored(m_Parts.token->gameObject(), AnchoredOf(m_BoardTiles.front()->gameObject()));
}

void LandoraBoard::AddTile(LandoraTile& tile)
{
    if (!m_BoardTiles.empty() && m_BoardTiles.back().get())
        MoveTileToBack(tile, *m_BoardTiles.back().get());
    else
    {
        // Positions count as tile centres. With the locator at x 0 and tiles 100 wide, the first
        // lands at -60 and the second at -170: two half widths plus the spacing of 10.
        const Vec2 base = AnchoredOf(m_Parts.baseTileLocator);
        SetAnchored(tile.gameObject(), {base.x - tile.GetWidth() / 2 - kTileSpacing, base.y});
    }
    m_BoardTiles.emplace_back(&tile);
}

void LandoraBoard::MoveTileToBack(LandoraTile& tile, LandoraTile& lastTile)
{
    const Vec2 last = AnchoredOf(lastTile.gameObject());
    SetAnchored(tile.gameObject(),
                {last.x - tile.GetWidth() / 2 - lastTile.GetWidth() / 2 - kTileSpacing, last.y});
    tile.gameObject()->transform()->SetAsLastSibling();
}

std::vector<LandoraTile*> LandoraBoard::StripTiles() const
{
    std::vector<LandoraTile*> tiles;
    if (!m_Parts.tilesParent)
        return tiles;
    // Other children, such as the token's parent, are skipped, and so are tiles already waiting
    // for destruction.
    for (const auto& child : m_Parts.tilesParent->children())
        if (auto* tile = child->GetComponent<LandoraTile>(); tile && !child->IsDestroyRequested())
            tiles.push_back(tile);
    return tiles;
}

std::vector<LandoraTile*> LandoraBoard::BoardTiles() const
{
    std::vector<LandoraTile*> tiles;
    for (const auto& ref : m_BoardTiles)
        if (LandoraTile* tile = ref.get())
            tiles.push_back(tile);
    return tiles;
}

void LandoraBoard::ReturnBuilding(LandoraTile& tile)
{
    if (Image* building = tile.BuildingBackground())
        building->gameObject()->SetParent(tile.gameObject(), true);
}

void LandoraBoard::ReparentBuildings(const std::vector<LandoraTile*>& tiles)
{
    if (!m_Parts.buildingsParent)
        return;
    for (LandoraTile* tile : tiles)
        if (Image* building = tile->BuildingBackground())
            building->gameObject()->SetParent(m_Parts.buildingsParent, true);
}

float LandoraBoard::AdvancePositions(int numPositions)
{
    const std::vector<LandoraTile*> tiles = StripTiles();
    if (numPositions <= 0 || tiles.empty())
        return 0;
    float distance = 0;
    LandoraTile* anchor = tiles.back();
    for (int i = 0; i < numPositions; ++i)
    {
        // More positions than tiles wrap round. Three tiles 100 wide advanced by 2 return 220, and
        // the third tile becomes the first of the strip.
        LandoraTile* tile = tiles[static_cast<std::size_t>(i) % tiles.size()];
        // The picture must be back under its tile before the tile moves, or it would stay behind
        // on the building layer.
        ReturnBuilding(*tile);
        if (tile != anchor)
            MoveTileToBack(*tile, *anchor);
        anchor = tile;
        distance += tile->GetWidth() + kTileSpacing;
    }
    if (GameObject* tokenParent = m_Parts.tokenParent)
        tokenParent->transform()->SetAsLastSibling();
    return distance;
}

void LandoraBoard::Clear()
{
    for (GameObject* parent : {m_Parts.tilesParent, m_Parts.buildingsParent})
    {
        if (!parent)
            continue;
        // The token's parent may be a child of the strip and has to survive a rebuild.
        for (const auto& child : parent->children())
            if (child.get() != m_Parts.tokenParent &&
                (parent == m_Parts.buildingsParent || child->GetComponent<LandoraTile>()))
                Destroy(child.get());
    }
    m_BoardTiles.clear();
    SetAnchoredX(m_Parts.tilesParent, 0);
}

} // namespace Sudoku
