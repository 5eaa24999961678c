/*
 * Builds the object trees for the settings screen, its language popup with the popup's row, and a
 * standalone switch, and registers each with the engine under a template name. Registration at the
 * bottom hands over the builder functions; when one runs, it adds the behaviour component to the
 * root, grows the children through Node calls, and passes the pieces that the component drives to
 * SetParts. Small helpers make the repeated shapes (cards, switches, option groups, volume rows),
 * and the option groups append to one shared list, so the order of the calls becomes the order of
 * the controls. Child names serve as lookup paths and switch names, so renaming one affects more
 * than the look. The sample functions supply closures that put a built template into a state worth
 * displaying.
 */
#include "shell/settings/SettingsTemplates.h"

#include "data/GamePlayerProfile.h"
#include "foundation/MessageBox.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UI.h"
#include "shell/audio/AudioController.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Templates.h"
#include "shell/settings/LanguageSelectPopup.h"
#include "shell/settings/SettingsScreen.h"
#include "shell/settings/ToggleGroupItem.h"
#include "shell/settings/ToggleScript.h"

namespace Sudoku
{

using namespace Platform;
using Kit::Node;

namespace
{

// Used twice, as the height of the header strip and as the inset of the scrolling area, so that
// the list begins exactly where the header ends.
constexpr float kHeaderHeight = 200;
// On the 1080 wide screen this leaves 60 on either side. The rows inside a card take this width
// less the card padding on both sides.
constexpr float kCardWidth = 960;
// Shared by the settings rows and the standalone switch, since BuildSwitch fills whatever node it
// is given and sets no size of its own.
constexpr Vec2 kSwitchSize = {200, 100};

// Puts the settings folder in front of a bare name, so "Arrow" becomes "UI/Settings/Arrow".
// Callers with art from another folder pass the full path to Sprite themselves.
std::string SettingsArt(const char* name)
{
    return std::string("UI/Settings/") + name;
}

// Leaves the node's own image as the one that takes touches, so a tap on an icon or a knob reaches
// the control and not the decoration. It handles the images that exist at the time of the call, so
// call it after the children have been added.
void NoRaycast(Node& node)
{
    // The true argument includes inactive children, so an image that is hidden now does not start
    // to catch taps when it is shown later.
    for (Image* image : node.object()->GetComponentsInChildren<Image>(true))
        if (image->gameObject() != node.object())
            image->SetRaycastTarget(false);
}

// A card of the content column, laid out at the given height.
Node Card(Node& content, const char* name, float height)
{
    Node card = content.Child(name);
    card.Size({kCardWidth, height}).Card();
    auto* element = card.GetOrAdd<LayoutElement>();
    // The content column controls the height of its children but not their width. The height
    // therefore has to be given as a preferred height, while the width comes from the size set
    // above.
    element->SetPreferredHeight(height);
    element->SetPreferredWidth(kCardWidth);
    return card;
}

// Expects a node of card width: the title spans the card less its padding, and each card places
// its first row below it with a fixed offset.
void CardTitle(Node& card, const char* term)
{
    card.Child("Title")
        .Place(Kit::Place::Top, {kCardWidth - 2 * Theme::Space::CardPadding, 80}, {0, -Theme::Space::M})
        .Term(term, Theme::Type::Heading, TextAnchor::MiddleLeft)
        .BestFit();
}

// The sliding switch: the background tints on / off, the knob slides.
ToggleScript* BuildSwitch(Node& node, const std::string& toggleName)
{
    // A clear block paints nothing, but gives the whole switch area an image to be tapped on. The
    // track and the knob stop taking touches further down.
    node.Block(Color::clear());
    Node background = node.Child("Background");
    background.Fill().Sprite(SettingsArt("SwitchTrack"));
    if (Image* image = background.image())
        image->SetType(Image::Type::Sliced);
    // At 88 high the knob leaves 6 free above and below in a switch 100 high. It is placed in the
    // centre here, and ToggleScript receives its rect to move it.
    Node knob = node.Child("Knob");
    knob.Place(Kit::Place::Centre, {88, 88}).Sprite(SettingsArt("SwitchKnob")).PreserveAspect();
    NoRaycast(node);
    auto* toggle = node.object()->AddComponent<ToggleScript>();
    toggle->SetToggleName(toggleName);
    toggle->SetColours(Theme::Palette::Positive, Theme::Palette::SurfaceAlt);
    // The name, colours and parts go in before SetState, so the first state already has a knob to
    // place and a track to tint.
    toggle->SetParts(knob.rect(), background.image());
    toggle->SetState(true);
    // The tap handler keeps a Ref and tests it at each tap instead of holding the raw pointer, so
    // a tap after the component has gone does nothing.
    Ref<ToggleScript> self(toggle);
    node.OnTap(
        [self]
        {
            if (ToggleScript* t = self.get())
                t->Toggle();
        });
    return toggle;
}

// One choice of an option group. The name becomes the object's name and has to be one of the KEY_
// constants, as SettingsScreen finds options by them. The icon is a complete sprite path, unlike
// the icons of the volume rows, because some options borrow art from the game folder.
struct OptionSpec
{
    const char* name;
    const char* icon;
    const char* labelTerm;
    const char* captionTerm;
    // Exactly one option of a group should be on, and it should be the first: the caption and the
    // arrow are set up for the first option without looking at this flag.
    bool on;
};

// An option group: title, the options side by side, the arrow row under
// them and the caption naming the chosen option.
ToggleGroup* BuildOptionGroup(Node& content, const char* name, const char* titleTerm,
                              const std::vector<OptionSpec>& options, float arrowRight,
                              std::vector<Ref<ToggleGroupItem>>& items)
{
    // Needs at least one option, since the first supplies the caption and the count divides the
    // row width. The parts stack by fixed offsets: options from 120 to 340, arrow from 346 to 394,
    // bubble from 390 to 540, within a card of 560. A change to one height means moving those
    // below it; the arrow overlaps the bubble by 4, so the two look joined.
    Node card = Card(content, name, 560);
    CardTitle(card, titleTerm);
    Node row = card.Child("Options");
    const float rowWidth = kCardWidth - 2 * Theme::Space::CardPadding;
    row.Place(Kit::Place::Top, {rowWidth, 220}, {0, -120});
    auto* group = row.object()->AddComponent<ToggleGroup>();
    // A tap on the chosen option must not clear it, otherwise the group would be left with no mode
    // at all.
    group->SetAllowSwitchOff(false);

    Node arrows = card.Child("Arrow");
    arrows.Place(Kit::Place::Top, {rowWidth, 48}, {0, -346});
    arrows.Row(0, 0);
    auto* arrowRow = arrows.Get<HorizontalLayoutGroup>();
    // The row has to control its children's widths, because the arrow is positioned purely by the
    // flexible widths of the two spacers beside it.
    arrowRow->SetChildControlWidth(true);
    arrowRow->SetChildControlHeight(true);
    arrowRow->SetChildForceExpandHeight(true);
    auto spacer = [&](const char* side)
    {
        Node s = arrows.Child(side);
        auto* e = s.GetOrAdd<LayoutElement>();
        // Both spacers start with a share of 1 and no minimum, so either can shrink to nothing.
        // The right one gets its real share below.
        e->SetFlexibleWidth(1);
        e->SetMinWidth(0);
        return e;
    };
    LayoutElement* left = spacer("Left");
    // The arrow starts under the first option, where a fresh profile puts it.
    Node pointer = arrows.Child("Pointer");
    pointer.Sprite(SettingsArt("Arrow")).PreserveAspect();
    auto* pe = pointer.GetOrAdd<LayoutElement>();
    // Preferred and minimum width are both 80 and the flexible width is 0, so the pointer keeps
    // its size while the spacers divide the rest.
    pe->SetPreferredWidth(80);
    pe->SetMinWidth(80);
    pe->SetFlexibleWidth(0);
    LayoutElement* right = spacer("Right");
    // The ratio of the spacers sets the arrow's place. With 7, the left spacer gets 1 of 8 shares
    // of the free width, near the middle of the first of three options; with 4 it gets 1 of 5,
    // near the middle of the first of two.
    right->SetFlexibleWidth(arrowRight);

    Node bubble = card.Child("Bubble");
    bubble.Place(Kit::Place::Top, {rowWidth, 150}, {0, -390}).Sprite(SettingsArt("Bubble"));
    if (Image* image = bubble.image())
        image->SetType(Image::Type::Sliced);
    Node caption = bubble.Child("Caption");
    caption.Fill(Theme::Space::M, Theme::Space::S, Theme::Space::M, Theme::Space::S)
        .Term(options.front().captionTerm, Theme::Type::Body)
        .BestFit();

    // The options side by side, each a slot of the row less the spacing.
    const float slot = rowWidth / static_cast<float>(options.size());
    // Each cell is one spacing narrower than its slot. For three options that is three cells plus
    // two gaps, which comes to the row width less one gap, so the cells fit on one line and are
    // centred with a little to spare.
    row.Grid(static_cast<int>(options.size()), {slot - Theme::Space::M, 220}, {Theme::Space::M, 0}, 0,
             TextAnchor::UpperCenter);
    for (const OptionSpec& choice : options)
    {
        Node option = row.Child(choice.name);
        // The clear block on the option itself is the touch area and also the toggle's target
        // graphic; the two backgrounds above it are just pictures.
        option.Block(Color::clear());
        Node plain = option.Child("Default");
        plain.Fill().Sprite(SettingsArt("OptionOff"));
        Node selected = option.Child("Selected");
        selected.Fill().Sprite(SettingsArt("OptionOn"));
        for (Node* n : {&plain, &selected})
            if (Image* image = n->image())
                image->SetType(Image::Type::Sliced);
        option.Child("Icon")
            .Place(Kit::Place::Top, {110, 110}, {0, -18})
            .Sprite(choice.icon)
            .PreserveAspect();
        Node label = option.Child("Label");
        label.Place(Kit::Place::Bottom, {slot - 2 * Theme::Space::M, 80}, {0, 12})
            .Term(choice.labelTerm, Theme::Type::Caption)
            .Wrap(false)
            .BestFit();
        // Runs while both backgrounds and the icon exist, and before the toggle is added, so that
        // the option's own image is left to receive the tap.
        NoRaycast(option);
        auto* toggle = option.object()->AddComponent<Toggle>();
        toggle->SetTargetGraphic(option.image());
        toggle->SetGroup(group);
        // Set without notifying, so building the screen does not count as a choice by the player.
        // As no listener runs, the two backgrounds have to be matched to the state by hand on the
        // next lines.
        toggle->SetIsOnWithoutNotify(choice.on);
        selected.Active(choice.on);
        plain.Active(!choice.on);
        auto* item = option.object()->AddComponent<ToggleGroupItem>();
        ToggleGroupItem::Parts parts;
        parts.label = label.label();
        parts.defaultImage = plain.object();
        parts.selectedImage = selected.object();
        // Every item of the group gets the same two spacers and the same caption, so whichever
        // option is chosen can move the one arrow and replace the one text.
        parts.upArrowLeft = left;
        parts.upArrowRight = right;
        parts.groupLabel = caption.label();
        parts.selectedLabelKey = choice.captionTerm;
        parts.selectedColour = Theme::Palette::AccentDark;
        parts.defaultColour = Theme::Palette::MutedText;
        item->SetParts(parts);
        item->SetToggleTextColor(true);
        // The list belongs to the caller and is appended to, not replaced. Three calls with 3, 2
        // and 3 options leave 8 items in the order of the calls.
        items.emplace_back(item);
    }
    return group;
}

AudioSlider* BuildVolumeRow(Node& card, const char* name, const char* icon, const char* term, float y,
                            AudioSlider::Type type, float initial)
{
    // The icon name is completed by SettingsArt here, so callers pass "Music" and not a path. The
    // value y is the row's offset from the top of the card and is negative downwards.
    Node row = card.Child(name);
    row.Place(Kit::Place::Top, {kCardWidth - 2 * Theme::Space::CardPadding, 120}, {0, y});
    row.Child("Icon").Place(Kit::Place::Left, {90, 90}).Sprite(SettingsArt(icon)).PreserveAspect();
    row.Child("Label")
        .Place(Kit::Place::Left, {250, 100}, {100, 0})
        .Term(term, Theme::Type::Body, TextAnchor::MiddleLeft)
        .Wrap(false)
        .BestFit();
    Node slider = row.Child("Slider");
    slider.Place(Kit::Place::Right, {500, 120});
    Node track = slider.Child("Background");
    track.Place(Kit::Place::Centre, {480, 48}).Sprite("UI/Shell/SliderTrack");
    if (Image* image = track.image())
        image->SetType(Image::Type::Sliced);
    // Fill and handle each get an area of their own, narrower than the track of 480, because the
    // slider moves their rects within their parents. The areas thus set how far the bar and the
    // knob can travel.
    Node fillArea = slider.Child("FillArea");
    fillArea.Place(Kit::Place::Centre, {440, 24});
    Node fill = fillArea.Child("Fill");
    fill.Fill().Block(Theme::Palette::Accent);
    Node handleArea = slider.Child("HandleArea");
    handleArea.Place(Kit::Place::Centre, {420, 110});
    Node handle = handleArea.Child("Handle");
    handle.Place(Kit::Place::Centre, {100, 100}).Sprite("UI/Shell/SliderHandle").PreserveAspect();
    auto* s = slider.object()->AddComponent<Slider>();
    s->SetFillRect(fill.rect());
    s->SetHandleRect(handle.rect());
    s->SetTargetGraphic(handle.image());
    // The range comes before the value, so that a start of 100 or 50 is measured against 0 to 100
    // and not against the range a new slider happens to have.
    s->SetMinValue(0);
    s->SetMaxValue(100);
    s->SetWholeNumbers(true);
    // Without notifying, so the starting value is not taken for a change made by the player.
    s->SetValueWithoutNotify(initial);
    auto* audio = slider.object()->AddComponent<AudioSlider>();
    // The type is filled in before the slider is handed over, so the component already knows which
    // volume it stands for when it receives its control.
    audio->m_AudioSliderType = type;
    audio->SetSlider(s);
    return audio;
}

ToggleScript* SwitchRow(Node& card, const char* name, const char* term, float y)
{
    // The row gets the suffix "Row" so that the plain name is left for the switch itself:
    // "NotificationsRow" holds "Notifications".
    Node row = card.Child(std::string(name) + "Row");
    row.Place(Kit::Place::Top, {kCardWidth - 2 * Theme::Space::CardPadding, 130}, {0, y});
    row.Child("Label")
        .Place(Kit::Place::Left, {600, 110})
        .Term(term, Theme::Type::Body, TextAnchor::MiddleLeft)
        .BestFit();
    // Centred on its own middle: the knob's rest places are measured from
    // the switch's centre.
    Node sw = row.Child(name);
    const float rowWidth = kCardWidth - 2 * Theme::Space::CardPadding;
    // Half the row width less half the switch width puts the right edges together: with a switch
    // 200 wide, its centre lies 100 in from the row's right edge.
    sw.Place(Kit::Place::Centre, kSwitchSize, {rowWidth * 0.5f - kSwitchSize.x * 0.5f, 0});
    return BuildSwitch(sw, name);
}

void BuildSettingsScreen(GameObject& root)
{
    // The root stays clear: only the panel paints, so the hidden screen
    // covers nothing.
    Node screen = Node::Of(root);
    screen.Fill();
    // Added before any child is built, because the buttons below bind their taps to this
    // component.
    auto* settings = root.AddComponent<SettingsScreen>();
    Node panel = screen.Child("ScreenContent");
    panel.Fill().Block(Theme::Palette::Background);
    settings->SetPanel(panel.object());

    Node header = panel.Child("Header");
    header.Strip(Kit::Edge::Top, kHeaderHeight).Block(Theme::Palette::Background);
    header.Child("Back")
        .Place(Kit::Place::Left, Theme::Size::IconButton, {Theme::Space::L, 0})
        .Icon("Back")
        .OnTap(Kit::Call(settings, &SettingsScreen::OnClickBack));
    header.Child("Title")
        .Place(Kit::Place::Centre, {700, 130})
        .Term("Settings/Text/Title", Theme::Type::Title)
        .BestFit();

    Node area = panel.Child("Content");
    // The inset keeps the scrolling area below the header, so cards do not pass underneath the
    // back button.
    area.Fill(0, 0, 0, kHeaderHeight);
    Node view = area.Child("Scroll View");
    view.Fill();
    auto [scroll, content] = Kit::VerticalScrollList(view, Theme::Space::L);
    auto* column = content.Get<VerticalLayoutGroup>();
    // The larger padding at the bottom lets the last line be scrolled clear of the screen's lower
    // edge.
    column->SetPadding(
        RectOffset{0, 0, static_cast<int>(Theme::Space::M), static_cast<int>(Theme::Space::XXL)});
    // Width is left to the children, so cards keep their 960. Height is controlled, which is why
    // cards and the version line carry a preferred height.
    column->SetChildControlWidth(false);
    column->SetChildControlHeight(true);

    SettingsScreen::Parts parts;
    Node sound = Card(content, "Sound", 380);
    CardTitle(sound, "Settings/Text/Sound");
    // A braced list is evaluated from left to right, so the music row is created first and also
    // comes first in the vector, the order that Parts asks for. The rows are 120 high and 130
    // apart, which leaves a gap of 10.
    parts.sliders = {BuildVolumeRow(sound, "MusicSlider", "Music", "Settings/Text/Music", -120,
                                    AudioSlider::Type::MUSIC, 100),
                     BuildVolumeRow(sound, "EffectsSlider", "Effects", "Settings/Text/Effects", -250,
                                    AudioSlider::Type::SFX, 50)};

    // The three groups share parts.options, so the order of these calls fixes the order in which
    // the screen binds the options. In each group the first entry is the one that is on.
    parts.inputModeToggle =
        BuildOptionGroup(content, "InputMode", "Settings/Text/InputMode",
                         {{SettingsScreen::KEY_DIGIT_FIRST, "UI/Game/NumberFirst",
                           "Settings/Button/DigitFirst", "Settings/Text/DigitFirstInfo", true},
                          {SettingsScreen::KEY_CELL_FIRST, "UI/Game/CellFirst", "Settings/Button/CellFirst",
                           "Settings/Text/CellFirstInfo", false},
                          {SettingsScreen::KEY_DYNAMIC, "UI/Settings/Dynamic", "Settings/Button/Dynamic",
                           "Settings/Text/DynamicInfo", false}},
                         7, parts.options);
    parts.selectModeToggle =
        BuildOptionGroup(content, "SelectionMode", "Settings/Text/SelectionMode",
                         {{SettingsScreen::KEY_KEEP_SELECTED, "UI/Settings/KeepSelected",
                           "Settings/Button/KeepSelected", "Settings/Text/KeepSelectedInfo", true},
                          {SettingsScreen::KEY_AUTO_DESELECT, "UI/Settings/AutoDeselect",
                           "Settings/Button/AutoDeselect", "Settings/Text/AutoDeselectInfo", false}},
                         4, parts.options);
    parts.notesHighlightToggle =
        BuildOptionGroup(content, "NotesHighlight", "Settings/Text/NotesHighlight",
                         {{SettingsScreen::KEY_NOTE_HIGHLIGHT_CELL, "UI/Settings/HighlightCell",
                           "Settings/Button/HighlightCell", "Settings/Text/HighlightCellInfo", true},
                          {SettingsScreen::KEY_NOTE_HIGHLIGHT_NUMBER, "UI/Settings/HighlightNumber",
                           "Settings/Button/HighlightNumber", "Settings/Text/HighlightNumberInfo", false},
                          {SettingsScreen::KEY_NOTE_HIGHLIGHT_NONE, "UI/Settings/HighlightNone",
                           "Settings/Button/HighlightNone", "Settings/Text/HighlightNoneInfo", false}},
                         7, parts.options);

    Node switches = Card(content, "Switches", 340);
    CardTitle(switches, "Settings/Text/Game");
    // The KEY_ constants serve as both object name and toggle name, which ties each switch to its
    // stored setting. As with the sliders, the braces keep creation order and vector order the
    // same.
    parts.switches = {
        SwitchRow(switches, SettingsScreen::KEY_AUTOCLEAR_NOTES, "Settings/Text/AutoRemoveNotes", -110),
        SwitchRow(switches, SettingsScreen::KEY_PUSH_NOTIFICATIONS, "Settings/Text/Notifications", -220)};

    Node language = Card(content, "Language", 200);
    language.Child("Icon")
        .Place(Kit::Place::Left, {96, 96}, {Theme::Space::CardPadding, 0})
        .Sprite(SettingsArt("Language"))
        .PreserveAspect();
    language.Child("Caption")
        .Place(Kit::Place::Left, {330, 110}, {Theme::Space::CardPadding + 110, 0})
        .Term("Settings/Text/Language", Theme::Type::Body, TextAnchor::MiddleLeft)
        .BestFit();
    Node langButton = language.Child("Button");
    // The English term is a starting text. The label is passed on as langText below, so the screen
    // can replace it with the current language.
    langButton.Place(Kit::Place::Right, {400, 130}, {-Theme::Space::CardPadding, 0})
        .ColourButton(Theme::ButtonColour::Yellow, "Settings/Button/English",
                      Kit::Call(settings, &SettingsScreen::OnClickLanguage));
    langButton.Find("Label").BestFit();

    Node account = content.Child("Account");
    // The account block is a column of buttons and not a card. It has no preferred height of its
    // own, so its height follows from the buttons inside it and the 100 is just a starting size.
    account.Size({kCardWidth, 100}).Column(Theme::Space::M, 0);
    account.Get<VerticalLayoutGroup>()->SetChildControlHeight(true);
    Node facebook =
        Kit::WideButton(account, "FacebookButton", Theme::ButtonColour::Blue, SettingsScreen::kConnectTerm,
                        Kit::Call(settings, &SettingsScreen::OnClickFb));
    parts.fbLoginButton = facebook.object();
    parts.fbLabel = facebook.Find("Label").label();
    // Built inactive but still recorded in the parts, so the screen can reach the object without
    // searching for something hidden. The data privacy button below is handled the same way.
    parts.appleSignInButton =
        Kit::WideButton(account, "AppleSignIn", Theme::ButtonColour::Black, "Settings/Button/AppleSignIn",
                        Kit::Call(settings, &SettingsScreen::OnClickAppleSignIn))
            .Active(false)
            .object();
    parts.reviewBtn =
        Kit::WideButton(account, "ReviewButton", Theme::ButtonColour::Yellow, "Settings/Button/ReviewConsent",
                        Kit::Call(settings, &SettingsScreen::OnReviewDataConsent))
            .object();
    parts.privacyPolicyBtn = Kit::WideButton(account, "PrivacyPolicyButton", Theme::ButtonColour::Black,
                                             "Settings/Button/PrivacyPolicy",
                                             Kit::Call(settings, &SettingsScreen::OnClickPrivacyPolicy))
                                 .object();
    parts.enginePrivacyBtn = Kit::WideButton(account, "EnginePrivacyButton", Theme::ButtonColour::Black,
                                             "Settings/Button/DataPrivacy",
                                             Kit::Call(settings, &SettingsScreen::OnClickDataPrivacyPolicy))
                                 .Active(false)
                                 .object();
    parts.eulaBtn =
        Kit::WideButton(account, "EULAButton", Theme::ButtonColour::Black, "Settings/Button/LicenceTerms",
                        Kit::Call(settings, &SettingsScreen::OnClickEULA))
            .object();
    // Added to the content column and not to the account block, so it stands apart from the
    // account and document buttons.
    parts.resetBtn =
        Kit::WideButton(content, "ResetButton", Theme::ButtonColour::Red, "Settings/Button/Reset",
                        Kit::Call(settings, &SettingsScreen::ResetSettings))
            .object();
    Node version = content.Child("Version");
    version.Size({kCardWidth, 60}).Literal("", Theme::Type::Caption);
    version.GetOrAdd<LayoutElement>()->SetPreferredHeight(60);

    parts.langText = langButton.Find("Label").label();
    parts.versionLabel = version.label();
    parts.scrollRect = scroll;
    // Handed over once, when each field has been filled. The local parts are moved from here and
    // must not be read afterwards.
    settings->SetParts(std::move(parts));
    // Comes last and switches off the panel, not the root, so the SettingsScreen component stays
    // on an active object while its content is hidden.
    panel.Active(false);
}

// Builds one language entry with two backgrounds. The toggle itself controls the selected picture,
// and a listener hides the plain one. The row joins no group here.
void BuildLanguageSelectRow(GameObject& root)
{
    Node row = Node::Of(root);
    row.Size({700, 130}).Block(Color::clear());
    Node plain = row.Child("Plain");
    plain.Fill().Sprite(SettingsArt("OptionOff"));
    Node selected = row.Child("Selected");
    selected.Fill().Sprite(SettingsArt("OptionOn"));
    for (Node* n : {&plain, &selected})
        if (Image* image = n->image())
            image->SetType(Image::Type::Sliced);
    row.Child("Label")
        .Fill(Theme::Space::L, Theme::Space::S, Theme::Space::L, Theme::Space::S)
        .Term("Settings/Button/English", Theme::Type::Button)
        .Colour(Theme::Palette::Text)
        .BestFit();
    NoRaycast(row);
    auto* toggle = root.AddComponent<Toggle>();
    toggle->SetTargetGraphic(row.image());
    // As the toggle's graphic, the selected picture follows the on state without extra code.
    toggle->SetGraphic(selected.image());
    auto* e = row.GetOrAdd<LayoutElement>();
    e->SetPreferredHeight(130);
    e->SetPreferredWidth(700);
    Ref<GameObject> plainRef(plain.object());
    // Keeps the two backgrounds opposite: on hides the plain one, off shows it again. It runs on a
    // change notification, so a state set without notifying would leave the plain picture as it
    // was. The Ref guards against the object having gone.
    toggle->onValueChanged().AddListener(
        [plainRef](bool on)
        {
            if (GameObject* p = plainRef.get())
                p->SetActive(!on);
        });
}

void BuildLanguageSelectPopup(GameObject& root)
{
    Node popup = Node::Of(root);
    popup.Fill();
    // Created before the panel, so it lies beneath it, dims the whole screen and takes the taps
    // that miss the panel.
    popup.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Node panel = popup.Child("Panel");
    panel.Place(Kit::Place::Centre, {900, 1240}).PopupFrame();
    panel.Child("Title")
        .Place(Kit::Place::Top, {660, 120}, {0, -50})
        .Term("Settings/Text/Language", Theme::Type::Heading)
        .BestFit();
    Node close = panel.Child("Close");
    // The empty handler is deliberate: the button made here is passed to SetDismissButton below,
    // and closing is left to the popup.
    close.Place(Kit::Place::TopRight, Theme::Size::IconButton, {-20, -20}).Icon("Close").OnTap({});
    // The rows scroll when there are more languages than fit.
    Node view = panel.Child("LanguageList");
    view.Place(Kit::Place::Top, {760, 800}, {0, -200});
    Node list = Kit::VerticalScrollList(view, Theme::Space::M, "Languages").content;
    // The group sits on the object that holds the rows and forbids switching off, so one language
    // stays chosen once a row is on.
    auto* group = list.object()->AddComponent<ToggleGroup>();
    group->SetAllowSwitchOff(false);
    // Must exist before the OK button is built, because that button's handler captures a Ref to
    // it.
    auto* p = root.AddComponent<LanguageSelectPopup>();
    Ref<LanguageSelectPopup> self(p);
    panel.Child("OK")
        .Place(Kit::Place::Bottom, Theme::Size::Button, {0, 60})
        .ColourButton(Theme::ButtonColour::Red, Zel::UI::kTermButtonOK,
                      [self]
                      {
                          if (LanguageSelectPopup* l = self.get())
                              l->Dismiss();
                      });
    p->SetPopupType(BasePopup::PopupType::LANGUAGE);
    p->SetDismissButton(close.Get<Button>());
    // The popup gets a template name and not finished rows, so the list is empty when this builder
    // returns.
    p->SetParts(group, list.object(), LanguageSelectPopup::kRowTemplate);
}

void BuildToggleScript(GameObject& root)
{
    Node node = Node::Of(root);
    node.Size(kSwitchSize);
    BuildSwitch(node, "Sample");
}

std::vector<Kit::TemplateSample> SettingsSamples()
{
    // The content scrolled by `up` reference pixels (the lower cards).
    auto shown = [](float up)
    {
        // The offset is captured by value, because the returned function outlives this call. The
        // builder leaves ScreenContent inactive, so a sample has to switch it on before anything
        // can be seen.
        return [up](GameObject& g)
        {
            Node n(&g);
            n.Find("ScreenContent").Active(true);
            Node content = n.Find("ScreenContent/Content/Scroll View/Viewport/Content");
            content.Find("Version").label()->SetText(SettingsScreen::kVersionText);
            content.rect()->SetAnchoredPosition({0, up});
        };
    };
    // The cards above the note highlight group are 380, 560 and 560 high, 1500 in total, so the
    // second sample starts close to that group. All six cards come to 2600, so 2700 reaches the
    // end of the list; gaps and padding add to both sums.
    return {{"Top", shown(0)}, {"Middle", shown(1500)}, {"Bottom", shown(2700)}};
}

std::vector<Kit::TemplateSample> SwitchSamples()
{
    // Each sample holds its own copy of the flag, so one template gives both pictures of the
    // switch.
    auto state = [](bool on)
    { return [on](GameObject& g) { g.GetComponent<ToggleScript>()->SetState(on); }; };
    return {{"On", state(true)}, {"Off", state(false)}};
}

std::vector<Kit::TemplateSample> LanguageSamples()
{
    return {{"List", [](GameObject& g)
             {
                 // Showing the popup with empty arguments lets it go through its normal path,
                 // since the builder alone adds no languages.
                 if (auto* p = g.GetComponent<LanguageSelectPopup>())
                     p->Show({});
             }}};
}

} // namespace

// Call this before a template is requested by name. Each size matches what its builder lays out,
// except for the switch, whose 240 by 140 leaves 20 around the 200 by 100 control.
void RegisterSettingsTemplates(Engine& engine)
{
    using Kit::TemplateKind;
    Kit::RegisterTemplate(engine, {"SettingsScreen", TemplateKind::Screen, {1080, 1920}, SettingsSamples()},
                          BuildSettingsScreen);
    Kit::RegisterTemplate(engine, {"LanguageSelectRow", TemplateKind::Row, {700, 130}},
                          BuildLanguageSelectRow);
    Kit::RegisterTemplate(engine,
                          {"LanguageSelectPopup", TemplateKind::Popup, {1080, 1920}, LanguageSamples()},
                          BuildLanguageSelectPopup);
    Kit::RegisterTemplate(engine, {"ToggleScript", TemplateKind::Widget, {240, 140}, SwitchSamples()},
                          BuildToggleScript);
}

} // namespace Sudoku
