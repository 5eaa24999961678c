/*
 * Builds, in code, the node trees of the outcome views: small badges for a tile's face and large
 * notifications, plus posed samples for the gallery. Each builder follows one path: Member makes a
 * placed node with its view component and outcome type, the builder adds pictures and labels,
 * hands pointers to them to the view through its setters, and leaves the root inactive. The views
 * are later found by outcome type, also while inactive. The samples run on fixed progression data
 * and rules, which are set as the outcome services while a pose is filled and cleared afterwards.
 */
#include "board/ui/OutcomeTemplates.h"

#include "board/ui/LandoraTile.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "shell/kit/Art.h"

#include <memory>
#include <string>

namespace Sudoku::BoardTemplates
{

using namespace Platform;
using Kit::Node;

namespace
{
constexpr const char* kArt = "UI/Board/Outcomes/";

// Works on a copy of the theme's style, so the shared one keeps its own size and colour.
Theme::TextStyle Style(Theme::TextStyle style, int size, Color colour)
{
    style.size = size;
    style.colour = colour;
    return style;
}

// Adds a picture that keeps its proportions within the given size. It takes no raycasts, so
// decoration laid over a control does not swallow the taps meant for it.
Node Art(Node parent, std::string name, const std::string& sprite, Vec2 size, Vec2 offset = {},
         Kit::Place at = Kit::Place::Centre)
{
    Node n = parent.Child(std::move(name));
    n.Place(at, size, offset).Sprite(sprite).PreserveAspect();
    if (Image* image = n.image())
        image->SetRaycastTarget(false);
    return n;
}

// Makes the picture stretch to its rectangle with its borders unscaled. Keeping the aspect has to
// be off, or a long bar would be fitted to the proportions of its sprite.
Node Sliced(Node node)
{
    if (Image* image = node.image())
    {
        image->SetType(Image::Type::Sliced);
        image->SetPreserveAspect(false);
    }
    return node;
}

// Hands back the label so that a caller can recolour it, as HeadingPill does for its light strip;
// the text starts in the colour for dark grounds.
Text* Heading(Node& parent, const char* term, Vec2 offset, float width = 900)
{
    return parent.Child("Title")
        .Place(Kit::Place::Centre, {width, 110}, offset)
        .Term(term, Style(Theme::Type::Title, 76, Theme::Palette::TextOnDark))
        .BestFit()
        .label();
}

// A heading on the board's yellow strip, under the tile.
void HeadingPill(Node& parent, const char* term)
{
    Node pill = parent.Child("TitleBackground");
    pill.Place(Kit::Place::Centre, {900, 160}, {0, -250}).Sprite("UI/Board/Doubles/Header");
    if (Image* image = pill.image())
        image->SetRaycastTarget(false);
    // The heading's 780 leaves 60 free at each end of the 900 wide strip, and best fit shrinks a
    // longer translation into it.
    Heading(pill, term, {0, 8}, 780)->SetColor(Theme::Palette::Text);
}

// The outcome type set here is what PoseNotification matches a view by, so a wrong type leaves the
// member unshown. The object owns the component; the returned pointer is just for wiring up the
// parts.
template <class View>
View* Member(Node& parent, const char* name, EOutcomeType type, Vec2 size, Vec2 offset = {})
{
    Node n = parent.Child(name);
    n.Place(Kit::Place::Centre, size, offset);
    auto* view = n.object()->AddComponent<View>();
    view->SetOutcomeType(type);
    return view;
}

// ---- faces ----

template <class View>
void Face(Node& outcomes, const char* name, EOutcomeType type, const std::string& badge, const char* icon,
          Color text)
{
    auto* view = Member<View>(outcomes, name, type, {240, 130}, {0, 335});
    Node face = Node::Of(*view->gameObject());
    Node backdrop = Art(face, "Background", std::string(kArt) + "ChanceBackdrop", {320, 320});
    // Starts hidden and goes to the view as a separate object, so that the badge can appear with
    // or without it; the chance pose shows it behind the reward.
    backdrop.Active(false);
    Art(face, "Badge", std::string(kArt) + badge, {240, 130});
    if (icon)
        face.Child("Icon").Place(Kit::Place::Left, {78, 78}, {22, 4}).Icon(icon);
    // Without an icon the amount takes over the free room: 200 wide at 20 from the right edge,
    // against 130 at 24 beside an icon.
    Text* amount = face.Child("Amount")
                       .Place(Kit::Place::Right, {icon ? 130.f : 200.f, 90}, {icon ? -24.f : -20.f, 4})
                       .Literal("", Style(Theme::Type::Title, 64, text))
                       .BestFit()
                       .label();
    view->SetParts(amount, backdrop.object());
    face.Active(false);
}

// ---- notifications ----

template <class View> View* HousesMember(Node& parent, const char* name, const char* title)
{
    // Winning and losing houses share this layout and the same outcome type; only the view class
    // and the title differ, so the sign of the amount has to tell them apart. Measured from the
    // root's centre, the title strip ends at -330 and the panel runs from -350 to -590, just
    // inside the root's lower edge at -600.
    auto* view = Member<View>(parent, name, EOutcomeType::Houses, {1000, 1200}, {0, -160});
    Node root = Node::Of(*view->gameObject());
    HeadingPill(root, title);
    Node houses = Art(root, "Houses", std::string(kArt) + "HousesGroup", {300, 220}, {0, 240});
    // One group on the picture, so the view can fade the houses apart from the title and the
    // panel.
    auto* group = houses.GetOrAdd<CanvasGroup>();
    Node panel = root.Child("Panel");
    panel.Place(Kit::Place::Centre, {960, 240}, {0, -470}).Card();
    Node level = Art(panel, "Level", std::string(kArt) + "LevelBadge", {180, 180}, {40, 0}, Kit::Place::Left);
    Text* levelText = level.Child("Text")
                          .Fill(30)
                          .Literal("", Style(Theme::Type::Title, 60, Theme::Palette::Text))
                          .BestFit()
                          .label();
    Text* experience = panel.Child("Experience")
                           .Place(Kit::Place::Right, {654, 70}, {-40, 46})
                           .Literal("", Theme::Type::Heading)
                           .BestFit()
                           .label();
    Node bar = Sliced(panel.Child("ExpBar")
                          .Place(Kit::Place::Right, {670, 64}, {-32, -44})
                          .Sprite(std::string(kArt) + "ExpBar"));
    Node fill = Sliced(bar.Child("Fill").Sprite(std::string(kArt) + "ExpBarFill"));
    // Anchors and pivot sit at the left middle, so a change of width grows the fill to the right
    // only. It starts empty, 8 in from the bar's left end, and its height of 44 leaves 10 above
    // and below in the 64 high bar.
    fill.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Offset({8, 0}).Size({0, 44});
    HousesNotification::Parts parts;
    parts.expBar = bar.rect();
    parts.expBarFill = fill.rect();
    parts.housesParent = group;
    parts.currentLevel = levelText;
    parts.experienceLabel = experience;
    view->SetParts(parts);
    root.Active(false);
    return view;
}

void DiceMember(Node& parent)
{
    auto* view = Member<ExtraDiceNotification>(parent, "ExtraDiceNotification", EOutcomeType::DiceRoll,
                                               {1000, 1200}, {0, -160});
    Node root = Node::Of(*view->gameObject());
    HeadingPill(root, "Board/Text/ExtraRolls");
    Node dice = root.Child("Dice");
    dice.Place(Kit::Place::Centre, {300, 220}, {0, 240});
    // The group sits on the parent of glow and picture, so one alpha fades both together.
    auto* group = dice.GetOrAdd<CanvasGroup>();
    Node glow = Art(dice, "Glow", std::string(kArt) + "Glow", {420, 420});
    Art(dice, "Picture", std::string(kArt) + "DiceGroup", {300, 220});
    Node panel = root.Child("Panel");
    panel.Place(Kit::Place::Centre, {600, 240}, {0, -470}).Card();
    // Two dice pictures exist: the large one above the title and this icon in the panel. The view
    // gets both rectangles as separate parts, and they must not be swapped.
    Node target = panel.Child("DiceIcon");
    target.Place(Kit::Place::Left, {160, 160}, {50, 0}).Icon("Dice");
    Node amount = panel.Child("Amount");
    // The text sits in a node of its own below this one, so the view can work on the amount's
    // rectangle and on its words separately.
    amount.Place(Kit::Place::Right, {320, 160}, {-50, 0});
    Text* text =
        amount.Child("Text").Fill().Literal("", Theme::Type::Title, TextAnchor::MiddleLeft).BestFit().label();
    ExtraDiceNotification::Parts parts;
    parts.diceAmount = text;
    parts.diceObjParent = dice.rect();
    parts.diceAmountParent = amount.rect();
    parts.diceNotifObj = target.rect();
    parts.diceGlow = glow.rect();
    parts.diceParent = group;
    view->SetParts(parts);
    root.Active(false);
}

// The banner of a multiplier: its picture, amount disc and name.
MultiplierNotification::Banner Banner(Node& root, const std::string& sprite, Image** picture, Text** name)
{
    // Fills in the part that both multiplier notifications share. The name label is always handed
    // back through the last argument; the picture only if the caller passes a place for it, as the
    // championship does to have it tinted.
    Node banner = root.Child("Banner");
    banner.Place(Kit::Place::Centre, {760, 220}, {0, 200});
    Node glow = Art(banner, "Glow", std::string(Art::Rays), {620, 620}, {0, 20});
    Node image = Art(banner, "Picture", sprite, {760, 220});
    if (picture)
        *picture = image.image();
    *name = banner.Child("Name")
                .Place(Kit::Place::Centre, {560, 90}, {0, 36})
                .Literal("", Style(Theme::Type::Heading, 56, Theme::Palette::Text))
                .BestFit()
                .label();
    // The disc hangs over the banner's lower edge: 190 high at -120 it reaches down to -215, while
    // the banner ends at -110.
    Node disc = Art(banner, "Disc", std::string(kArt) + "LevelBadge", {190, 190}, {0, -120});
    MultiplierNotification::Banner b;
    b.amount = disc.Child("Amount")
                   .Fill(34)
                   .Literal("", Style(Theme::Type::Title, 60, Theme::Palette::Text))
                   .BestFit()
                   .label();
    // The amount disc reads on top of the banner.
    disc.object()->transform()->SetParent(banner.object()->transform(), false);
    b.bannerParent = banner.rect();
    b.bannerGlow = glow.rect();
    // An empty node that only marks a place, 650 below the banner's own (200 against -450). It is
    // a sibling of the banner, not a child, so it stays put when the banner moves.
    Node pos = root.Child("BannerPos");
    pos.Place(Kit::Place::Centre, {760, 220}, {0, -450});
    b.bannerPos = pos.rect();
    return b;
}

void DailyMember(Node& parent)
{
    auto* view = Member<DailyMultiplierNotification>(parent, "DailyMultiplierNotification",
                                                     EOutcomeType::DailyMultiplier, {1000, 1200}, {0, -160});
    Node root = Node::Of(*view->gameObject());
    HeadingPill(root, "Board/Text/DailyMultiplier");
    Text* name = nullptr;
    // The station's name in white on the blue banner.
    view->SetBanner(Banner(root, std::string(kArt) + "DailyBanner", nullptr, &name));
    if (name)
        name->SetColor(Theme::Palette::TextOnDark);
    // Must come after the Banner call, which is what sets the name.
    view->SetStationName(name);
    root.Active(false);
}

void ChampionshipMember(Node& parent)
{
    auto* view = Member<ChampionshipMultiplierNotification>(parent, "ChampionshipMultiplierNotification",
                                                            EOutcomeType::ChampionshipMultiplier,
                                                            {1000, 1200}, {0, -160});
    Node root = Node::Of(*view->gameObject());
    HeadingPill(root, "Board/Text/ChampionshipMultiplier");
    Image* picture = nullptr;
    Text* name = nullptr;
    MultiplierNotification::Banner banner =
        Banner(root, std::string(kArt) + "ChampionshipBanner", &picture, &name);
    // The championship's colour tints the banner: its name in white.
    if (name)
        name->SetColor(Theme::Palette::TextOnDark);
    view->SetBanner(banner);
    Node info = root.Child("Info");
    info.Place(Kit::Place::Centre, {760, 200}, {0, -740}).Card();
    ChampionshipMultiplierNotification::Parts parts;
    parts.championshipName = name;
    parts.champColor = picture;
    parts.dificulty = info.Child("Difficulty")
                          .Place(Kit::Place::Left, {300, 80}, {40, 0})
                          .Literal("", Theme::Type::Heading, TextAnchor::MiddleLeft)
                          .BestFit()
                          .label();
    // Builds one hint with its icon and two state pictures, and writes these to the references
    // given. On and off lie at exactly the same place, so the view has to keep just one of them
    // active.
    auto hint = [&info](const char* name, const char* icon, float x, GameObject*& on, GameObject*& off)
    {
        Node h = info.Child(name);
        h.Place(Kit::Place::Right, {170, 120}, {x, 0});
        h.Child("Icon").Place(Kit::Place::Left, {100, 100}).Icon(icon);
        on = Art(h, "On", std::string(kArt) + "HintOn", {64, 64}, {0, -30}, Kit::Place::Right).object();
        off = Art(h, "Off", std::string(kArt) + "HintOff", {64, 64}, {0, -30}, Kit::Place::Right).object();
    };
    // The offsets are 180 apart and a hint is 170 wide, which leaves a gap of 10 between the two.
    hint("AutoNotes", "Notes", -220, parts.autonotesOn, parts.autonotesOff);
    hint("SecondChance", "Redo", -40, parts.secondChanceOn, parts.secondChanceOff);
    view->SetParts(parts);
    root.Active(false);
}

// Avatars and tokens share this card. The type picks the default picture and decides about the
// glow: an avatar's view gets it as a part, a token's gets null and the glow is switched off.
template <class View> void UnlockMember(Node& parent, const char* name, EOutcomeType type, const char* title)
{
    const bool avatar = type == EOutcomeType::Avatar;
    auto* view = Member<View>(parent, name, type, {820, 960}, {0, -50});
    Node root = Node::Of(*view->gameObject());
    auto* notification = root.GetOrAdd<CanvasGroup>();
    Node card = root.Child("Card");
    card.Fill();
    card.GetOrAdd<CanvasGroup>();
    Node backdrop = Sliced(card.Child("Backdrop").Fill().Sprite(std::string(kArt) + "UnlockBackdrop"));
    // Comes after Fill, which sets the rectangle that this shifts 50 down. The title is a child of
    // the backdrop and moves along.
    backdrop.Offset({0, -50});
    Heading(backdrop, title, {0, 340}, 700)->SetColor(Theme::Palette::Text);
    Node item = card.Child("Item");
    item.Place(Kit::Place::Centre, {400, 400}, {0, 20});
    Node glow = Art(item, "Glow", std::string(kArt) + "Glow", {560, 560});
    Art(item, "Frame", std::string(kArt) + "ItemFrame", {400, 400});
    // Created after the glow and the frame so that it is drawn over both. The default art stands
    // here until the view sets the picture of the actual item.
    Node picture = Art(item, "Picture",
                       avatar ? std::string(Art::DefaultAvatar) : std::string(Art::DefaultToken), {280, 280});
    Node mascot = Art(card, "Mascot", Art::MascotPath("Happy"), {300, 300}, {-250, 40}, Kit::Place::Bottom);
    UnlockNotification::Parts parts;
    parts.notificationParent = notification;
    parts.image = picture.image();
    parts.glow = avatar ? glow.image() : nullptr;
    if (!avatar)
        glow.Active(false);
    parts.itemParent = item.rect();
    parts.bgParent = backdrop.rect();
    parts.cardParent = card.rect();
    parts.mrLandora = mascot.rect();
    view->SetParts(parts);
    root.Active(false);
}

void JailMember(Node& parent)
{
    auto* view =
        Member<JailNotification>(parent, "JailNotification", EOutcomeType::Jail, {1000, 1200}, {0, -160});
    Node root = Node::Of(*view->gameObject());
    HeadingPill(root, "Board/Text/GoToJail");
    // The view needs only the card's rectangle; the picture and the title stay as built.
    view->SetJailImage(Art(root, "JailCard", std::string(kArt) + "JailCard", {400, 360}, {0, 200}).rect());
    root.Active(false);
}

void ChanceMember(Node& parent)
{
    // Card-sized and without an offset, unlike the other notifications, so it lies centred on the
    // notification parent.
    auto* view = Member<ChanceNotification>(parent, "ChanceNotification", EOutcomeType::Chance, {420, 560});
    Node root = Node::Of(*view->gameObject());
    Node card = root.Child("Card");
    card.Fill();
    card.GetOrAdd<CanvasGroup>();
    Art(card, "Back", std::string(kArt) + "ChanceBack", {420, 560});
    // The front covers the back completely and has its own group, so its alpha alone decides which
    // side is seen.
    Node front = Art(card, "Front", std::string(kArt) + "ChanceFront", {420, 560});
    view->SetParts(front.GetOrAdd<CanvasGroup>(), card.rect());
    root.Active(false);
}

// ---- gallery poses ----

// A progression of level 3 at 12 of 50.
class SampleProgression final : public IProgressionSystem
{
  public:
    void Init() override {}
    bool AddExperienceForGame(const std::shared_ptr<Game>&) override { return false; }
    bool AddExperienceForWonGame(const std::shared_ptr<Game>&) override { return false; }
    bool UpdateAvailableExperience(bool) override { return false; }
    void AddLocallyUnclaimedGame(const std::shared_ptr<Game>&) override {}
    // The numbers agree with the methods below: level 3 begins at 50 * (3 - 1) = 100 experience,
    // and 12 more make 112.
    SPlayerProgression PlayerProgression() override { return {3, 12, 50, 112}; }
    int GetExperienceNeededForLevelup(int) override { return 50; }
    SPlayerProgression GetPlayerProgressionFromExperience(std::int64_t) override
    {
        return PlayerProgression();
    }
    std::int64_t GetTotalExperienceNeededForLevel(int level) override { return 50 * (level - 1); }
    int PlayerLevel() override { return 3; }
    // Answers the same level and remainder for whatever experience is asked, so a pose never
    // depends on its input.
    int GetPlayerLevelFromTotalExperience(std::int64_t, std::int64_t& remain) override
    {
        remain = 12;
        return 3;
    }
};

// Gives eight rules with the ids 0 to 7. Each has auto notes on and second chance off, so both
// states of a hint occur, and each owns its own hint list.
std::vector<ChampionshipTypeRules> SampleRules()
{
    std::vector<ChampionshipTypeRules> rules(8);
    for (int i = 0; i < 8; ++i)
    {
        rules[static_cast<std::size_t>(i)].Id = i;
        rules[static_cast<std::size_t>(i)].Hints = std::make_shared<std::vector<Data::Hint>>(
            std::vector<Data::Hint>{Data::Hint(Data::Hint::EHintType::AutoNotes, true, 1),
                                    Data::Hint(Data::Hint::EHintType::SecondChance, false, 0)});
    }
    return rules;
}

// Cancels without completing, so the objects keep the values the tweens had reached. The object
// must not be null.
void StopTweensBelow(GameObject* object)
{
    Tween::Cancel(object);
    for (const auto& child : object->children())
        StopTweensBelow(child.get());
}

// The search has to include inactive objects, because the builders leave their members switched
// off.
template <class View> View* MemberOf(LandoraTile& tile)
{
    GameObject* parent = tile.NotificationParent();
    return parent ? parent->GetComponentInChildren<View>(true) : nullptr;
}

// The notification tile of a tile with that one outcome, its notification
// filled and still at its place (the poses do not move).
void PoseNotification(GameObject& root, const SampleTile& sample, const char* tileType, OutcomeConfig outcome,
                      bool chance = false)
{
    // Static, so the pointer given to the services stays valid after this call. The services are
    // set before the tile and its views are filled, since these may read them.
    static SampleProgression s_Progression;
    OutcomeServices::Set({&s_Progression, nullptr, SampleRules});
    auto* tile = root.GetComponent<LandoraTile>();
    if (!tile)
        return;
    LandoraBoardConfig::TileConfig t;
    t.Id = "23";
    t.Type = tileType;
    if (sample)
        t.PropertyCard = sample(23);
    t.Color = "#ED1C24";
    t.Outcomes = {outcome};
    tile->Init(&t);
    // The pose parses a record of its own from the same configuration; it lives until the end of
    // this function, and the views are filled from it.
    std::unique_ptr<Outcome> record = ParseOutcomeFromConfig(outcome);
    if (!record)
        return;
    // Needs a tile that has a notification parent, so the root must come from the notification
    // template.
    for (LandoraOutcomeView* view :
         tile->NotificationParent()->GetComponentsInChildren<LandoraOutcomeView>(true))
        if (view->GetOutcomeType() == record->Type)
        {
            if (auto* unlock = dynamic_cast<UnlockNotification*>(view))
            {
                unlock->Show(*record, t, {});
                // Show has started the animation. Its tweens must go before ShowStill sets the
                // resting pose, or they would go on to overwrite it.
                StopTweensBelow(unlock->gameObject());
                unlock->ShowStill();
            }
            else
            {
                // Of the two houses members, the one of the amount's sign.
                const auto* houses = dynamic_cast<const HousesOutcome*>(record.get());
                // An amount of 5 activates the winning view and -2 the losing one; 0 would
                // activate neither. An outcome that is not about houses has no such record, so its
                // view is always active.
                const bool mine =
                    !houses ||
                    (dynamic_cast<WinHousesNotification*>(view) ? houses->Amount > 0 : houses->Amount < 0);
                // The overload that only fills texts and pictures: nothing plays and no completion
                // is needed, so the view is activated by hand.
                view->Show(*record);
                view->gameObject()->SetActive(mine);
            }
        }
    if (chance)
    {
        // The card turned: the chance face gone, the reward's badge with its
        // backdrop on the tile, the card under the reward.
        for (LandoraTileView* face : tile->gameObject()->GetComponentsInChildren<LandoraTileView>(true))
            face->Hide();
        if (auto* card = MemberOf<ChanceNotification>(*tile))
            card->gameObject()->SetActive(true);
        // Reaches only outcomes that have a badge: four houses give one, while no badge is built
        // for an avatar or a token, so for those the loop changes nothing. The completion is empty
        // because the pose has no next step.
        for (LandoraOutcomeView* view :
             tile->OutcomeParent()->GetComponentsInChildren<LandoraOutcomeView>(true))
            if (view->GetOutcomeType() == record->Type)
                view->ShowFromChance(*record, t, {});
    }
    // Clears the sample data so that later users of the services do not read it.
    OutcomeServices::Set({});
}
} // namespace

// The badges share one rectangle on the tile, so they are meant to be shown one at a time. The
// daily multiplier passes no icon and so gets the wide amount.
void BuildOutcomeFaces(Node& outcomes)
{
    const Color light = Theme::Palette::TextOnDark;
    const Color dark = Theme::Palette::Text;
    Face<WinHousesView>(outcomes, "WinHousesView", EOutcomeType::Houses, "BadgeGain", "House", light);
    Face<LoseHousesView>(outcomes, "LoseHousesView", EOutcomeType::Houses, "BadgeLoss", "House", light);
    Face<ExtraDiceView>(outcomes, "ExtraDiceView", EOutcomeType::DiceRoll, "BadgeDice", "Dice", light);
    Face<DailyMultipliersView>(outcomes, "DailyMultipliersView", EOutcomeType::DailyMultiplier, "BadgeDaily",
                               nullptr, dark);
    Face<ChampionshipMultipliers>(outcomes, "ChampionshipMultipliers", EOutcomeType::ChampionshipMultiplier,
                                  "BadgeChampionship", "TrophyGold", dark);
}

void BuildOutcomeNotifications(Node& notifications)
{
    // The chance card comes first so that it lies below its later siblings: when it reveals a
    // reward, the reward's notification is drawn over it.
    ChanceMember(notifications);
    HousesMember<WinHousesNotification>(notifications, "WinHousesNotification", "Board/Text/HousesWon");
    HousesMember<LoseHousesNotification>(notifications, "LoseHousesNotification", "Board/Text/HousesLost");
    DiceMember(notifications);
    DailyMember(notifications);
    ChampionshipMember(notifications);
    UnlockMember<AvatarUnlockNotification>(notifications, "AvatarUnlockNotification", EOutcomeType::Avatar,
                                           "Board/Text/NewAvatar");
    UnlockMember<TokenUnlockNotification>(notifications, "TokenUnlockNotification", EOutcomeType::Token,
                                          "Board/Text/NewToken");
    JailMember(notifications);
}

std::vector<Kit::TemplateSample> NotificationSamples(SampleTile name)
{
    // The slot is written only for the two multiplier types, each into its own field: "2" becomes
    // a challenge id for the daily one, "8" a championship id for the other. Other types ignore
    // it.
    auto outcome = [](const char* type, int amount, const char* slot = "")
    {
        OutcomeConfig o;
        o.Id = "sample";
        o.Type = type;
        o.Amount = amount;
        // Made a string first, because comparing two character pointers would compare addresses
        // instead of text.
        if (std::string(type) == "DailyMultiplier")
            o.ChallengeId = slot;
        if (std::string(type) == "ChampionshipMultiplier")
            o.ChampionshipId = slot;
        return o;
    };
    // The functions run later, after this one has returned, so they capture the name callback and
    // the outcome helper by value. The final true marks rewards revealed by a card, which are
    // posed with the turned card beneath them.
    return {
        {"houses-won", [=](GameObject& r) { PoseNotification(r, name, "Property", outcome("Houses", 5)); }},
        {"houses-lost", [=](GameObject& r) { PoseNotification(r, name, "Tax", outcome("Houses", -2)); }},
        {"dice", [=](GameObject& r) { PoseNotification(r, name, "Utility", outcome("DiceRoll", 1)); }},
        {"daily",
         [=](GameObject& r) { PoseNotification(r, name, "Station", outcome("DailyMultiplier", 1, "2")); }},
        {"championship", [=](GameObject& r)
         { PoseNotification(r, name, "Property", outcome("ChampionshipMultiplier", 1, "8")); }},
        {"avatar", [=](GameObject& r) { PoseNotification(r, name, "Chance", outcome("Avatar", 0), true); }},
        {"token",
         [=](GameObject& r) { PoseNotification(r, name, "CommunityChest", outcome("Token", 0), true); }},
        {"jail", [=](GameObject& r) { PoseNotification(r, name, "GoToJail", outcome("Jail", 0)); }},
        {"chance-houses",
         [=](GameObject& r) { PoseNotification(r, name, "Chance", outcome("Houses", 4), true); }},
    };
}

} // namespace Sudoku::BoardTemplates
