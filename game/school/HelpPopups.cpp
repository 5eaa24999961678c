/*
 * Drives three help popups and builds their templates. Confirming the first asks the current
 * IHelpOperations for a focus hint; the second takes a strategy id and an error count, and its
 * confirm button restores the last valid grid or opens the school page; the third only restores
 * the grid. The first two enter through tweens lined up by delays, with m_Animating set until the
 * last one ends, while FinishEntry jumps straight to the final look. The builders gather the
 * created objects into Parts and hand them to the popup component, whose Awake hooks the confirm
 * button.
 */
#include "game/school/HelpPopups.h"

#include "foundation/Analytics.h"
#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "game/school/School.h"
#include "platform/motion/Tween.h"
#include "platform/ui/UI.h"
#include "shell/consent/GDPRController.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/widgets/TaveloBtn.h"

using namespace Platform;
using Zel::Debugging::M;

namespace Sudoku
{

namespace
{
void LogHelpTriggered(const std::string& strategy)
{
    // Without the user's consent no event is built or sent; a missing analytics system is passed
    // over silently.
    if (!GDPRController::HasUserConsent())
        return;
    if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
        analytics->LogEvent(
            Zel::Analytics::AnalyticsEvent("HelpTriggered").AddParameter("Strategy", strategy));
}

IHelpOperations* Operations(const char* channel)
{
    // Looked up at each click and not stored, because the instance is withdrawn when its owner
    // goes away. The caller's channel shows in the log which popup asked.
    IHelpOperations* ops = IHelpOperations::Instance();
    if (!ops)
        M::LogError(channel, "no game to perform the help on");
    return ops;
}

TaveloBtn* ThemedOf(Button* button)
{
    // The themed component may sit on the button's own object or on one above it. The result is
    // null for a null button or a plain one, so callers test it.
    return button ? button->gameObject()->GetComponentInParent<TaveloBtn>() : nullptr;
}

void HookOnce(bool& hooked, Button* button, std::function<void()> fn)
{
    // A second Awake must not add a second listener, or one click would act twice. The flag is set
    // only once there is a button, so a call made without one does not block a later one.
    if (hooked || !button)
        return;
    hooked = true;
    button->onClick().AddListener(std::move(fn));
}

// The x scale of a line from 0 to 1 (its other scale components kept).
void GrowLine(GameObject* line, Vec3 keep, float delay, float seconds)
{
    if (!line)
        return;
    // The line is flattened at once, before the delay, so it does not show at full width while it
    // waits. The tween touches x only, which is why y and z must be right here.
    line->transform()->SetLocalScale({0, keep.y, keep.z});
    Tween::ScaleX(line, 1, seconds).SetDelay(delay).SetEase(Ease::OutQuad);
}

// Moved down by its own height, then back up to its place.
using Homes = std::vector<std::pair<GameObject*, Vec2>>;

// The place an object returns to (kept from the first entry, so an entry
// started over a running one does not take a lowered place as home).
Vec2 HomeOf(Homes& homes, GameObject* object, RectTransform* rt)
{
    // A linear search is enough for the few parts that a popup moves, and the recorded place is
    // never updated afterwards.
    for (auto& [g, at] : homes)
        if (g == object)
            return at;
    homes.emplace_back(object, rt->anchoredPosition());
    return rt->anchoredPosition();
}

// Cancels the parts' tweens and puts the final look in place.
void FinishParts(const Homes& homes, std::initializer_list<GameObject*> scaled)
{
    // Cancelling comes before placing, or a tween still running could move the part away again on
    // its next update.
    for (auto& [g, at] : homes)
    {
        Tween::Cancel(g);
        if (auto* rt = g->GetComponent<RectTransform>())
            rt->SetAnchoredPosition(at);
    }
    // These parts all rest at a scale of 1 on every axis, so a part designed with another scale
    // does not belong in this list.
    for (GameObject* g : scaled)
        if (g)
        {
            Tween::Cancel(g);
            g->transform()->SetLocalScale({1, 1, 1});
        }
}

void RiseBack(Homes& homes, GameObject* object, float delay, float seconds)
{
    if (!object)
        return;
    auto* rt = object->GetComponent<RectTransform>();
    if (!rt)
        return;
    Vec2 home = HomeOf(homes, object, rt);
    // With a home y of 40 and a height of 300 the object starts at -260 and climbs back to 40. It
    // is lowered before the delay, so it waits out of place.
    rt->SetAnchoredPosition({home.x, home.y - rt->rect().height});
    // The update holds a Ref and not the raw pointer, so it does nothing once the rect has been
    // destroyed.
    Ref<RectTransform> ref(rt);
    Tween::Value(object, home.y - rt->rect().height, home.y, seconds)
        .SetDelay(delay)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [ref, home](float y)
            {
                if (ref)
                    ref->SetAnchoredPosition({home.x, y});
            });
}

TweenHandle PopIn(GameObject* object, float delay, float seconds)
{
    // The object must not be null. It vanishes at once and waits out the delay at scale 0; OutBack
    // then overshoots full size a little before it settles. The handle is returned so that a
    // caller can attach a completion.
    object->transform()->SetLocalScale({0, 0, 0});
    return Tween::Scale(object, {1, 1, 1}, seconds).SetDelay(delay).SetEase(Ease::OutBack);
}
} // namespace

// ------------------------------------------------------ HelpHintConfirmPopup

void HelpHintConfirmPopup::Awake()
{
    BasePopup::Awake();
    Ref<HelpHintConfirmPopup> self(this);
    HookOnce(m_Hooked, m_Parts.confirm,
             [self]
             {
                 if (self)
                     self->OnConfirmClick();
             });
}

void HelpHintConfirmPopup::Show(std::vector<std::any> args)
{
    // A second call during the entry is ignored, arguments included, so the running tweens are not
    // started over.
    if (m_Animating)
        return;
    BasePopup::Show(std::move(args));
    ShowAnimation();
}

void HelpHintConfirmPopup::ShowAnimation()
{
    m_Animating = true;
    // Taken before GrowLine flattens the upper line; its y and z serve for both lines.
    const Vec3 keep = m_Parts.upperLine ? m_Parts.upperLine->transform()->localScale() : Vec3{1, 1, 1};
    GrowLine(m_Parts.upperLine, keep, kBaseDelay, kLineScaleDur);
    GrowLine(m_Parts.lowerLine, keep, kBaseDelay, kLineScaleDur);
    RiseBack(m_Homes, m_Parts.mascot, kBaseDelay + kLineScaleDur, kMrLandoraDur);
    // Each stage starts when the one before it ends: lines, mascot, then texts, icon and buttons
    // together. With a base delay of 0.1, lines of 0.2 and a mascot of 0.3 seconds, the texts
    // would start at 0.6.
    const float textDelay = kBaseDelay + kLineScaleDur + kMrLandoraDur;
    // The title's colour is used for all three texts, and only the alpha is animated, from 0 to 1.
    Color colour = m_Parts.title ? m_Parts.title->color() : Theme::Palette::Text;
    for (Text* text : {m_Parts.title, m_Parts.upper, m_Parts.lower})
        if (text)
        {
            text->SetColor({colour.r, colour.g, colour.b, 0});
            Ref<Text> ref(text);
            Tween::Value(text->gameObject(), 0.f, 1.f, kTextDur)
                .SetDelay(textDelay)
                .SetEase(Ease::OutQuad)
                .SetOnUpdate(
                    [ref, colour](float a)
                    {
                        if (ref)
                            ref->SetColor({colour.r, colour.g, colour.b, a});
                    });
        }
    if (m_Parts.icon)
        PopIn(m_Parts.icon, textDelay, kTextDur);
    if (m_Parts.confirm)
        PopIn(m_Parts.confirm->gameObject(), textDelay, kTextDur);
    // The completion may come after the popup is destroyed, so it goes through a Ref.
    Ref<HelpHintConfirmPopup> self(this);
    auto done = [self]
    {
        if (self)
            self->m_Animating = false;
    };
    // The cancel button is in the last stage, so its completion marks the end of the entry.
    // Without one, a plain delay of the same total length clears the flag, which would otherwise
    // block Show from then on.
    if (m_Parts.cancel)
        PopIn(m_Parts.cancel->gameObject(), textDelay, kTextDur).SetOnComplete(done);
    else
        Tween::DelayedCall(gameObject(), textDelay + kTextDur, done);
}

void HelpHintConfirmPopup::FinishEntry()
{
    // The list has to name every part that ShowAnimation scales from 0, or that part would stay
    // invisible. The mascot is covered by m_Homes.
    FinishParts(m_Homes, {m_Parts.upperLine, m_Parts.lowerLine, m_Parts.icon,
                          m_Parts.confirm ? m_Parts.confirm->gameObject() : nullptr,
                          m_Parts.cancel ? m_Parts.cancel->gameObject() : nullptr});
    for (Text* text : {m_Parts.title, m_Parts.upper, m_Parts.lower})
        if (text)
        {
            Tween::Cancel(text->gameObject());
            Color c = text->color();
            text->SetColor({c.r, c.g, c.b, 1});
        }
    // Stops the delayed call that stands in for a missing cancel button; the flag is then cleared
    // by hand and not left to a completion that was cancelled.
    Tween::Cancel(gameObject());
    m_Animating = false;
}

void HelpHintConfirmPopup::OnConfirmClick()
{
    // The popup is dismissed first, so it is already on its way out when the focus sweep starts on
    // the grid. It closes even if there is no game to help with.
    Dismiss();
    if (IHelpOperations* ops = Operations("HelpHintConfirmPopup"))
        ops->PerformHintHelp(true);
}

// ----------------------------------------------------- HelpStrategyNamePopup

void HelpStrategyNamePopup::Awake()
{
    BasePopup::Awake();
    Ref<HelpStrategyNamePopup> self(this);
    HookOnce(m_Hooked, m_Parts.confirm,
             [self]
             {
                 if (self)
                     self->OnConfirmClick();
             });
}

void HelpStrategyNamePopup::Show(std::vector<std::any> args)
{
    // The pointer form of any_cast gives null for another type and does not throw, so a wrong
    // count and a wrong type end in the same error branch below.
    const int* id = args.size() == 2 ? std::any_cast<int>(&args[0]) : nullptr;
    const int* errors = args.size() == 2 ? std::any_cast<int>(&args[1]) : nullptr;
    // The arguments are copied here and not moved, because id and errors point into this vector
    // and are read after the call.
    BasePopup::Show(args);
    if (!id || !errors)
    {
        M::LogError(kLogChannel,
                    "the strategy popup needs two integers: the strategy id and the wrong digits");
        // The base popup has already been shown by now, so bad arguments have to close it again.
        Dismiss();
        return;
    }
    m_StratID = *id;
    m_NumErrors = *errors;

    if (TaveloBtn* cancel = ThemedOf(m_Parts.cancel))
        cancel->SetType(TaveloBtn::ETaveloBtn::BLACK);
    TaveloBtn* confirm = ThemedOf(m_Parts.confirm);
    TaveloBtn* cancel = ThemedOf(m_Parts.cancel);
    // The error count alone picks the layout: (-1, 3) shows the wrong digits and never looks up
    // the id, while (10, 0) names strategy 10. Each branch sets both sections, the colours and the
    // terms, since the popup may be shown again for the other case.
    if (m_NumErrors > 0)
    {
        if (m_Parts.wrongDigits)
            m_Parts.wrongDigits->SetActive(true);
        if (m_Parts.strategy)
            m_Parts.strategy->SetActive(false);
        if (confirm)
        {
            confirm->SetType(TaveloBtn::ETaveloBtn::RED);
            // Yes stands before No in this layout, whereas the strategy layout below moves the
            // confirm button to the end of the row.
            confirm->gameObject()->transform()->SetAsFirstSibling();
            confirm->SetTerm("Popups/Button/Yes");
        }
        LogHelpTriggered("WrongNumber");
        if (cancel)
            cancel->SetTerm("Popups/Button/No");
    }
    else
    {
        // Stays at its defaults when there is no school, so the popup still opens with its buttons
        // working.
        SchoolBase::SPageStrategy entry;
        if (SchoolBase* school = SchoolBase::Instance())
            entry = school->GetStrategy(m_StratID);
        else
            M::LogError(kLogChannel, "no school to name the strategy");
        if (m_Parts.strategyName)
            m_Parts.strategyName->SetText(SudokuUtils::GetLocalization(entry.title));
        // The event carries the title as the school stores it, not the localized text, so the
        // value does not depend on the player's language.
        LogHelpTriggered(entry.title);
        if (m_Parts.strategy)
            m_Parts.strategy->SetActive(true);
        if (m_Parts.wrongDigits)
            m_Parts.wrongDigits->SetActive(false);
        if (confirm)
        {
            confirm->SetType(TaveloBtn::ETaveloBtn::YELLOW);
            confirm->gameObject()->transform()->SetAsLastSibling();
            confirm->SetTerm("SchoolHelp/Text/Help/LearnMore");
        }
        if (cancel)
            cancel->SetTerm("Popups/Button/Close");
    }
    ShowAnimation();
}

void HelpStrategyNamePopup::ShowAnimation()
{
    m_Animating = true;
    // The holder is what moves, so the background must have a parent; without one the slide is
    // left out and the later stages keep their timing.
    if (m_Parts.bg && m_Parts.bg->parent())
    {
        GameObject* holder = m_Parts.bg->parent();
        auto* bgRect = m_Parts.bg->GetComponent<RectTransform>();
        auto* rt = holder->GetComponent<RectTransform>();
        if (rt && bgRect)
        {
            Vec2 home = HomeOf(m_Homes, holder, rt);
            // The holder drops by the height of its background: from a home y of -40 and a height
            // of 260 it starts at -300.
            const float drop = bgRect->rect().height;
            rt->SetAnchoredPosition({home.x, home.y - drop});
            Ref<RectTransform> ref(rt);
            Tween::Value(holder, home.y - drop, home.y, kSlideDur)
                .SetDelay(kBaseDelay)
                .SetEase(Ease::OutQuad)
                .SetOnUpdate(
                    [ref, home](float y)
                    {
                        if (ref)
                            ref->SetAnchoredPosition({home.x, y});
                    });
        }
    }
    // The lines wait for the slide to finish, and every later delay is built on this sum.
    const float lines = kBaseDelay + kSlideDur;
    GrowLine(m_Parts.upperLine, {1, 1, 1}, lines, kLineScaleDur);
    GrowLine(m_Parts.lowerLine, {1, 1, 1}, lines, kLineScaleDur);
    RiseBack(m_Homes, m_Parts.mascot, lines + kLineScaleDur, kMrLandoraDur);
    const float last = lines + kLineScaleDur + kMrLandoraDur;
    // One alpha for the whole group fades in whichever section Show made active, so neither needs
    // a tween of its own.
    if (CanvasGroup* mid = m_Parts.midElements)
    {
        mid->SetAlpha(0);
        Ref<CanvasGroup> ref(mid);
        Tween::Value(mid->gameObject(), 0.f, 1.f, kTextDur)
            .SetDelay(last)
            .SetEase(Ease::OutQuad)
            .SetOnUpdate(
                [ref](float a)
                {
                    if (ref)
                        ref->SetAlpha(a);
                });
    }
    Ref<HelpStrategyNamePopup> self(this);
    auto done = [self]
    {
        if (self)
            self->m_Animating = false;
    };
    // The themed object is scaled if there is one, so that the whole button grows and not just its
    // inner part.
    if (m_Parts.confirm)
        PopIn(ThemedOf(m_Parts.confirm) ? ThemedOf(m_Parts.confirm)->gameObject()
                                        : m_Parts.confirm->gameObject(),
              last, kTextDur);
    if (m_Parts.cancel)
        PopIn(ThemedOf(m_Parts.cancel) ? ThemedOf(m_Parts.cancel)->gameObject()
                                       : m_Parts.cancel->gameObject(),
              last, kTextDur)
            .SetOnComplete(done);
    else
        Tween::DelayedCall(gameObject(), last + kTextDur, done);
}

void HelpStrategyNamePopup::FinishEntry()
{
    // Must choose the same object as ShowAnimation does, or the one left at scale 0 would never be
    // restored.
    auto themedObject = [](Button* b) -> GameObject*
    {
        if (!b)
            return nullptr;
        TaveloBtn* t = ThemedOf(b);
        return t ? t->gameObject() : b->gameObject();
    };
    FinishParts(m_Homes, {m_Parts.upperLine, m_Parts.lowerLine, themedObject(m_Parts.confirm),
                          themedObject(m_Parts.cancel)});
    if (m_Parts.midElements)
    {
        // The fade is stopped before the alpha is set, so no later update can lower it again.
        Tween::Cancel(m_Parts.midElements->gameObject());
        m_Parts.midElements->SetAlpha(1);
    }
    Tween::Cancel(gameObject());
    m_Animating = false;
}

void HelpStrategyNamePopup::OnConfirmClick()
{
    // Clicks during the entry are dropped, so the popup cannot act before it has fully appeared.
    if (m_Animating)
        return;
    // The same count that chose the layout decides the action: with errors the grid goes back to
    // its last valid state, without them the school opens at the shown strategy.
    if (m_NumErrors != 0)
    {
        M::Log(kLogChannel, "Incorrect numbers, revert puzzle to last correct state");
        if (IHelpOperations* ops = Operations(kLogChannel))
            ops->ReloadLastValidGrid();
    }
    else
    {
        M::Log(kLogChannel, "show school for strategy: " + std::to_string(m_StratID));
        if (SchoolBase* school = SchoolBase::Instance())
            school->ShowInGameSchool(m_StratID);
        else
            M::LogError(kLogChannel, "no school to show the strategy in");
    }
    // Reached on both paths, also when there is no game or school to act on, so the popup never
    // stays open after an accepted click.
    Dismiss();
}

// ------------------------------------------------------ ValidateConfirmPopup

void ValidateConfirmPopup::Awake()
{
    BasePopup::Awake();
    Ref<ValidateConfirmPopup> self(this);
    HookOnce(m_Hooked, m_ConfirmButton.get(),
             [self]
             {
                 if (self)
                     self->OnConfirmClick();
             });
}

void ValidateConfirmPopup::OnConfirmClick()
{
    // The answer of ReloadLastValidGrid is not looked at: the popup closes whether or not a grid
    // was restored.
    if (IHelpOperations* ops = Operations("ValidateConfirmPopup"))
        ops->ReloadLastValidGrid();
    Dismiss();
}

// ---------------------------------------------------------------- templates

namespace HelpPopupTemplates
{

Platform::Button* ThemedButton(Kit::Node& row, const char* name, TaveloBtn::ETaveloBtn colour,
                               const char* term, const char* logChannel)
{
    // Depends on the TaveloBtn template being known to the engine by the time a popup is built. If
    // it is missing, the error goes to the caller's channel and the result is null.
    GameObject* g = Engine::Current().Instantiate("TaveloBtn", row.object());
    if (!g)
    {
        M::LogError(logChannel, "the themed button template is missing");
        return nullptr;
    }
    g->SetName(name);
    Kit::Node(g).Size(Theme::Size::SmallButton);
    // The row lays out its children by preferred size, so the size is given here as well as on the
    // node itself.
    g->AddComponent<LayoutElement>()->SetPreferredWidth(Theme::Size::SmallButton.x);
    g->GetComponent<LayoutElement>()->SetPreferredHeight(Theme::Size::SmallButton.y);
    auto* themed = g->GetComponent<TaveloBtn>();
    themed->SetType(colour);
    themed->SetTerm(term);
    // Callers get the inner button, as click listeners attach to that; ThemedOf finds the way back
    // to the themed component.
    return themed->button();
}

namespace
{
// On a canvas 1080 wide this leaves 70 on either side of the centred panel.
constexpr Vec2 kPanel = {940, 1000};

Kit::Node Frame(GameObject& root)
{
    Kit::Node popup = Kit::Node::Of(root);
    popup.Fill();
    // The scrim fills the whole popup and is created before the panel, which puts it first among
    // the children.
    popup.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Kit::Node panel = popup.Child("Panel");
    panel.Place(Kit::Place::Centre, kPanel).PopupFrame();
    return panel;
}

Kit::Node Line(Kit::Node& panel, const char* name, float y)
{
    Kit::Node line = panel.Child(name);
    // y is counted from the panel's top edge and is negative going down, so -200 lies 200 below
    // it.
    line.Place(Kit::Place::Top, {760, 8}, {0, y}).Block(Theme::Palette::Accent);
    return line;
}

Button* Themed(Kit::Node& row, const char* name, TaveloBtn::ETaveloBtn colour, const char* term)
{
    return ThemedButton(row, name, colour, term, "HelpPopups");
}

Kit::Node ButtonRow(Kit::Node& panel)
{
    Kit::Node row = panel.Child("Buttons");
    row.Place(Kit::Place::Bottom, {820, 160}, {0, 60}).Row(Theme::Space::L);
    return row;
}

void BuildConfirm(GameObject& root)
{
    Kit::Node panel = Frame(root);
    HelpHintConfirmPopup::Parts parts;
    parts.title = panel.Child("Title")
                      .Place(Kit::Place::Top, {760, 120}, {0, -60})
                      .Term("SchoolHelp/Text/Help/ConfirmTitle", Theme::Type::Heading)
                      .BestFit()
                      .label();
    parts.upperLine = Line(panel, "UpperLine", -200).object();
    Kit::Node mascot = panel.Child("MrLandora");
    mascot.Place(Kit::Place::Centre, {300, 300}, {-220, 40})
        .Sprite(Art::MascotPath("Think"))
        .PreserveAspect();
    parts.mascot = mascot.object();
    Kit::Node icon = panel.Child("Icon");
    icon.Place(Kit::Place::Centre, {180, 180}, {220, 0}).Icon("Help");
    parts.icon = icon.object();
    parts.upper = panel.Child("UpperText")
                      .Place(Kit::Place::Top, {800, 120}, {0, -230})
                      .Term("SchoolHelp/Text/Help/ConfirmUpper", Theme::Type::Body)
                      .Wrap()
                      .label();
    parts.lowerLine = Line(panel, "LowerLine", -640).object();
    // Text from 660 to 770 below the top just clears the button row, which takes 780 to 940 of the
    // panel's 1000. A taller box would run into the buttons.
    parts.lower = panel.Child("LowerText")
                      .Place(Kit::Place::Top, {800, 110}, {0, -660})
                      .Term("SchoolHelp/Text/Help/ConfirmLower", Theme::Type::Caption)
                      .Wrap()
                      .label();
    // Yes before No, as the wrong-digits popup that may follow has them.
    Kit::Node row = ButtonRow(panel);
    parts.confirm = Themed(row, "Confirm", TaveloBtn::ETaveloBtn::RED, "Popups/Button/Yes");
    parts.cancel = Themed(row, "Cancel", TaveloBtn::ETaveloBtn::BLACK, "Popups/Button/No");
    // The component is added after its parts exist, and SetParts has to run before Awake, which
    // reads the confirm button from them to hook its click.
    auto* popup = root.AddComponent<HelpHintConfirmPopup>();
    popup->SetPopupType(BasePopup::PopupType::HELP_HINT_CONFIRM);
    popup->SetParts(parts);
    popup->SetDismissButton(parts.cancel);
}

void BuildStrategyName(GameObject& root)
{
    Kit::Node panel = Frame(root);
    HelpStrategyNamePopup::Parts parts;
    // The background gets a holder of its own because the entry animation moves the background's
    // parent; placed straight under the panel, it would drag the whole panel along.
    Kit::Node bgHolder = panel.Child("BgHolder");
    bgHolder.Place(Kit::Place::Top, {820, 260}, {0, -40});
    parts.bg = bgHolder.Child("Bg").Fill().Block(Theme::Palette::SurfaceAlt).object();
    parts.upperLine = Line(panel, "UpperLine", -320).object();
    parts.lowerLine = Line(panel, "LowerLine", -700).object();
    Kit::Node mascot = panel.Child("MrLandora");
    mascot.Place(Kit::Place::Top, {240, 240}, {0, -50}).Sprite(Art::MascotPath("Think")).PreserveAspect();
    parts.mascot = mascot.object();

    Kit::Node content = panel.Child("Content");
    content.Place(Kit::Place::Top, {820, 340}, {0, -340});
    // The group sits on the common parent of both sections, so a single fade serves either one.
    parts.midElements = content.GetOrAdd<CanvasGroup>();
    // Both sections fill the same area and are built active; Show switches one of them off.
    Kit::Node wrong = content.Child("WrongDigits");
    wrong.Fill();
    wrong.Child("Title")
        .Place(Kit::Place::Top, {780, 100}, {0, 0})
        .Term("SchoolHelp/Text/Help/WrongTitle", Theme::Type::Heading)
        .Colour(Theme::Palette::Negative)
        .BestFit();
    wrong.Child("Text")
        .Place(Kit::Place::Top, {780, 220}, {0, -110})
        .Term("SchoolHelp/Text/Help/WrongText", Theme::Type::Body)
        .Wrap();
    parts.wrongDigits = wrong.object();
    Kit::Node strategy = content.Child("Strategy");
    strategy.Fill();
    strategy.Child("Caption")
        .Place(Kit::Place::Top, {780, 90}, {0, 0})
        .Term("SchoolHelp/Text/Help/NextStrategy", Theme::Type::Body)
        .BestFit();
    // The label starts without text, as the strategy's name is known only when Show gets its id.
    parts.strategyName = strategy.Child("Name")
                             .Place(Kit::Place::Top, {780, 130}, {0, -100})
                             .Literal("", Theme::Type::Title)
                             .Colour(Theme::Palette::AccentDark)
                             .BestFit()
                             .label();
    strategy.Child("Hint")
        .Place(Kit::Place::Top, {780, 100}, {0, -240})
        .Term("SchoolHelp/Text/Help/LearnMoreHint", Theme::Type::Caption)
        .Wrap();
    parts.strategy = strategy.object();

    Kit::Node row = ButtonRow(panel);
    // Order, colours and terms here suit the strategy layout. Show sets them anew each time, so a
    // change made only here will not last.
    parts.cancel = Themed(row, "Cancel", TaveloBtn::ETaveloBtn::BLACK, "Popups/Button/Close");
    parts.confirm = Themed(row, "Confirm", TaveloBtn::ETaveloBtn::YELLOW, "SchoolHelp/Text/Help/LearnMore");
    auto* popup = root.AddComponent<HelpStrategyNamePopup>();
    popup->SetPopupType(BasePopup::PopupType::HELP_STRATEGY_NAME);
    popup->SetParts(parts);
    popup->SetDismissButton(parts.cancel);
}

void BuildValidateConfirm(GameObject& root)
{
    Kit::Node panel = Frame(root);
    panel.Child("Title")
        .Place(Kit::Place::Top, {760, 120}, {0, -60})
        .Term("SchoolHelp/Text/Help/ValidateTitle", Theme::Type::Heading)
        .BestFit();
    panel.Child("MrLandora")
        .Place(Kit::Place::Centre, {320, 320}, {0, 120})
        .Sprite(Art::MascotPath("Think"))
        .PreserveAspect();
    panel.Child("Text")
        .Place(Kit::Place::Centre, {800, 220}, {0, -160})
        .Term("SchoolHelp/Text/Help/ValidateText", Theme::Type::Body)
        .Wrap();
    Kit::Node row = ButtonRow(panel);
    Button* cancel = Themed(row, "Cancel", TaveloBtn::ETaveloBtn::BLACK, "Popups/Button/No");
    Button* confirm = Themed(row, "Confirm", TaveloBtn::ETaveloBtn::RED, "Popups/Button/Yes");
    auto* popup = root.AddComponent<ValidateConfirmPopup>();
    // This popup has no Parts, because nothing in it is animated or changed after the build; the
    // component needs only its two buttons.
    popup->SetPopupType(BasePopup::PopupType::VALIDATE_CONFIRM);
    popup->SetDismissButton(cancel);
    popup->SetConfirmButton(confirm);
}

std::vector<Kit::TemplateSample> StrategySamples()
{
    auto show = [](std::vector<std::any> args)
    {
        // The arguments are captured by value, since the returned function runs long after this
        // list has been built.
        return [args](GameObject& g)
        {
            // The popup names the strategy from the school's page list.
            if (!SchoolBase::Instance())
            {
                // The gallery builds samples before the frame that wakes
                // components: make the school the instance at once.
                auto* school = g.AddComponent<SchoolBase>();
                school->Awake();
                // The pages must be loaded before Show asks the school for a strategy's title.
                school->LoadPages();
            }
            if (auto* p = g.GetComponent<HelpStrategyNamePopup>())
            {
                p->Show(args);
                // Jumps to the end of the entry, or the sample would be caught with its lines,
                // buttons and texts still hidden.
                p->FinishEntry();
            }
        };
    };
    // One sample for each branch of Show: three wrong digits, and no errors with strategy 10.
    return {{"wrongDigits", show({std::any(-1), std::any(3)})},
            {"strategy", show({std::any(10), std::any(0)})}};
}
} // namespace

void Register(Engine& engine)
{
    Kit::RegisterTemplate(engine,
                          {HelpHintConfirmPopup::kTemplate,
                           Kit::TemplateKind::Popup,
                           {1080, 1920},
                           {{"shown",
                             [](GameObject& g)
                             {
                                 if (auto* p = g.GetComponent<HelpHintConfirmPopup>())
                                 {
                                     // This popup reads no arguments of its own, so an empty list
                                     // is enough to show it.
                                     p->Show({});
                                     p->FinishEntry();
                                 }
                             }}}},
                          BuildConfirm);
    Kit::RegisterTemplate(
        engine, {HelpStrategyNamePopup::kTemplate, Kit::TemplateKind::Popup, {1080, 1920}, StrategySamples()},
        BuildStrategyName);
    Kit::RegisterTemplate(engine, {ValidateConfirmPopup::kTemplate, Kit::TemplateKind::Popup},
                          BuildValidateConfirm);
}
} // namespace HelpPopupTemplates

} // namespace Sudoku
