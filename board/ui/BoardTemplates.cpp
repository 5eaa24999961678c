/*
 * Builds the node trees of the board's tile, its notification variant and the board screen in
 * code, and registers each with samples for the gallery. A builder adds the components, gathers
 * pointers to the nodes they work with in a Parts struct and hands that over with SetParts once it
 * is filled. The sample functions expect a root that a builder has already set up: they look up
 * its component and feed it the offline configuration, with names from the regional board of the
 * current language. Register is the way in, and also has the dice, popup and picker templates
 * registered.
 */
#include "board/ui/BoardTemplates.h"

#include "board/LandoraBoardConfig.h"
#include "board/RegionalBoardManager.h"
#include "board/ui/DiceTemplates.h"
#include "board/ui/LandoraBoard.h"
#include "board/ui/LandoraBoardScreen.h"
#include "board/ui/LandoraTile.h"
#include "board/ui/OutcomeTemplates.h"
#include "board/ui/PickerTemplates.h"
#include "board/ui/PopupTemplates.h"
#include "platform/core/Engine.h"
#include "platform/services/Localisation.h"
#include "platform/services/Resources.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

#include <memory>

namespace Sudoku::BoardTemplates
{

using namespace Platform;
using Kit::Node;

namespace
{
// Tile geometry in the tile's own units (the strip shows tiles at half size).
constexpr Vec2 kTileSize{440, 620};
// For the corner squares: Go, the jail, free parking and go to jail. The height equals that of the
// normal tile, so both kinds line up in one strip.
constexpr Vec2 kWideTileSize{620, 620};
constexpr float kNameHeight = 240;
constexpr float kColourBarHeight = 130;

// Adds a centred picture that keeps its proportions; offset moves it from the parent's centre,
// with positive y going up. The image is returned so that callers can hand it to a view or change
// it further.
Image* Picture(Node& parent, std::string name, const std::string& sprite, Vec2 size, Vec2 offset = {})
{
    Node n = parent.Child(std::move(name));
    n.Place(Kit::Place::Centre, size, offset).Sprite(sprite).PreserveAspect();
    // Pictures are decoration, so they must not catch taps meant for something else.
    if (Image* image = n.image())
        image->SetRaycastTarget(false);
    return n.image();
}

// The label starts empty and is filled later through the view that receives it. It stays on one
// line, and BestFit adapts the type size to the width, 440 - 40 = 400 units on a normal tile.
Text* NameLabel(Node& face, Vec2 tileSize)
{
    return face.Child("Name")
        .Place(Kit::Place::Bottom, {tileSize.x - 40, kNameHeight}, {0, 24})
        .Literal("", Theme::Type::Title)
        .Wrap(false)
        .BestFit()
        .label();
}

// A named face: a picture above the name.
template <class View>
void NamedFace(Node& faces, const char* name, ETileType type, Image* background, const std::string& art)
{
    Node face = faces.Child(name);
    face.Place(Kit::Place::Centre, kTileSize);
    auto* view = face.object()->AddComponent<View>();
    view->SetTileType(type);
    // The background belongs to the tile and is shared by several faces; the view only gets a
    // pointer to it.
    view->SetBackground(background);
    // Raised by half its own height, so the picture's lower edge sits on the tile's centre and the
    // lower half is left to the name.
    Picture(face, "Picture", art, {260, 260}, {0, 130});
    view->SetNameLabel(NameLabel(face, kTileSize));
}

// A face that is all picture, with a margin of 40 units on each side: 620 becomes 540. It has no
// name label. The size should belong to the background passed in, so a wide face takes both the
// wide image and kWideTileSize.
template <class View>
View* PictureFace(Node& faces, const char* name, ETileType type, Image* background, const std::string& art,
                  Vec2 size)
{
    Node face = faces.Child(name);
    face.Place(Kit::Place::Centre, size);
    auto* view = face.object()->AddComponent<View>();
    view->SetTileType(type);
    view->SetBackground(background);
    Picture(face, "Picture", art, {size.x - 80, size.y - 80});
    return view;
}

// Builds both kinds of tile. The faces are all created up front, each view carrying its tile type
// and the background it needs, and start hidden. Of the parts, buildingBackground is set only for
// the strip's tiles and notificationParent only for notification tiles.
void BuildTile(GameObject& root, bool notifications)
{
    Node tile = Node::Of(root);
    tile.Size(kTileSize);
    auto* component = root.AddComponent<LandoraTile>();
    LandoraTile::Parts parts;

    // The strip's tiles carry their building above them; a notification
    // tile is the tile alone.
    if (!notifications)
    {
        Node building = tile.Child("Building");
        // The pivot is at the building's foot, which is placed 620 / 2 - 10 = 300 units above the
        // tile's centre. The tile's top edge is at 310, so the building overlaps it by 10 units.
        building.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Pivot({0.5f, 0}).Offset({0, kTileSize.y / 2 - 10});
        building.Size({300, 420});
        parts.buildingBackground = building.GetOrAdd<Image>();
        parts.buildingBackground->SetRaycastTarget(false);
    }

    // Both backgrounds have to exist before the faces, since each view is given one of them. The
    // wide one starts hidden.
    parts.tileBackground = Picture(tile, "Background", "UI/Board/Tile", kTileSize);
    parts.tileLargeBackground = Picture(tile, "LargeBackground", "UI/Board/TileWide", kWideTileSize);
    parts.tileLargeBackground->gameObject()->SetActive(false);
    // Picture() turned the fixed proportions on; a background has to fill its exact size instead.
    parts.tileBackground->SetPreserveAspect(false);
    parts.tileLargeBackground->SetPreserveAspect(false);
    Image* normal = parts.tileBackground;
    Image* wide = parts.tileLargeBackground;

    Node faces = tile.Child("Faces");
    faces.Place(Kit::Place::Centre, kTileSize);
    PictureFace<GoTileView>(faces, "GoTileView", ETileType::Go, wide, "UI/Board/Faces/Go", kWideTileSize);
    {
        // Built by hand rather than through NamedFace, because this view takes its colour bar and
        // its name together in SetParts.
        Node face = faces.Child("PropertyTileView");
        face.Place(Kit::Place::Centre, kTileSize);
        auto* view = face.object()->AddComponent<PropertyTileView>();
        view->SetTileType(ETileType::Property);
        view->SetBackground(normal);
        Node bar = face.Child("Colour");
        // 36 units narrower than the tile and 18 down from the top, which leaves the same margin
        // of 18 at the left, the right and the top.
        bar.Place(Kit::Place::Top, {kTileSize.x - 36, kColourBarHeight}, {0, -18})
            .Sprite("UI/Board/Faces/ColourBar");
        Picture(face, "House", "UI/Board/Faces/House", {170, 136}, {0, 90});
        Text* name = face.Child("Name")
                         .Place(Kit::Place::Bottom, {kTileSize.x - 40, kNameHeight}, {0, 24})
                         .Literal("", Theme::Type::Title)
                         .Wrap(false)
                         .BestFit()
                         .label();
        view->SetParts(bar.image(), name);
    }
    NamedFace<CommunityTileView>(faces, "CommunityTileView", ETileType::CommunityChest, normal,
                                 "UI/Board/Faces/CommunityChest");
    NamedFace<IncomeTaxTileView>(faces, "IncomeTaxTileView", ETileType::Tax, normal,
                                 "UI/Board/Faces/IncomeTax");
    NamedFace<StationsTileView>(faces, "StationsTileView", ETileType::Station, normal,
                                "UI/Board/Faces/Station");
    NamedFace<ChanceTileView>(faces, "ChanceTileView", ETileType::Chance, normal, "UI/Board/Faces/Chance");
    {
        Node face = faces.Child("UtilitiesTileView");
        face.Place(Kit::Place::Centre, kTileSize);
        auto* view = face.object()->AddComponent<UtilitiesTileView>();
        view->SetTileType(ETileType::Utility);
        view->SetBackground(normal);
        // The two pictures lie on the same spot. The view gets both objects because one face
        // serves both utility squares, and only one picture suits each.
        Image* electrical = Picture(face, "Electrical", "UI/Board/Faces/Electrical", {260, 260}, {0, 130});
        Image* water = Picture(face, "Water", "UI/Board/Faces/Water", {260, 260}, {0, 130});
        view->SetArt(electrical->gameObject(), water->gameObject());
        view->SetNameLabel(NameLabel(face, kTileSize));
    }
    PictureFace<FreeParkView>(faces, "FreeParkView", ETileType::FreeParking, wide,
                              "UI/Board/Faces/FreeParking", kWideTileSize);
    PictureFace<JailView>(faces, "JailView", ETileType::VisitingJail, wide, "UI/Board/Faces/Jail",
                          kWideTileSize);
    PictureFace<GoToJailView>(faces, "GoToJailView", ETileType::GoToJail, wide, "UI/Board/Faces/GoToJail",
                              kWideTileSize);
    NamedFace<SuperTaxTileView>(faces, "SuperTaxTileView", ETileType::SuperTax, normal,
                                "UI/Board/Faces/SuperTax");
    {
        Node face = faces.Child("PopupTileView");
        face.Place(Kit::Place::Centre, kTileSize);
        auto* view = face.object()->AddComponent<PopupTileView>();
        view->SetTileType(ETileType::Popup);
        view->SetBackground(normal);
        // The heading is a fixed localised term, so this face has no name label to fill.
        face.Child("Header")
            .Place(Kit::Place::Top, {kTileSize.x - 50, 110}, {0, -30})
            .Term("Board/Text/Surprise", Theme::Type::Heading)
            .BestFit();
        // Two pictures 150 wide, moved 75 to either side, meet exactly at the tile's centre line.
        Picture(face, "GoodLandora", "UI/Board/Faces/PopupGood", {150, 150}, {-75, -50});
        Picture(face, "BadLandora", "UI/Board/Faces/PopupBad", {150, 150}, {75, -50});
    }
    // Has to follow the last face: one added after this loop would start out visible.
    for (const auto& child : faces.object()->children())
        child->SetActive(false);

    // Outcomes is a sibling of Faces, so the loop above does not touch it and its children keep
    // the state BuildOutcomeFaces gave them.
    Node outcomes = tile.Child("Outcomes");
    outcomes.Place(Kit::Place::Centre, kTileSize);
    BuildOutcomeFaces(outcomes);
    parts.outcomeParent = outcomes.object();
    if (notifications)
    {
        Node shown = tile.Child("Notifications");
        shown.Place(Kit::Place::Centre, kTileSize);
        BuildOutcomeNotifications(shown);
        parts.notificationParent = shown.object();
    }
    component->SetParts(parts);
}

// The regional board of the gallery's language, so each language shows its
// own names.
std::string SampleBoard()
{
    const std::string code = Localisation::CurrentLanguageCode();
    // Only the language part counts, so "fr-CA" is sampled with the French board. A code without a
    // case below, an empty one included, falls through to the American board.
    const std::string lang = code.substr(0, 2);
    if (lang == "fr")
        return "RegionalBoard.France";
    if (lang == "de")
        return "RegionalBoard.Germany";
    if (lang == "it")
        return "RegionalBoard.Italy";
    if (lang == "es")
        return "RegionalBoard.Spain";
    return "RegionalBoard.America";
}

// Read from the resources on the first call and kept for the rest of the run. If the file does not
// load, the result is a default configuration. The object is shared by the samples, so whoever
// wants to change it works on a copy.
const LandoraBoardConfig& SampleConfig()
{
    static const LandoraBoardConfig s_Config = []
    {
        auto json = Resources::LoadJson("LandoraBoardConfig/OfflineLandoraBoardConfig");
        return json ? LandoraBoardConfig::FromJson(*json) : LandoraBoardConfig{};
    }();
    return s_Config;
}

// Tile i of the offline ring under the gallery language's regional name.
void FillTile(GameObject& root, std::size_t index)
{
    const LandoraBoardConfig& config = SampleConfig();
    auto* tile = root.GetComponent<LandoraTile>();
    // A root without the component, or an index past the end of the ring, leaves the tile as it
    // was built.
    if (!tile || index >= config.Tiles.size())
        return;
    // A copy, because the name is replaced below and the shared sample configuration must stay as
    // loaded.
    LandoraBoardConfig::TileConfig t = config.Tiles[index];
    const BoardTileDefinitions defs = RegionalBoardManager::GetTileDefinitions(SampleBoard());
    // If the regional board defines fewer squares, the tile keeps the property card from the
    // configuration.
    if (index < defs.m_BoardTiles.size())
        t.PropertyCard = LandoraBoard::TileName(defs.m_BoardTiles[index].m_Name);
    tile->Init(&t);
}

std::vector<Kit::TemplateSample> TileSamples()
{
    // One ring square per face (and both utility pictures), then the popup tile.
    const std::pair<const char*, std::size_t> squares[] = {
        {"go", 0},          {"property", 1},  {"community", 2},   {"tax", 4},           {"station", 5},
        {"chance", 7},      {"jail", 10},     {"electrical", 12}, {"free-parking", 20}, {"water", 28},
        {"go-to-jail", 30}, {"super-tax", 38}};
    std::vector<Kit::TemplateSample> samples;
    // The lambda takes its own copy of the index, because it runs long after this loop has ended.
    for (const auto& [name, index] : squares)
        samples.push_back({name, [i = index](GameObject& root) { FillTile(root, i); }});
    // This tile is not taken from the ring, so its configuration is put together by hand.
    samples.push_back({"popup", [](GameObject& root)
                       {
                           LandoraBoardConfig::TileConfig t;
                           t.Id = "41";
                           t.Type = "Popup";
                           if (auto* tile = root.GetComponent<LandoraTile>())
                               tile->Init(&t);
                       }});
    return samples;
}

void BuildNotificationTile(GameObject& root)
{
    BuildTile(root, true);
}

// Lays out the screen beneath ScreenContent and wires it up. The labels that change during play
// start empty or at zero; the jail pictures, the debug labels and the white cover start hidden.
// The component is added first because the header's buttons are bound to it further down.
void BuildScreen(GameObject& root)
{
    Node screen = Node::Of(root);
    screen.Fill();
    auto* component = root.AddComponent<LandoraBoardScreen>();
    LandoraBoardScreen::Parts parts;
    Node panel = screen.Child("ScreenContent");
    panel.Fill().Sprite("UI/Board/Sky");
    panel.object()->AddComponent<LandoraBackground>();
    component->SetPanel(panel.object());

    parts.cloud1 = panel.Child("Cloud1")
                       .Place(Kit::Place::TopLeft, {380, 170}, {120, -330})
                       .Sprite("UI/Board/Cloud1")
                       .object();
    parts.cloud2 = panel.Child("Cloud2")
                       .Place(Kit::Place::TopLeft, {300, 140}, {560, -520})
                       .Sprite("UI/Board/Cloud2")
                       .object();
    parts.balloon = panel.Child("Balloon")
                        .Place(Kit::Place::Left, {170, 240}, {160, 430})
                        .Sprite("UI/Board/Balloon")
                        .object();

    Node backdrop = panel.Child("BuildingsBackground");
    backdrop.Place(Kit::Place::Centre, {1080, 460}, {0, 90});
    // A RawImage takes a texture rather than a sprite, so the sprite is loaded only for its
    // texture. If it is not found, the image stays in place without one.
    parts.buildingsBackground = backdrop.GetOrAdd<RawImage>();
    if (auto sprite = Sprites::Load("UI/Board/Backdrop"))
        parts.buildingsBackground->SetTexture(sprite->texture());
    parts.buildingsBackground->SetRaycastTarget(false);

    panel.Child("Ground").Strip(Kit::Edge::Bottom, 860).Sprite("UI/Board/Ground");

    Node boardNode = panel.Child("Board");
    boardNode.Place(Kit::Place::Centre, {1080, 600}, {0, -250});
    // The board is a component of its own on this node. It gets its own Parts, separate from the
    // screen's, which only hold a pointer to it.
    auto* board = boardNode.object()->AddComponent<LandoraBoard>();
    parts.board = board;
    LandoraBoard::Parts boardParts;
    // A parent of zero size is purely an origin: whatever is placed inside it counts from that
    // point.
    boardParts.buildingsParent = boardNode.Child("Buildings").Place(Kit::Place::Centre, {0, 0}).object();
    Node tiles = boardNode.Child("Tiles");
    tiles.Place(Kit::Place::Centre, {0, 0});
    boardParts.tilesParent = tiles.object();
    // Has no picture; only its place matters, 380 units to the right of the board's centre.
    boardParts.baseTileLocator =
        boardNode.Child("BaseTileLocator").Place(Kit::Place::Centre, {10, 10}, {380, 0}).object();
    // Sits under Tiles, so it follows when that node moves. The token and its shadow share it as
    // their parent, so moving it carries both.
    Node tokenParent = tiles.Child("TokenParent");
    tokenParent.Place(Kit::Place::Centre, {0, 0});
    boardParts.tokenParent = tokenParent.object();
    Node shadow = tokenParent.Child("Shadow");
    shadow.Place(Kit::Place::Centre, {150, 56}).Sprite("UI/Board/TokenShadow");
    Node token = tokenParent.Child("Token");
    // The pivot lies 15% up the token, 28.5 of its 190 units, so the token is placed and scaled
    // around a point near its foot rather than its middle.
    token.Place(Kit::Place::Centre, {190, 190})
        .Pivot({0.5f, 0.15f})
        .Sprite(std::string(Art::DefaultToken))
        .PreserveAspect();
    boardParts.shadow = shadow.image();
    boardParts.token = token.image();
    Node jail = boardNode.Child("Jail");
    jail.Place(Kit::Place::Centre, {300, 360}, {215, 60});
    Node rays = jail.Child("JailRays");
    rays.Place(Kit::Place::Centre, {560, 560}).Sprite(std::string(Art::Rays));
    Node grid = jail.Child("JailGrid");
    grid.Place(Kit::Place::Centre, {300, 360}).Sprite("UI/Board/JailGrid");
    boardParts.jailRays = rays.image();
    boardParts.jailGrid = grid.image();
    // Switched off one by one, not through the Jail node, so each has to be switched on again by
    // itself.
    rays.Active(false);
    grid.Active(false);
    for (Image* image : {boardParts.shadow, boardParts.token, boardParts.jailRays, boardParts.jailGrid})
        image->SetRaycastTarget(false);
    board->SetParts(boardParts);

    parts.moveCounter = panel.Child("MoveCounter")
                            .Place(Kit::Place::Centre, {220, 130}, {240, 10})
                            .Literal("", Theme::Type::Title)
                            .label();

    Node counter = panel.Child("RollCounter");
    counter.Place(Kit::Place::Bottom, {560, 200}, {0, 70}).Card();
    parts.diceRollCounterParent = counter.object();
    counter.Child("Dice").Place(Kit::Place::Left, {150, 150}, {40, 0}).Icon("Dice");
    // "x0" is only a starting text; the screen sample below replaces it through the parts.
    parts.rollCounter = counter.Child("Count")
                            .Place(Kit::Place::Left, {300, 110}, {220, 30})
                            .Literal("x0", Theme::Type::Title, TextAnchor::MiddleLeft)
                            .BestFit()
                            .label();
    counter.Child("Caption")
        .Place(Kit::Place::Left, {320, 60}, {220, -55})
        .Term("Board/Text/Rolls", Theme::Type::Caption, TextAnchor::MiddleLeft)
        .BestFit();

    Node diceParent = panel.Child("DiceParent");
    diceParent.Place(Kit::Place::Bottom, {600, 250}, {0, 290});
    parts.diceParent = diceParent.object();
    parts.diceRollManager = BuildDice(diceParent, {1080, 840});

    Node debug = panel.Child("DebugLabels");
    debug.Place(Kit::Place::TopLeft, {420, 140}, {230, -300});
    parts.jailLabel = debug.Child("Jail")
                          .Place(Kit::Place::Top, {420, 60})
                          .Literal("", Theme::Type::Caption, TextAnchor::MiddleLeft)
                          .label();
    parts.doublesLabel = debug.Child("Doubles")
                             .Place(Kit::Place::Bottom, {420, 60})
                             .Literal("", Theme::Type::Caption, TextAnchor::MiddleLeft)
                             .label();
    // Hiding the parent hides both labels at once, and the parts keep the parent so that one call
    // can bring them back.
    debug.Active(false);
    parts.debugLabels = debug.object();

    parts.notificationParent =
        panel.Child("Notifications").Place(Kit::Place::Centre, {640, 640}, {0, 330}).object();

    parts.doublesView = BuildDoublesView(panel);

    // The two buttons mirror each other, with an inset of L from the left and -L from the right,
    // and call methods of the component on the root.
    Node header = panel.Child("Header");
    header.Strip(Kit::Edge::Top, 200);
    header.Child("Back")
        .Place(Kit::Place::Left, Theme::Size::IconButton, {Theme::Space::L, 0})
        .Icon("Back")
        .OnTap(Kit::Call(component, &LandoraBoardScreen::OnClickBack));
    header.Child("Title")
        .Place(Kit::Place::Centre, {560, 130})
        .Term("Board/Text/Title", Theme::Type::Title)
        .BestFit();
    header.Child("Info")
        .Place(Kit::Place::Right, Theme::Size::IconButton, {-Theme::Space::L, 0})
        .Icon("Help")
        .OnTap(Kit::Call(component, &LandoraBoardScreen::ShowBoardInfo));

    Node cover = panel.Child("WhiteCover");
    cover.Fill().Sprite("UI/Board/Cover");
    // The cover fills the whole panel, so it would swallow the taps for everything beneath it if
    // it were a raycast target.
    if (Image* image = cover.image())
        image->SetRaycastTarget(false);
    cover.Active(false);
    parts.whiteBackground = cover.object();

    component->SetParts(parts);
}

// The screen with the strip of the offline ring, the token on Go.
void FillScreen(GameObject& root)
{
    auto* screen = root.GetComponent<LandoraBoardScreen>();
    if (!screen || !screen->board())
        return;
    // Static because the board is given a pointer to it, which has to stay valid after this
    // function returns. It is assigned afresh from the sample each time the screen is filled.
    static LandoraBoardConfig s_Config;
    s_Config = SampleConfig();
    // The regional board is chosen before the ring is set up, so its names are known by then.
    screen->board()->SetRegionalBoard(SampleBoard());
    screen->board()->InitializeWithConfig(&s_Config);
    screen->UpdateBoardPos(0);
    if (Text* count = screen->parts().rollCounter)
        count->SetText("x3");
}
} // namespace

// Only the descriptions and functions are handed over here. TileSamples() runs at once but just
// creates lambdas; the configuration and the language are read when a sample is filled.
void Register(Engine& engine)
{
    RegisterDiceTemplates(engine);
    RegisterPopupTemplates(engine);
    RegisterPickerTemplates(engine);
    Kit::RegisterTemplate(engine, {"LandoraTile", Kit::TemplateKind::Widget, {700, 1480}, TileSamples()},
                          [](GameObject& root) { BuildTile(root, false); });
    Kit::RegisterTemplate(engine,
                          {LandoraBoardScreen::kNotificationTemplate,
                           Kit::TemplateKind::Widget,
                           {1080, 1500},
                           NotificationSamples(
                               [](std::size_t i)
                               {
                                   // Looked up on each call, so the name follows the language of
                                   // the moment. An index beyond the board's squares gives an
                                   // empty name.
                                   const BoardTileDefinitions defs =
                                       RegionalBoardManager::GetTileDefinitions(SampleBoard());
                                   return i < defs.m_BoardTiles.size()
                                              ? LandoraBoard::TileName(defs.m_BoardTiles[i].m_Name)
                                              : std::string();
                               })},
                          BuildNotificationTile);
    Kit::RegisterTemplate(engine,
                          {LandoraBoardScreen::kTemplate,
                           Kit::TemplateKind::Screen,
                           {1080, 1920},
                           {{"strip", FillScreen},
                            {"dice",
                             [](GameObject& root)
                             {
                                 // Starts from the finished strip, so the dice appear over a
                                 // filled board.
                                 FillScreen(root);
                                 auto* screen = root.GetComponent<LandoraBoardScreen>();
                                 if (auto* dice = screen ? screen->parts().diceRollManager : nullptr)
                                 {
                                     // The faces are chosen before the dice become visible.
                                     dice->DiceControllerParent()->SetDesiredDiceFaces({5, 2});
                                     dice->SetVisible(true);
                                 }
                             }}}},
                          BuildScreen);
}

} // namespace Sudoku::BoardTemplates
