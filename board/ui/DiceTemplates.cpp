/*
 * Builds the dice, the doubles view and the dice result banner as object trees in code, together
 * with the animator state machine that moves the dice. Each builder adds children under the given
 * parent, attaches components, hands them the parts they drive and returns the main component. The
 * clips find the dice by child name and share their rest positions with the builder, so tree and
 * animation have to change together. The last part registers each tree as a template with sample
 * poses, which switch off or cancel running animation before setting a fixed look.
 */
#include "board/ui/DiceTemplates.h"

#include "board/ui/DiceTouch.h"
#include "platform/core/Engine.h"
#include "platform/motion/AnimatorController.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"

namespace Sudoku::BoardTemplates
{

using namespace Platform;
using namespace Zel::Board::Utils;

namespace
{

// Rest x of the left and right slot, -115 and 115. The clips and BuildDice both read it, so the
// built layout and the animated one agree. With dice 190 wide this leaves a gap of 40 between
// them.
constexpr float kRestX[2] = {-kDieSpacing, kDieSpacing};

// The dice at rest.
std::shared_ptr<AnimationClip> RestClip(const char* name, bool visible, bool bob)
{
    auto clip = std::make_shared<AnimationClip>(name);
    clip->SetLoop(true);
    // The bobbing clip needs 1.6 s because its height curve peaks at 0.8 and returns to 0 at 1.6,
    // which lets the loop restart without a jump. Without bob the lift is 0, so that curve is flat
    // and the shorter length cuts nothing off.
    clip->SetLength(bob ? 1.6f : 0.5f);
    for (int i = 0; i < 2; ++i)
    {
        // The path has to match the "Slot1" and "Slot2" children that BuildDice creates under the
        // animator's object; renaming one side alone leaves the clip without its target.
        const std::string slot = "Slot" + std::to_string(i + 1);
        clip->AddActiveKeys(slot, {{0.0f, visible}});
        const float lift = bob ? 10.0f : 0.0f;
        clip->AddPosition(slot, AnimationCurve::Constant(0, clip->length(), kRestX[i]),
                          AnimationCurve({{0, 0}, {0.8f, lift}, {1.6f, 0}}));
        // Turn and size are written although they stay constant: "Hidden" can be entered in the
        // middle of a throw, and these curves put back what ThrowClip had changed by then.
        clip->AddCurve(slot, AnimatedProperty::RotationZ, AnimationCurve::Constant(0, clip->length(), 0));
        clip->AddUniformScale(slot, AnimationCurve::Constant(0, clip->length(), 1));
    }
    return clip;
}

// A throw: the dice fly up from the bottom, tumble and land on their rest
// places, square to the camera; the faces arrive at kFacesAt of the length.
std::shared_ptr<AnimationClip> ThrowClip(const char* name, float length, float height, float turns)
{
    auto clip = std::make_shared<AnimationClip>(name);
    clip->SetLength(length);
    for (int i = 0; i < 2; ++i)
    {
        const std::string slot = "Slot" + std::to_string(i + 1);
        const float x = kRestX[i];
        // Mirrors the two dice: the left one drifts and spins one way, the right one the other.
        const float side = i == 0 ? -1.0f : 1.0f;
        clip->AddActiveKeys(slot, {{0.0f, true}});
        // Key times are shares of the length, so both throws keep the same rhythm. In the strong
        // throw (1.2 s, height 620) the right die starts at x 46, swings out to 155 at 0.54 s and
        // settles at 115. Its height goes from -260 to 620 at 0.48 s, 0 at 0.84 s, a bounce of 93
        // at 0.984 s and 0 again from 1.104 s.
        clip->AddPosition(slot,
                          AnimationCurve({{0, x * 0.4f},
                                          {length * 0.45f, x + side * 40},
                                          {length * 0.75f, x + side * 12},
                                          {length, x}}),
                          AnimationCurve({{0, -260},
                                          {length * 0.4f, height},
                                          {length * 0.7f, 0},
                                          {length * 0.82f, height * 0.15f},
                                          {length * 0.92f, 0},
                                          {length, 0}}));
        // turns has to be a whole number. Three turns end at 1080 degrees, which looks the same as
        // the 0 that PresentClip starts from; two and a half would make the die flip at the change
        // of state.
        const float spin = side * 360.0f * turns;
        clip->AddCurve(
            slot, AnimatedProperty::RotationZ,
            AnimationCurve({{0, 0}, {length * 0.7f, spin * 0.9f}, {length * 0.92f, spin}, {length, spin}}));
        clip->AddUniformScale(
            slot, AnimationCurve({{0, 0.6f}, {length * 0.4f, 1.25f}, {length * 0.7f, 1}, {length, 1}}));
    }
    // Fires as the die first touches down, since the height curve reaches 0 at 0.7 of the length
    // too: 0.63 s into the weak throw, 0.84 s into the strong one. A tenth of the spin is still to
    // come, which helps to cover the change of picture. Move this share and the 0.7 keys together.
    clip->AddEvent(length * kFacesAt, "SetDiceFaces");
    return clip;
}

// The landed dice presented: a short pop, larger for doubles.
std::shared_ptr<AnimationClip> PresentClip(const char* name, float pop)
{
    auto clip = std::make_shared<AnimationClip>(name);
    clip->SetLength(0.4f);
    for (int i = 0; i < 2; ++i)
    {
        const std::string slot = "Slot" + std::to_string(i + 1);
        clip->AddActiveKeys(slot, {{0.0f, true}});
        clip->AddPosition(slot, AnimationCurve::Constant(0, 0.4f, kRestX[i]),
                          AnimationCurve::Constant(0, 0.4f, 0));
        clip->AddCurve(slot, AnimatedProperty::RotationZ, AnimationCurve::Constant(0, 0.4f, 0));
        // Starts and ends at size 1, the size a throw ends with, so neither entering nor leaving
        // the pop shows a step.
        clip->AddUniformScale(slot, AnimationCurve({{0, 1}, {0.2f, pop}, {0.4f, 1}}));
    }
    return clip;
}

} // namespace

// The controller is built on the first call and kept in a static, so every dice object shares one
// const state machine. Whatever differs between dice has to live in their own Animator parameters,
// not here.
std::shared_ptr<const AnimatorController> DiceAnimatorController()
{
    static std::shared_ptr<const AnimatorController> s_Controller = []
    {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Dice";
        c->AddParameter("Show", AnimatorParameterType::Bool);
        c->AddParameter("Roll", AnimatorParameterType::Bool);
        c->AddParameter("Strength", AnimatorParameterType::Int);
        c->AddParameter("Direction", AnimatorParameterType::Int);
        c->AddParameter("Double", AnimatorParameterType::Bool);
        // Driven by DiceDynamicMovement, which raises it while the dice are held and sets it back
        // to 0 when they are let go. It takes no part in the transitions below.
        c->AddParameter("Shake", AnimatorParameterType::Float);
        AnimatorLayer& layer = c->AddLayer("Base");
        layer.AddState("Hidden", RestClip("DiceHidden", false, false)).AddBehaviour<OnDiceAnimHidden>();
        layer.AddState("Ready", RestClip("DiceReady", true, true)).AddBehaviour<OnDiceAnimReadyToRoll>();
        // Both throws carry the same end behaviour, so code that waits for the end of a roll
        // needn't know which strength was played.
        layer.AddState("ThrowWeak", ThrowClip("DiceThrowWeak", kWeakThrowLength, 420, 2))
            .AddBehaviour<OnDiceRollEnd>();
        layer.AddState("ThrowStrong", ThrowClip("DiceThrowStrong", kStrongThrowLength, 620, 3))
            .AddBehaviour<OnDiceRollEnd>();
        layer.AddState("Result", PresentClip("DiceResult", 1.08f)).AddBehaviour<OnDiceAnimPresentation>();
        layer.AddState("Doubles", PresentClip("DiceDoubles", 1.2f))
            .AddBehaviour<OnDiceAnimDoublePresentation>();
        layer.defaultState = "Hidden";

        // A throw may start from either state, so the dice needn't have been presented first.
        // Strength has to be exactly 0 or 1; with another value Roll matches neither transition
        // and the dice stay where they are.
        for (const char* from : {"Hidden", "Ready"})
        {
            AnimatorState* s = layer.FindState(from);
            s->AddTransition("ThrowWeak").If("Roll").Equals("Strength", 0);
            s->AddTransition("ThrowStrong").If("Roll").Equals("Strength", 1);
        }
        // The test on Roll keeps this apart from the throws: with Show and Roll both set, "Hidden"
        // goes straight to a throw and doesn't pass through "Ready".
        layer.FindState("Hidden")->AddTransition("Ready").If("Show").IfNot("Roll");
        for (const char* from : {"ThrowWeak", "ThrowStrong"})
        {
            AnimatorState* s = layer.FindState(from);
            // Exit time 1 lets the whole throw play before the result is presented. The two
            // conditions on Double exclude each other, so one of them holds at the end; Double has
            // to be set before then.
            s->AddTransition("Doubles").ExitTime(1).If("Double");
            s->AddTransition("Result").ExitTime(1).IfNot("Double");
        }
        // There is no exit time here, so clearing Show hides the dice at once, even in mid-air.
        // Show therefore has to stay true during a throw: a roll started from "Hidden" without it
        // would fall straight back.
        for (const char* from : {"Ready", "ThrowWeak", "ThrowStrong", "Result", "Doubles"})
            layer.FindState(from)->AddTransition("Hidden").IfNot("Show");
        // Roll has to be cleared before the dice return to "Ready". A presented result has no
        // direct way into the next throw, so Roll must go false and then true again for a second
        // one.
        for (const char* from : {"Result", "Doubles"})
            layer.FindState(from)->AddTransition("Ready").If("Show").IfNot("Roll");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return s_Controller;
}

DiceRollManager* BuildDice(Kit::Node& parent, Vec2 swipeArea)
{
    Kit::Node dice = parent.Child("Dice");
    dice.Fill();
    GameObject* root = dice.object();

    Kit::Node swipe = dice.Child("SwipeArea");
    // Alpha 0 makes the block invisible while it still gives the drag handler an area to be
    // touched.
    swipe.Place(Kit::Place::Bottom, swipeArea, {0, -40}).Block(Color{1, 1, 1, 0});
    swipe.object()->AddComponent<DiceRollTouchControl>();
    // Starts switched off, so no drag reaches DiceRollTouchControl until the area is activated.
    swipe.Active(false);

    std::array<Transform*, 2> movers{};
    std::vector<Die*> dies;
    for (int i = 0; i < 2; ++i)
    {
        const std::string n = std::to_string(i + 1);
        // Each die has two levels. The animator's clips move the slot, while DiceDynamicMovement
        // moves and turns the die inside it, so the two motions add up and don't overwrite each
        // other.
        Kit::Node slot = dice.Child("Slot" + n);
        slot.Place(Kit::Place::Centre, {kDieSize, kDieSize}, {kRestX[i], 0});
        Kit::Node shadow = slot.Child("Shadow");
        // The shadow hangs on the slot and not on the die, so it follows a throw but keeps still
        // when a held die spins. It measures 209 by 76 and its centre lies just under the die's
        // lower edge (-98.8 against -95).
        shadow.Place(Kit::Place::Centre, {kDieSize * 1.1f, kDieSize * 0.4f}, {12, -kDieSize * 0.52f})
            .Sprite("UI/Board/Dice/Shadow");
        Kit::Node die = slot.Child("Die" + n);
        die.Place(Kit::Place::Centre, {kDieSize, kDieSize}).Sprite(DiceFaceController::FaceSprite(1));
        // The pictures must not catch the pointer, or they would take touches meant for the swipe
        // and tap areas.
        for (Image* image : {shadow.image(), die.image()})
            if (image)
                image->SetRaycastTarget(false);
        auto* face = die.object()->AddComponent<DiceFaceController>();
        // Six Euler rotations in which the first and last, second and fifth, and third and fourth
        // lie half a turn apart, like opposite sides of a die. Keep these pairs when changing an
        // entry.
        face->m_FaceRotations = {{0, 0, 0}, {-90, 0, 0}, {0, 90, 0}, {0, -90, 0}, {90, 0, 0}, {180, 0, 0}};
        dies.push_back(die.object()->AddComponent<Die>());
        // The die's own transform goes in here, not the slot's. Index 0 is the left die, in the
        // same order as dies.
        movers[static_cast<std::size_t>(i)] = die.object()->transform();
    }

    Kit::Node tap = dice.Child("TapArea");
    // Comes to 460 by 250. The two dice together span 420 by 190, so a tap may miss them by 20 at
    // the sides and 30 above or below.
    tap.Place(Kit::Place::Centre, {2 * kDieSpacing + kDieSize + 40, kDieSize + 60}).Block(Color{1, 1, 1, 0});
    tap.object()->AddComponent<DiceTapToRoll>();

    Kit::Node dismisser = dice.Child("Dismisser");
    dismisser.Place(Kit::Place::Bottom, swipeArea, {0, -40}).Block(Color{1, 1, 1, 0});
    dismisser.object()->AddComponent<DiceDismisser>();

    auto* animator = root->AddComponent<Animator>();
    // The Animator is added first because the movement component below is given a pointer to it.
    animator->SetController(DiceAnimatorController());
    auto* movement = root->AddComponent<DiceDynamicMovement>();
    movement->m_Dice = movers;
    movement->m_Animator = animator;
    auto* controller = root->AddComponent<DiceController>();
    // The dice list is filled before FindParts runs, and by then the animator and the movement
    // component are on the same object as well. Keep this order.
    controller->m_Dice = dies;
    controller->FindParts();
    root->AddComponent<DiceAnimationControl>()->m_DiceController = controller;
    auto* manager = root->AddComponent<DiceRollManager>();
    // This link is what lets a caller get from the returned manager to the dice; DiceOf below
    // depends on it.
    manager->SetDiceControllerParent(controller);
    return manager;
}

DoublesView* BuildDoublesView(Kit::Node& parent)
{
    Kit::Node viewNode = parent.Child("DoublesView");
    viewNode.Fill();
    // The component sits on the outer node, while "Content" below holds everything visible. Hiding
    // the content therefore leaves the view's own object active.
    auto* view = viewNode.object()->AddComponent<DoublesView>();
    DoublesView::Parts p;
    Kit::Node content = viewNode.Child("Content");
    content.Fill().Block(Color{0.118f, 0.165f, 0.29f, 0.55f});
    p.doublesParent = content.object();

    Kit::Node header = content.Child("Header");
    header.Place(Kit::Place::Centre, {900, 220}, {0, 560}).Sprite("UI/Board/Doubles/Header");
    header.Child("Title")
        .Place(Kit::Place::Centre, {780, 150}, {0, 8})
        .Term("Board/Doubles/Title", Theme::Type::Title)
        .BestFit();
    p.headerParent = header.object();
    Kit::Node sub = content.Child("SubHeader");
    sub.Place(Kit::Place::Centre, {760, 120}, {0, 400}).Sprite("UI/Board/Doubles/SubHeader");
    sub.Child("Text")
        .Place(Kit::Place::Centre, {640, 90})
        .Term("Board/Doubles/ExtraRoll", Theme::Type::Body)
        .Colour(Color::white())
        .BestFit();
    p.subHeaderBackground = sub.object();

    Kit::Node panel = content.Child("DicePanel");
    panel.Place(Kit::Place::Centre, {900, 620}, {0, 40});
    // The group lets the rays, pictures and markers fade as one; PoseDoubles looks it up on this
    // object to set the alpha.
    panel.object()->AddComponent<CanvasGroup>();
    p.doublesDiceParent = panel.object();
    Kit::Node rays = panel.Child("Rays");
    rays.Place(Kit::Place::Centre, {820, 820}).Sprite(std::string(Art::Rays));
    p.raysParent = rays.object();
    for (int k = 1; k <= 6; ++k)
    {
        // The six pictures lie on top of each other in one place. Names count from 1 and the array
        // from 0, so "Double6" is doublesDice[5].
        Kit::Node pic = panel.Child("Double" + std::to_string(k));
        pic.Place(Kit::Place::Centre, {600, 340}).Sprite("UI/Board/Doubles/Double" + std::to_string(k));
        p.doublesDice[static_cast<std::size_t>(k - 1)] = pic.object();
    }
    // Each word serves as both child name and sprite name. Index 0 belongs to the second double,
    // as the first has no marker.
    const char* markers[] = {"Second", "Third"};
    for (std::size_t i = 0; i < 2; ++i)
    {
        Kit::Node m = panel.Child(markers[i]);
        m.Place(Kit::Place::Centre, {230, 177}, {300, 200})
            .Sprite(std::string("UI/Board/Doubles/") + markers[i]);
        p.doublesMultipliers[i] = m.object();
    }
    p.diceHeader = panel.Child("DiceHeader")
                       .Place(Kit::Place::Bottom, {800, 90}, {0, 10})
                       .Term("Board/Doubles/DiceHeader", Theme::Type::Title)
                       .Colour(Color::white())
                       .BestFit()
                       .object();

    Kit::Node amount = content.Child("AmountParent");
    amount.Place(Kit::Place::Centre, {560, 200}, {0, -470}).Card();
    amount.Child("Dice").Place(Kit::Place::Left, {150, 150}, {40, 0}).Icon("Dice");
    p.diceAmount = amount.Child("Amount")
                       .Place(Kit::Place::Left, {300, 110}, {220, 30})
                       .Literal("x0", Theme::Type::Title, TextAnchor::MiddleLeft)
                       .BestFit()
                       .label();
    amount.Child("Caption")
        .Place(Kit::Place::Left, {320, 60}, {220, -55})
        .Term("Board/Text/Rolls", Theme::Type::Caption, TextAnchor::MiddleLeft)
        .BestFit();
    p.diceAmountParent = amount.object();

    Kit::Node extra = content.Child("ExtraDice");
    extra.Place(Kit::Place::Centre, {170, 170}, {385, -470}).Sprite("UI/Board/Doubles/ExtraDice");
    p.extraDiceParent = extra.object();
    // A sibling of "ExtraDice" at the same place, not its child, so the "+1" can be hidden while
    // the picture stays, as PoseDoubles does. The picture's left edge at 300 clears the amount
    // card's right edge at 280.
    p.extraDiceAmount = content.Child("ExtraRoll")
                            .Place(Kit::Place::Centre, {170, 110}, {385, -470})
                            .Literal("+1", Theme::Type::Title)
                            .Colour(Color::white())
                            .label();

    Kit::Node jail = content.Child("Jail");
    jail.Fill();
    p.jailParent = jail.object();
    Kit::Node card = jail.Child("Card");
    card.Place(Kit::Place::Centre, {560, 610}, {0, -40}).Sprite("UI/Board/Doubles/JailCard");
    p.jailPopup = card.object();
    Kit::Node red = card.Child("RedLight");
    red.Place(Kit::Place::Top, {130, 143}, {-140, 70}).Sprite("UI/Board/Doubles/RedLight");
    Kit::Node blue = card.Child("BlueLight");
    blue.Place(Kit::Place::Top, {130, 143}, {140, 70}).Sprite("UI/Board/Doubles/BlueLight");
    p.redLight = red.image();
    p.blueLight = blue.image();
    card.Child("Text")
        .Place(Kit::Place::Bottom, {460, 100}, {0, 30})
        .Term("Board/Doubles/Jail", Theme::Type::Title)
        .BestFit();
    // Switched off apart from the content, so showing the view for a first or second double
    // doesn't bring up the jail card.
    jail.Active(false);

    view->SetParts(p);
    content.Active(false);
    return view;
}

DiceResultUI* BuildDiceResultUI(Kit::Node& parent)
{
    Kit::Node node = parent.Child("DiceResultUI");
    node.Fill();
    auto* banner = node.object()->AddComponent<DiceResultUI>();
    DiceResultUI::Parts p;
    p.panel = node.object()->AddComponent<CanvasGroup>();
    Kit::Node glow = node.Child("Glow");
    glow.Place(Kit::Place::Centre, {700, 700}).Sprite(std::string(Art::Shine));
    p.glowImage = glow.image();
    Kit::Node rotating = node.Child("RotatingGlow");
    rotating.Place(Kit::Place::Centre, {820, 820}).Sprite(std::string(Art::Rays));
    p.rotatingGlow = rotating.object();
    Kit::Node ribbon = node.Child("Ribbon");
    ribbon.Place(Kit::Place::Centre, {900, 200}, {0, 260}).Sprite("UI/Board/Doubles/Ribbon");
    p.ribbonImage = ribbon.image();
    Kit::Node pulse = ribbon.Child("Pulse");
    pulse.Place(Kit::Place::Centre, {900, 200}).Sprite("UI/Board/Doubles/RibbonPulse");
    p.ribbonPulseImage = pulse.image();
    Kit::Node mask = ribbon.Child("Mask");
    mask.Fill();
    // The cast gives null, not an error, if the node's transform is of another kind.
    p.maskArea = dynamic_cast<RectTransform*>(mask.object()->transform());
    Kit::Node label = ribbon.Child("Label");
    label.Place(Kit::Place::Centre, {600, 120}, {0, 6})
        .Term("InGameStatus/DiceDouble/RollDouble", Theme::Type::Title)
        .Colour(Color::white())
        .BestFit();
    // The text component is kept through its localisation part, so another term can be set later.
    // Code that needs the plain Text has to fetch it from the same object, as the banner pose
    // does.
    p.doublesLabel = label.Get<Kit::LocalisedText>();
    Kit::Node none = node.Child("NoDouble");
    // Takes the ribbon's place at height 260: the two are alternatives, one for doubles and one
    // for any other roll.
    none.Place(Kit::Place::Centre, {700, 130}, {0, 260});
    p.noDouble = none.object();
    p.noDoubleLabel = none.Child("Label").Fill().Literal("", Theme::Type::Title).label();
    Kit::Node highlight = node.Child("Highlight");
    highlight.Place(Kit::Place::Centre, {320, 320}).Sprite(std::string(Art::Shine));
    p.playerHighlight = highlight.object();
    // These pictures are decoration and cover a large part of the screen, so they let touches
    // through to what lies behind. The rays and the highlight are read from their nodes because
    // the parts keep only their objects.
    for (Image* image : {p.glowImage, p.ribbonImage, p.ribbonPulseImage, rotating.image(), highlight.image()})
        if (image)
            image->SetRaycastTarget(false);
    banner->SetParts(p);
    return banner;
}

namespace
{

DiceController* DiceOf(GameObject& root)
{
    // The argument true includes inactive objects, so the dice are found while hidden. Without a
    // manager the result is null, which both poses check.
    auto* manager = root.GetComponentInChildren<DiceRollManager>(true);
    return manager ? manager->DiceControllerParent() : nullptr;
}

// The dice resting on two faces, ready to be thrown.
void PoseReady(GameObject& root)
{
    if (DiceController* dice = DiceOf(root))
    {
        dice->SetDesiredDiceFaces({5, 2});
        // Roll is still false, so Show alone takes the animator from "Hidden" to "Ready".
        dice->animator()->SetBool("Show", true);
    }
}

// The dice in the air part-way through a strong throw of double sixes.
void PoseThrown(GameObject& root)
{
    DiceController* dice = DiceOf(root);
    if (!dice)
        return;
    // Has to come first: a running animator would write its own clip values over the slot poses
    // set below.
    dice->animator()->SetEnabled(false);
    dice->SetDesiredDiceFaces({6, 6});
    const Vec3 poses[2] = {{-150, 260, 0}, {140, 330, 0}};
    const float turns[2] = {-28, 35};
    for (std::size_t i = 0; i < 2; ++i)
        if (Transform* slot = dice->m_Dice[i]->transform()->parent())
        {
            // The "Hidden" clip may have switched the slot off, so it is activated by hand. The
            // pose goes on the slot because DiceDynamicMovement keeps easing the die itself back
            // to the slot's centre.
            slot->gameObject()->SetActive(true);
            slot->SetLocalPosition(poses[i]);
            slot->SetLocalRotationZ(turns[i]);
            slot->SetLocalScale({1.2f, 1.2f, 1});
        }
}

// The doubles view as it stands just after the extra roll was counted in
// (or, for the third double, with the jail card up).
void PoseDoubles(GameObject& root, int diceNum, int numDoubles)
{
    auto* view = root.GetComponentInChildren<DoublesView>(true);
    if (!view)
        return;
    // Set before Show so that the view has a count to read. The 3 here and the "x4" below belong
    // together: three rolls plus the extra one.
    view->SetRollCount([] { return 3; });
    view->Show(diceNum, numDoubles, 0, nullptr);
    // Show has started its animations; they are cancelled here and part by part below, and only
    // then are end values set. In the other order a tween still running could overwrite them.
    Tween::Cancel(view->gameObject());
    const DoublesView::Parts& p = view->parts();
    const bool jail = numDoubles >= 3;
    // For the third double the extra dice are replaced by null and skipped, so they keep the state
    // Show gave them.
    for (GameObject* g :
         {p.headerParent, p.diceHeader, jail ? nullptr : p.extraDiceParent, p.diceAmountParent})
        if (g)
        {
            Tween::Cancel(g);
            g->transform()->SetLocalScale({1, 1, 1});
        }
    for (GameObject* g : {p.subHeaderBackground, p.jailPopup, p.raysParent})
        if (g)
            Tween::Cancel(g);
    if (p.subHeaderBackground)
        p.subHeaderBackground->transform()->SetLocalPosition({0, 400, 0});
    if (p.jailPopup)
        p.jailPopup->transform()->SetLocalPosition({0, 0, 0});
    if (p.raysParent)
        p.raysParent->transform()->SetLocalRotationZ(-80);
    if (p.doublesDiceParent)
        if (auto* group = p.doublesDiceParent->GetComponent<CanvasGroup>())
        {
            Tween::Cancel(p.doublesDiceParent);
            group->SetAlpha(1);
        }
    if (p.diceAmount && !jail)
        p.diceAmount->SetText("x4");
    // The extra roll is already part of the amount at this moment, so its "+1" is gone.
    if (p.extraDiceAmount)
        p.extraDiceAmount->gameObject()->SetActive(false);
    for (Image* light : {p.redLight, p.blueLight})
        if (light)
        {
            Color c = light->color();
            // Catches the lights in mid-flash, red full and blue at half. Only the alpha changes;
            // each light keeps its colour.
            c.a = light == p.redLight ? 1.0f : 0.5f;
            light->SetColor(c);
        }
}

} // namespace

void RegisterDiceTemplates(Engine& engine)
{
    Kit::RegisterTemplate(
        engine,
        {"Dice", Kit::TemplateKind::Widget, {1080, 900}, {{"ready", PoseReady}, {"thrown", PoseThrown}}},
        [](GameObject& root)
        {
            // The node needs a name because BuildDice takes a non-const reference, which can't
            // bind to a temporary.
            Kit::Node node = Kit::Node::Of(root);
            BuildDice(node, {1080, 840});
        });
    // The second number of each pose is the count of doubles in a row; 3 reaches the jail branch
    // of PoseDoubles.
    Kit::RegisterTemplate(engine,
                          {"DoublesView",
                           Kit::TemplateKind::Popup,
                           {1080, 1920},
                           {{"first", [](GameObject& root) { PoseDoubles(root, 4, 1); }},
                            {"second", [](GameObject& root) { PoseDoubles(root, 6, 2); }},
                            {"third", [](GameObject& root) { PoseDoubles(root, 2, 3); }}}},
                          [](GameObject& root)
                          {
                              Kit::Node node = Kit::Node::Of(root);
                              BuildDoublesView(node);
                          });
    auto banner = [](int doubles)
    {
        // doubles is captured by value because the returned pose outlives this call; a reference
        // would dangle.
        return [doubles](GameObject& root)
        {
            if (auto* ui = root.GetComponentInChildren<DiceResultUI>(true))
            {
                // Start is called by hand so the banner is set up before ShowResult. The two
                // callbacks are then given fixed values, so the pose doesn't depend on time
                // passing.
                ui->Start();
                ui->ShowResult(1, doubles);
                ui->OnShowUpdateCb(1);
                ui->OnPulseUpdateCb(0.85f);
                // The label as its fade-in leaves it.
                if (Text* label = ui->parts().doublesLabel->gameObject()->GetComponent<Text>())
                    label->SetColor(Color::white());
            }
        };
    };
    Kit::RegisterTemplate(engine,
                          {"DiceResultUI",
                           Kit::TemplateKind::Widget,
                           {1080, 900},
                           {{"1", banner(1)}, {"2", banner(2)}, {"3", banner(3)}}},
                          [](GameObject& root)
                          {
                              Kit::Node node = Kit::Node::Of(root);
                              BuildDiceResultUI(node);
                          });
}

} // namespace Sudoku::BoardTemplates
