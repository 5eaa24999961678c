/*
 * Builds the node trees of the daily challenge card and the four daily popups, and registers them
 * with the engine by name. A builder adds the component to the root, makes the child nodes and
 * stores their labels, marks and blocks in the component's public fields, which is how the
 * component later reaches them. The Fill functions run on a root that is already built: they look
 * the component up again and write made-up values for the samples. FillPopup instantiates cards by
 * template name, so the card template has to be registered before that sample runs.
 */
#include "challenges/DailyTemplates.h"

#include "challenges/DailyChallenges.h"
#include "challenges/DailyResultPopups.h"
#include "challenges/RewardPopupParts.h"
#include "data/Challenge.h"
#include "data/Game.h"
#include "foundation/Global.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/kit/Theme.h"
#include "shell/widgets/Effects.h"
#include "sudoku/Data/Puzzle.h"

#include <string>

namespace Sudoku::DailyTemplates
{

using namespace Platform;
using Kit::Node;
using RewardPopupParts::ConfirmButton;
using RewardPopupParts::Path;
using RewardPopupParts::PopupPanel;

namespace
{
// Shared by the card's root, its layout element, its registered template size and the height of
// the popup's column, so a change here moves them together.
constexpr Vec2 kCardSize = {960, 280};
// Bounds the sample loops and the index into the two name arrays, which hold four entries. Raising
// it without adding names to both would read past their ends.
constexpr int kSampleCards = 4;

// A hint icon with its allowed and not-allowed marks.
std::pair<GameObject*, GameObject*> HintIcon(Node& hints, const std::string& name, const std::string& icon,
                                             float x)
{
    // Both marks take the same corner of the icon, and the not-allowed one starts inactive, so one
    // shows at a time. The pair goes back to the caller because the card keeps both objects and
    // switches them. x is the offset from the row's left edge.
    Node hint = hints.Child(name);
    hint.Place(Kit::Place::Left, {96, 96}, {x, 0});
    hint.Child("Icon").Fill(6).Sprite(Art::IconPath(icon)).PreserveAspect();
    Node on = hint.Child("On");
    on.Place(Kit::Place::BottomRight, {46, 46}, {-6, -6}).Sprite(Path("HintOn")).PreserveAspect();
    Node off = hint.Child("Off");
    off.Place(Kit::Place::BottomRight, {46, 46}, {-6, -6})
        .Sprite(Path("HintOff"))
        .PreserveAspect()
        .Active(false);
    return {on.object(), off.object()};
}

// Builds a card in its resting look: open background, reward block and allowed hints are active,
// while the done background, "Completed", the multiplier badge and "Resume" start inactive. A
// refresh then only has to switch objects and write texts.
void BuildCard(GameObject& root)
{
    Node card = Node::Of(root);
    card.Size(kCardSize);
    // Its size in the popup's column too.
    auto* element = card.GetOrAdd<LayoutElement>();
    // The card's own size is not enough inside the popup, where a column arranges the cards. The
    // preferred size tells that layout to keep 960 x 280.
    element->SetPreferredWidth(kCardSize.x);
    element->SetPreferredHeight(kCardSize.y);
    auto* c = root.AddComponent<DailyChallenge>();
    c->m_CanvasGroup = root.AddComponent<CanvasGroup>();
    // The two backgrounds fill the same area and are told apart by their active flags alone.
    // Sliced drawing keeps their borders from stretching with the card.
    Node open = card.Child("ResumeBg");
    open.Fill().Sprite(Path("DailyCardOpen"));
    open.image()->SetType(Image::Type::Sliced);
    Node done = card.Child("DoneBg");
    done.Fill().Sprite(Path("DailyCardDone")).Active(false);
    done.image()->SetType(Image::Type::Sliced);
    // The whole card plays.
    card.OnTap({});
    // OnTap has to come first, as the Button fetched here is the one it puts on the card. Its
    // handler is empty at this point; the component gets the button through m_PlayBtn.
    c->m_PlayBtn = card.Get<Button>();

    c->m_TitleLabel = card.Child("Title")
                          .Place(Kit::Place::TopLeft, {560, 84}, {80, -26})
                          .Literal("", Theme::Type::Heading, TextAnchor::MiddleLeft)
                          .BestFit()
                          .label();
    c->m_DifficultyLabel = card.Child("Difficulty")
                               .Place(Kit::Place::TopLeft, {560, 60}, {80, -110})
                               .Literal("", Theme::Type::Body, TextAnchor::MiddleLeft)
                               .BestFit()
                               .label();

    // The icons are 96 wide and start at 0 and 116, which leaves a gap of 20 and ends the second
    // at 212, inside the row's 240.
    Node hints = card.Child("Hints");
    hints.Place(Kit::Place::BottomLeft, {240, 96}, {76, 18});
    auto [notesOn, notesOff] = HintIcon(hints, "AutoNotes", "Notes", 0);
    auto [chanceOn, chanceOff] = HintIcon(hints, "SecondChance", "Redo", 116);
    c->m_AutoNotesOn = notesOn;
    c->m_AutoNotesOff = notesOff;
    c->m_SecondChanceOn = chanceOn;
    c->m_SecondChanceOff = chanceOff;
    // Whatever the field's name suggests, this is the row with both hint icons, so hiding it hides
    // the second-chance icon too.
    c->m_AutonotesParent = hints.object();

    // The reward block, the "Completed" label and the "Resume" button share the right side of the
    // card at the same height. They would overlap if shown together, so only the reward block
    // starts active.
    Node rewards = card.Child("Rewards");
    rewards.Place(Kit::Place::Right, {250, 96}, {-36, -40}).Sprite(Path("RewardBlock"));
    rewards.image()->SetType(Image::Type::Sliced);
    rewards.Child("Star")
        .Place(Kit::Place::Left, {72, 72}, {14, 0})
        .Sprite(Path("ExperienceStar"))
        .PreserveAspect();
    c->m_RewardLabel = rewards.Child("Value")
                           .Place(Kit::Place::Right, {150, 76}, {-16, 0})
                           .Literal("", Theme::Type::Heading)
                           .BestFit()
                           .label();
    // Holding the block rather than the label lets the star and the value be hidden in one step.
    c->m_RewardsParent = rewards.object();

    Node completed = card.Child("Completed");
    completed.Place(Kit::Place::Right, {300, 90}, {-36, -40})
        .Term("Daily Challenge Popup/Text/Completed", Theme::Type::Heading)
        .BestFit()
        .Active(false);
    completed.label()->SetColor(Theme::Palette::Positive);
    c->m_CompletedLabel = completed.label();

    // The label is a child of the badge, so switching m_MultiplierParent shows or hides the
    // picture and its text together.
    Node badge = card.Child("Multiplier");
    badge.Place(Kit::Place::TopRight, {120, 120}, {-40, -14})
        .Sprite(Path("MultiplierBadge"))
        .PreserveAspect();
    Node badgeLabel = badge.Child("Label");
    badgeLabel.Place(Kit::Place::Centre, {80, 60}).Literal("", Theme::Type::Heading).BestFit();
    badgeLabel.label()->SetColor(Theme::Palette::TextOnDark);
    badge.Active(false);
    c->m_MultiplierLabel = badgeLabel.label();
    c->m_MultiplierParent = badge.object();

    Node resume = card.Child("Resume");
    resume.Place(Kit::Place::Right, {280, 110}, {-30, -40})
        .ColourButton(Theme::ButtonColour::Yellow, "Daily Challenge Popup/Button/Resume")
        .Active(false);
    // The button's label is made inside ColourButton and is reachable only by its name here. The
    // check skips the fitting when no such child exists.
    if (Node label = resume.Find("Label"); label.valid())
        label.BestFit();
    c->m_ResumeBtn = resume.object();
    c->m_DoneBg = done.object();
    c->m_ResumeBg = open.object();
}

// Sample fills: the setters a card's refresh uses, with made-up values.
void FillCard(GameObject& root, int i)
{
    // The index picks the case. 0 is unopened with reward 100 and both hints allowed; 1 is
    // unopened with 150, the x3 badge and no auto notes; 2 is in progress with 200 and no second
    // chance; 3 is finished with 250 and neither hint.
    auto* c = root.GetComponent<DailyChallenge>();
    if (!c)
        return;
    static const char* const kNames[] = {"Morning Market", "Harbour Lights", "Old Town Square",
                                         "Castle Hill"};
    c->SetTitle(kNames[i % kSampleCards]);
    c->SetRewardText(std::to_string(100 + 50 * i));
    c->SetDifficulty(Global::GetDifficultyName(i + 1, true));
    c->SetAutonoteState(i % 2 == 0);
    c->SetSecondChanceState(i < 2);
    if (c->m_MultiplierParent)
        c->m_MultiplierParent->SetActive(i == 1);
    if (c->m_MultiplierLabel)
        c->m_MultiplierLabel->SetText("x3");
    // Applied last, after the texts, the hint marks and the badge have their values. Any index
    // other than 2 or 3 gives an unopened card.
    c->SetState(i == 2   ? DailyChallenge::ChallengeState::IN_PROGRESS
                : i == 3 ? DailyChallenge::ChallengeState::FINISHED
                         : DailyChallenge::ChallengeState::UNOPENED);
}

// Builds the popup with an empty card column; m_ChallengeParent is where cards are added later.
// The component is created before the buttons because the help button's tap is bound to it.
void BuildPopup(GameObject& root)
{
    Node panel = PopupPanel(root, {1020, 1600});
    auto* p = root.AddComponent<DailyChallengePopup>();
    p->SetPopupType(BasePopup::PopupType::DAILY_CHALLENGE);
    panel.Child("Title")
        .Place(Kit::Place::Top, {720, 110}, {0, -40})
        .Term("Daily Challenge Popup/Text/Title", Theme::Type::Title)
        .BestFit();
    p->m_TimeLabel = panel.Child("TimeLabel")
                         .Place(Kit::Place::Top, {880, 70}, {0, -150})
                         .Literal("", Theme::Type::Body)
                         .BestFit()
                         .label();
    Node help = panel.Child("Help");
    help.Place(Kit::Place::TopLeft, {120, 120}, {30, -30}).Sprite(Art::IconPath("Help")).PreserveAspect();
    help.OnTap(Kit::Call(p, &DailyChallengePopup::ShowChallengeInfo));
    p->m_HelpIcon = help.object();
    Node close = panel.Child("Close");
    close.Place(Kit::Place::TopRight, {120, 120}, {-30, -30}).Sprite(Art::IconPath("Close")).PreserveAspect();
    // The tap does nothing by itself. It gives the node the Button that SetDismissButton hands to
    // the base popup, so it must precede the Get.
    close.OnTap({});
    p->SetDismissButton(close.Get<Button>());
    Node cards = panel.Child("Challenges");
    // Room for four cards and three gaps: 4 x 280 + 3 x 40 = 1240. Starting 250 below the top of
    // the 1600 panel, the column ends at 1490. The spacing passed to Column has to stay equal to
    // the 40 in the height.
    cards.Place(Kit::Place::Top, {kCardSize.x, 4 * kCardSize.y + 3 * 40}, {0, -250}).Column(40, 0);
    p->m_ChallengeParent = cards.object();
}

// Adds four sample cards to the column and a sample time. A card that can't be instantiated is
// skipped. Nothing is cleared first, so a second run on the same root would append four more.
void FillPopup(GameObject& root)
{
    auto* p = root.GetComponent<DailyChallengePopup>();
    if (!p || !p->m_ChallengeParent)
        return;
    for (int i = 0; i < kSampleCards; ++i)
        if (GameObject* card = Engine::Current().Instantiate(std::string(kCard), p->m_ChallengeParent.get()))
            FillCard(*card, i);
    if (p->m_TimeLabel)
        p->m_TimeLabel->SetText(
            Strings::Format(SudokuUtils::GetLocalization(DailyChallengePopup::kTimeTerm), "7", "42"));
}

// The collect button doubles as the dismiss button, so no separate close button is made. The
// reward label is assigned before ShowReward is called, and the template is registered without a
// sample fill.
void BuildRewardsPopup(GameObject& root)
{
    Node panel = PopupPanel(root, {900, 760});
    panel.Child("Coin")
        .Place(Kit::Place::Top, {220, 220}, {0, -50})
        .Sprite(Art::IconPath("Coin"))
        .PreserveAspect();
    Node reward = panel.Child("Reward");
    reward.Place(Kit::Place::Top, {780, 160}, {0, -300}).Literal("", Theme::Type::Heading).Wrap();
    Button* confirm = ConfirmButton(panel, "Daily Challenge Popup/Button/Collect");
    auto* p = root.AddComponent<DailyMatchRewardsPopup>();
    p->SetPopupType(BasePopup::PopupType::DAILY_MATCH_REWARDS);
    p->SetDismissButton(confirm);
    p->m_RewardLabel = reward.label();
    p->ShowReward();
}
void BuildResultsPopup(GameObject& root)
{
    Node panel = PopupPanel(root, {920, 1100});
    panel.Child("Mascot")
        .Place(Kit::Place::Top, {280, 280}, {0, -40})
        .Sprite(Art::MascotPath("Happy"))
        .PreserveAspect();
    panel.Child("Title")
        .Place(Kit::Place::Top, {800, 110}, {0, -340})
        .Term("Challenge Results Popup/Text/Title", Theme::Type::Title)
        .BestFit();
    Node percent = panel.Child("Percentage");
    percent.Place(Kit::Place::Top, {600, 170}, {0, -460}).Literal("", Theme::Type::Title).BestFit();
    // The size and colour are set after Literal, which gives the node the label they act on and
    // applies the Title style they override.
    percent.label()->SetFontSize(140);
    percent.label()->SetColor(Theme::Palette::Accent);
    panel.Child("Caption")
        .Place(Kit::Place::Top, {800, 180}, {0, -640})
        .Term("Challenge Results Popup/Text/Estimate", Theme::Type::Body)
        .Wrap();
    Button* confirm = ConfirmButton(panel, "Challenge Results Popup/Button/Continue");
    auto* p = root.AddComponent<ChallengeResultsPopup>();
    p->SetPopupType(BasePopup::PopupType::CHALLENGE_RESULTS);
    p->m_ConfirmButton = confirm;
    p->m_ChallengePercentage = percent.label();
    // Must follow the assignment of m_ConfirmButton, as it binds the button found in that field.
    // Awake calls it again later without binding twice.
    p->HookConfirm();
}

// Writes the label directly instead of going through Show, which needs the arguments of a finished
// game and would leave the popup closed here.
void FillResultsPopup(GameObject& root)
{
    if (auto* p = root.GetComponent<ChallengeResultsPopup>())
        if (p->m_ChallengePercentage)
            p->m_ChallengePercentage->SetText("37%");
}

// A hint row of the completed popup: icon, name, allowed and not-allowed marks.
std::pair<GameObject*, GameObject*> HintRow(Node& hints, const std::string& name, const std::string& icon,
                                            const std::string& term, float y)
{
    // Like the card's hint icon, but as a wide row with a name. The marks overlap at the right
    // edge with the not-allowed one inactive. Rows are 80 high and placed at 0 and -100, so two of
    // them take 180 of the 190 available.
    Node row = hints.Child(name);
    row.Place(Kit::Place::Top, {620, 80}, {0, y});
    row.Child("Icon").Place(Kit::Place::Left, {72, 72}).Sprite(Art::IconPath(icon)).PreserveAspect();
    row.Child("Name")
        .Place(Kit::Place::Left, {440, 72}, {90, 0})
        .Term(term, Theme::Type::Body, TextAnchor::MiddleLeft)
        .BestFit();
    Node on = row.Child("On");
    on.Place(Kit::Place::Right, {64, 64}).Sprite(Path("HintOn")).PreserveAspect();
    Node off = row.Child("Off");
    off.Place(Kit::Place::Right, {64, 64}).Sprite(Path("HintOff")).PreserveAspect().Active(false);
    return {on.object(), off.object()};
}

// Splits the panel into separate containers for the info, the completed label and the experience,
// because the entrance scales each one at its own moment. Anything meant to appear with a block
// has to be its child.
void BuildCompletedPopup(GameObject& root)
{
    Node panel = PopupPanel(root, {980, 1460});
    // The rays turn behind the panel, on the scrim.
    Node blocker(root.FindChild("Blocker"));
    Node rays = blocker.Child("Rays");
    rays.Place(Kit::Place::Centre, {1500, 1500}, {0, 260});
    Node raysImage = rays.Child("Image");
    raysImage.Fill().Sprite(std::string(Art::Rays)).PreserveAspect();
    auto* p = root.AddComponent<ChallengeCompletedPopup>();
    p->SetPopupType(BasePopup::PopupType::CHALLENGE_COMPLETED);
    // The canvas group is on the outer node while m_Rays is the inner image, so opacity and the
    // image's own transform can be driven separately.
    p->m_RaysParent = rays.object()->AddComponent<CanvasGroup>();
    p->m_Rays = raysImage.object();

    Node info = panel.Child("Info");
    // The box reaches down to 560, past the start of "Completed" at 480, but its content doesn't:
    // the hints end at 40 + 210 + 190 = 440. Content added below them would run into that label.
    info.Place(Kit::Place::Top, {900, 520}, {0, -40});
    p->m_ChallengeName = info.Child("Name")
                             .Place(Kit::Place::Top, {860, 110})
                             .Literal("", Theme::Type::Title)
                             .BestFit()
                             .label();
    p->m_ChallengeDifficulty = info.Child("Difficulty")
                                   .Place(Kit::Place::Top, {860, 70}, {0, -115})
                                   .Literal("", Theme::Type::Heading)
                                   .BestFit()
                                   .label();
    Node hints = info.Child("Hints");
    hints.Place(Kit::Place::Top, {620, 190}, {0, -210});
    auto [notesOn, notesOff] = HintRow(hints, "AutoNotes", "Notes", "Challenges/Text/AutoNotes", 0);
    auto [chanceOn, chanceOff] = HintRow(hints, "SecondChance", "Redo", "Challenges/Text/SecondChance", -100);
    p->m_AutonotesOn = notesOn;
    p->m_AutonotesOff = notesOff;
    p->m_SecondChanceOn = chanceOn;
    p->m_SecondChanceOff = chanceOff;
    p->m_ChallengeInfoContainer = info.object();

    Node completed = panel.Child("Completed");
    completed.Place(Kit::Place::Top, {860, 120}, {0, -480});
    Node completedLabel = completed.Child("Label");
    completedLabel.Fill().Term("Challenge Completed Popup/Text/Completed", Theme::Type::Title).BestFit();
    completedLabel.label()->SetColor(Theme::Palette::Positive);
    p->m_CompletedLabelContainer = completed.object();

    // The popup itself is passed along with the panel. This builder doesn't assign the reward,
    // level, experience and bar fields that FillCompletedPopup writes.
    Node exp = RewardPopupParts::ExperienceBlock(panel, *p, {0, -640});
    p->m_ExpInfoContainer = exp.object();

    Node badge = panel.Child("Multiplier");
    badge.Place(Kit::Place::Top, {160, 160}, {260, -620});
    // Here the multiplier's parent is a canvas group, unlike the plain object on the card, so the
    // badge is hidden through its alpha rather than by deactivating it.
    p->m_MultiplierParent = badge.object()->AddComponent<CanvasGroup>();
    Node banner = badge.Child("Banner");
    banner.Fill().Sprite(Path("MultiplierBadge")).PreserveAspect();
    // Lies exactly over the normal banner and starts inactive; the two pictures are alternatives
    // under one shared label.
    Node bannerMax = badge.Child("BannerMax");
    bannerMax.Fill().Sprite(Path("MultiplierBadgeMax")).PreserveAspect().Active(false);
    Node badgeLabel = badge.Child("Label");
    badgeLabel.Place(Kit::Place::Centre, {100, 70}).Literal("", Theme::Type::Heading).BestFit();
    badgeLabel.label()->SetColor(Theme::Palette::TextOnDark);
    p->m_Banner = banner.object();
    p->m_BannerMax = bannerMax.object();
    p->m_MultiplierLabel = badgeLabel.label();

    Button* confirm = ConfirmButton(panel, "Challenge Completed Popup/Button/Continue");
    p->m_ConfirmButton = confirm;
    p->HookConfirm();

    // The confetti hangs from the root, not the panel, so the intro's scaling of the panel leaves
    // it alone. If it can't be instantiated, m_Confettis stays unset and the popup is still
    // complete.
    if (GameObject* confetti = Engine::Current().Instantiate("ConfettiCelebration", &root))
    {
        // Shown by the entrance only (at rest its mask still shows one piece).
        p->m_Confettis = confetti->GetComponent<ConfettiCelebration>();
        confetti->SetActive(false);
    }
}

// The completed popup as its bar ends: the reward multiplied, the badge gone.
void FillCompletedPopup(GameObject& root)
{
    auto* p = root.GetComponent<ChallengeCompletedPopup>();
    if (!p)
        return;
    if (p->m_ChallengeName)
        p->m_ChallengeName->SetText("Harbour Lights");
    if (p->m_ChallengeDifficulty)
        p->m_ChallengeDifficulty->SetText(Global::GetDifficultyName(2, true));
    if (p->m_ChallengeReward)
    {
        p->m_ChallengeReward->SetText("+300");
        p->m_ChallengeReward->SetColor(ExperienceRewardPopup::kRewardRed);
    }
    if (p->m_PlayerLevel)
        p->m_PlayerLevel->SetText("7");
    if (p->m_PlayerExp)
        p->m_PlayerExp->SetText("420/800");
    if (p->m_ExpBar)
    {
        // The bar is filled by its horizontal scale: 420 / 800 = 0.525, matching the text above.
        // The other two axes keep their values.
        Vec3 s = p->m_ExpBar->localScale();
        p->m_ExpBar->SetLocalScale({420.0f / 800.0f, s.y, s.z});
    }
    // Only the second chance is switched to not allowed. Auto notes stay as built, so the sample
    // shows both kinds of mark.
    if (p->m_SecondChanceOn)
        p->m_SecondChanceOn->SetActive(false);
    if (p->m_SecondChanceOff)
        p->m_SecondChanceOff->SetActive(true);
    if (p->m_MultiplierParent)
        p->m_MultiplierParent->SetAlpha(0);
}
} // namespace

void Register(Engine& engine)
{
    using Kit::RegisterTemplate;
    using Kit::TemplateKind;
    std::vector<Kit::TemplateSample> cardSamples;
    static const char* const kSampleNames[] = {"new", "multiplied", "resume", "done"};
    // The names follow FillCard's cases by index: 2 is "resume" because FillCard sets that card in
    // progress. The lambda copies i, since it runs after the loop variable is gone.
    for (int i = 0; i < kSampleCards; ++i)
        cardSamples.push_back({kSampleNames[i], [i](GameObject& g) { FillCard(g, i); }});
    RegisterTemplate(engine, {std::string(kCard), TemplateKind::Widget, kCardSize, cardSamples}, BuildCard);
    RegisterTemplate(engine,
                     {std::string(kPopup), TemplateKind::Popup, {1080, 1920}, {{"four cards", FillPopup}}},
                     BuildPopup);
    // Passes neither a size nor samples, so the template description's defaults apply.
    RegisterTemplate(engine, {std::string(kRewardsPopup), TemplateKind::Popup}, BuildRewardsPopup);
    RegisterTemplate(
        engine,
        {std::string(kResultsPopup), TemplateKind::Popup, {1080, 1920}, {{"estimate", FillResultsPopup}}},
        BuildResultsPopup);
    RegisterTemplate(engine,
                     {std::string(kCompletedPopup),
                      TemplateKind::Popup,
                      {1080, 1920},
                      {{"after the bar", FillCompletedPopup}}},
                     BuildCompletedPopup);
}

} // namespace Sudoku::DailyTemplates
