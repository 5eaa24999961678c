/*
 * Builds and registers the templates of three board popups: the level-up celebration, the jail
 * choice and the daily dice claim. Each builder lays out the nodes, adds the popup component,
 * hands it the pieces it works with and sets its popup type. The pose functions serve the samples:
 * they run the real popup's Init and then overwrite positions, scales and alphas, so that it
 * stands finished. The jail and daily popups share a scrim and a framed panel, while level-up
 * fills the screen under a mask.
 */
#include "board/ui/PopupTemplates.h"

#include "board/ui/JailPopups.h"
#include "board/ui/LevelUpPopup.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Sprite.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"

namespace Sudoku::BoardTemplates
{

using namespace Platform;
using Kit::Node;

namespace
{
// The style comes in by value, so the theme's shared text style keeps its own size and colour.
Theme::TextStyle OnDark(Theme::TextStyle style, int size)
{
    style.size = size;
    style.colour = Theme::Palette::TextOnDark;
    return style;
}

// Returns the node so that callers can hang more on it, such as the hotel's CanvasGroup or the
// badge's text. Raycasts are off, so a decoration can't take a tap.
Node Picture(Node parent, std::string name, const std::string& sprite, Vec2 size, Vec2 offset = {})
{
    Node n = parent.Child(std::move(name));
    n.Place(Kit::Place::Centre, size, offset).Sprite(sprite).PreserveAspect();
    if (Image* image = n.image())
        image->SetRaycastTarget(false);
    return n;
}

Node Panel(Node& root, Vec2 size)
{
    root.Fill();
    root.Child("Scrim").Fill().Block(Theme::Palette::Scrim);
    Node panel = root.Child("Panel");
    panel.Place(Kit::Place::Centre, size).PopupFrame();
    // Slicing stretches the frame's middle and keeps its corners, so one sprite suits panels 1240
    // and 1000 high.
    if (Image* image = panel.image())
        image->SetType(Image::Type::Sliced);
    return panel;
}

// ---- level up ----

void BuildLevelUpPopup(GameObject& root)
{
    Node screen = Node::Of(root);
    screen.Fill();
    auto* popup = root.AddComponent<LevelUpPopup>();
    LevelUpPopup::Parts parts;
    Node mask = screen.Child("Mask");
    mask.Fill();
    mask.GetOrAdd<RectMask2D>();
    parts.mask = mask.rect();
    Node content = mask.Child("Content");
    content.Fill();
    parts.contentParent = content.object();
    Node background = content.Child("Background");
    background.Fill();
    parts.background = background.GetOrAdd<RawImage>();
    if (auto sprite = Sprites::Load("UI/Board/Popups/LevelUpPattern"))
        parts.background->SetTexture(sprite->texture());
    // The UV range covers the texture twice across and three times up, so on a 1080 by 1920 screen
    // one repeat spans 540 by 640.
    parts.background->SetUVRect({0, 0, 2, 3});
    parts.background->SetRaycastTarget(false);
    Node title = content.Child("Title");
    title.Place(Kit::Place::Top, {960, 160}, {0, -260})
        .Term("Board/LevelUp/Title", OnDark(Theme::Type::Title, 110))
        .BestFit();
    parts.levelUpLbl = title.object();
    Node hotel = Picture(content, "Hotel", "UI/Board/Popups/Hotel", {440, 520}, {-60, 260});
    parts.hotel = hotel.GetOrAdd<CanvasGroup>();
    // The badge starts at x 50 and the hotel reaches x 160, so the badge overlaps the hotel's
    // upper right.
    Node level = Picture(content, "Level", "UI/Board/Outcomes/LevelBadge", {300, 300}, {200, 420});
    parts.levelTxt = level.Child("Text").Fill(60).Literal("", Theme::Type::Title).BestFit().label();
    Node reward = content.Child("Reward");
    reward.Place(Kit::Place::Centre, {900, 110}, {0, -110})
        .Term("Board/LevelUp/Reward", OnDark(Theme::Type::Heading, 64))
        .BestFit();
    parts.rewardLbl = reward.object();
    // Rays and dice share the centre (0, -480) but stay separate nodes, so that each can be scaled
    // on its own.
    Node rays = Picture(content, "Rays", std::string(Art::Rays), {820, 820}, {0, -480});
    parts.glowParent = rays.rect();
    Node dice = content.Child("Dice");
    dice.Place(Kit::Place::Centre, {600, 260}, {0, -480});
    // In the 600 wide box the picture spans -280 to 20 and the count 40 to 300, which leaves a gap
    // of 20.
    Picture(dice, "Picture", "UI/Board/Outcomes/DiceGroup", {300, 220}, {-130, 0});
    parts.numDiceRolls = dice.Child("Rolls")
                             .Place(Kit::Place::Right, {260, 200}, {0, 0})
                             .Literal("", OnDark(Theme::Type::Title, 120), TextAnchor::MiddleLeft)
                             .BestFit()
                             .label();
    parts.diceParent = dice.rect();
    // The visible tree hangs under Mask, so a freshly built popup shows nothing until Mask is
    // switched on.
    mask.Active(false);
    popup->SetParts(parts);
    popup->SetPopupType(BasePopup::PopupType::LEVEL_UP);
}

void PoseLevelUp(GameObject& root)
{
    auto* popup = root.GetComponent<LevelUpPopup>();
    if (!popup)
        return;
    popup->Init();
    popup->TriggerManualLevelUp(7, 2, {});
    // Still: the cover in place and everything shown.
    const LevelUpPopup::Parts& p = popup->parts();
    // Cancelling comes before the positions are written, because a tween still running would move
    // these objects away again.
    for (GameObject* g : {root.FindChild("Mask"), p.contentParent})
        if (g)
            Tween::Cancel(g);
    Tween::Cancel(&root);
    p.mask->transform()->SetLocalPosition({0, 0, 0});
    p.contentParent->transform()->SetLocalPosition({0, 0, 0});
    for (GameObject* g : {p.levelTxt->gameObject(), p.levelUpLbl, p.rewardLbl})
        g->SetActive(true);
    p.hotel->SetAlpha(1);
    for (RectTransform* rt : {p.glowParent, p.diceParent})
    {
        Tween::Cancel(rt->gameObject());
        rt->transform()->SetLocalScale({1, 1, 1});
    }
    // The background's tween is stopped without a reset, so the pattern rests wherever it had got
    // to.
    Tween::Cancel(p.background->gameObject());
}

// ---- jail ----

Node OptionButton(Node& column, const char* name, float y, Theme::ButtonColour colour, const char* term,
                  GameObject** overlay)
{
    Node button = column.Child(name);
    button.Place(Kit::Place::Top, {720, 150}, {0, y}).ColourButton(colour, term);
    // The overlay is an optional out parameter. Given an address, the button gets a hidden locked
    // look whose object is handed back for the popup to switch; null leaves it out.
    if (overlay)
    {
        Node o = button.Child("Overlay");
        o.Fill().Sprite("UI/Board/Popups/Overlay");
        if (Image* image = o.image())
        {
            image->SetType(Image::Type::Sliced);
            // The overlay covers the whole button and would otherwise be hit in its place.
            image->SetRaycastTarget(false);
        }
        o.Child("Lock").Place(Kit::Place::Right, {90, 90}, {-30, 0}).Icon("Lock");
        o.Active(false);
        *overlay = o.object();
    }
    return button;
}

void BuildJailPopup(GameObject& root)
{
    Node screen = Node::Of(root);
    Node panel = Panel(screen, {900, 1240});
    auto* popup = root.AddComponent<InLandoraBoardJailPopup>();
    InLandoraBoardJailPopup::Parts parts;
    Node window = panel.Child("Mascot");
    window.Place(Kit::Place::Top, {400, 300}, {0, -30});
    // The mask crops the figure to the 400 by 300 window, so it can be moved out of the window
    // without showing over the panel.
    window.GetOrAdd<RectMask2D>();
    Node figure = window.Child("Figure");
    figure.Place(Kit::Place::Centre, {300, 300}).Sprite(Art::MascotPath("Think")).PreserveAspect();
    parts.mrL = figure.rect();
    parts.titleObj = panel.Child("Title")
                         .Place(Kit::Place::Top, {800, 110}, {0, -340})
                         .Term("Board/Jail/Title", Theme::Type::Title)
                         .BestFit()
                         .label();
    parts.subTextObj = panel.Child("Text")
                           .Place(Kit::Place::Top, {800, 170}, {0, -460})
                           .Term("Board/Jail/Text", Theme::Type::Body)
                           .Wrap()
                           .label();
    Node column = panel.Child("Buttons");
    // Three buttons of 150 in steps of 180 end at 360 + 150 = 510, inside the 520 column. The
    // column starts 1240 - 50 - 520 = 670 below the panel's top, clear of the text, which ends at
    // 630.
    column.Place(Kit::Place::Bottom, {760, 520}, {0, 50});
    parts.bailWithHousesButton = OptionButton(column, "BailWithHouses", 0, Theme::ButtonColour::Yellow,
                                              "Board/Jail/PayHouses", &parts.bailHousesOverlay)
                                     .Get<Button>();
    parts.bailWithDiceRollButton = OptionButton(column, "BailWithDiceRoll", -180, Theme::ButtonColour::Blue,
                                                "Board/Jail/PayRoll", &parts.bailDiceOverlay)
                                       .Get<Button>();
    parts.confirmButton =
        OptionButton(column, "Confirm", -360, Theme::ButtonColour::Black, "Board/Jail/Wait", nullptr)
            .Get<Button>();
    popup->SetParts(parts);
    popup->SetPopupType(BasePopup::PopupType::IN_LANDORA_BOARD_JAIL);
}

void PoseJail(GameObject& root, bool houses, bool roll)
{
    auto* popup = root.GetComponent<InLandoraBoardJailPopup>();
    if (!popup)
        return;
    // Init runs before the resets below, so that they have the last word on scale, position and
    // alpha.
    popup->Init(houses, roll);
    // As it stands once it came in.
    const InLandoraBoardJailPopup::Parts& p = popup->parts();
    for (Button* b : {p.confirmButton, p.bailWithHousesButton, p.bailWithDiceRollButton})
        b->transform()->SetLocalScale({1, 1, 1});
    p.mrL->SetAnchoredPosition({0, 0});
    for (Text* t : {p.titleObj, p.subTextObj})
    {
        // Changes the alpha alone, so that the text keeps its theme colour.
        Color c = t->color();
        c.a = 1;
        t->SetColor(c);
    }
}

// ---- the daily roll ----

void BuildDailyDicePopup(GameObject& root)
{
    Node screen = Node::Of(root);
    Node panel = Panel(screen, {900, 1000});
    auto* popup = root.AddComponent<DailyDiceRollClaimPopup>();
    panel.Child("Title")
        .Place(Kit::Place::Top, {800, 110}, {0, -60})
        .Term("Board/DailyDice/Title", Theme::Type::Title)
        .BestFit();
    Node rays = Picture(panel, "Rays", std::string(Art::Rays), {520, 520}, {0, 90});
    (void)rays;
    // The dice share the rays' centre and are 140 narrower, so the rays show 70 past either side.
    Picture(panel, "Dice", "UI/Board/Outcomes/DiceGroup", {380, 280}, {0, 90});
    panel.Child("Text")
        .Place(Kit::Place::Bottom, {800, 170}, {0, 230})
        .Term("Board/DailyDice/Text", Theme::Type::Body)
        .Wrap();
    Node confirm = panel.Child("Confirm");
    // The button spans 60 to 210 above the panel's bottom, and the text box begins at 230.
    confirm.Place(Kit::Place::Bottom, {620, 150}, {0, 60})
        .ColourButton(Theme::ButtonColour::Red, "Board/DailyDice/Collect");
    popup->SetConfirmButton(confirm.Get<Button>());
    popup->SetPopupType(BasePopup::PopupType::DAILY_DICE_ROLL_COLLECT);
}
} // namespace

void RegisterPopupTemplates(Engine& engine)
{
    Kit::RegisterTemplate(
        engine, {LevelUpPopup::kTemplate, Kit::TemplateKind::Popup, {1080, 1920}, {{"level-7", PoseLevelUp}}},
        BuildLevelUpPopup);
    // A sample takes just the root object, so small lambdas bind the two flags, houses first and
    // then roll.
    Kit::RegisterTemplate(engine,
                          {InLandoraBoardJailPopup::kTemplate,
                           Kit::TemplateKind::Popup,
                           {1080, 1920},
                           {{"both", [](GameObject& r) { PoseJail(r, true, true); }},
                            {"roll-only", [](GameObject& r) { PoseJail(r, false, true); }},
                            {"no-option", [](GameObject& r) { PoseJail(r, false, false); }}}},
                          BuildJailPopup);
    // No size or samples are given here, so the defaults of the template description apply.
    Kit::RegisterTemplate(engine, {DailyDiceRollClaimPopup::kTemplate, Kit::TemplateKind::Popup},
                          BuildDailyDicePopup);
}

} // namespace Sudoku::BoardTemplates
