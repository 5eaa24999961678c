/*
 * Builds the pieces shared by the result popups out of kit nodes. PopupPanel lays the scrim and
 * the panel into the popup's root, and the panel it returns is the natural parent for the other
 * two builders. ExperienceBlock also hands the labels, bar and house it creates to the popup's
 * fields, so the popup can fill them in later without searching by name.
 */
#include "challenges/RewardPopupParts.h"

#include "challenges/ExperienceRewardPopup.h"
#include "platform/ui/Image.h"
#include "shell/kit/Art.h"
#include "shell/kit/Theme.h"

namespace Sudoku::RewardPopupParts
{

using namespace Platform;
using Kit::Node;

std::string Path(std::string_view name)
{
    return "UI/Challenges/" + std::string(name);
}

Node PopupPanel(GameObject& root, Vec2 size)
{
    Node popup = Node::Of(root);
    popup.Fill();
    // The scrim is created before the panel because the child positions 0 and 1 follow from the
    // order of creation.
    popup.Child("Blocker").Fill().Block(Theme::Palette::Scrim);
    Node panel = popup.Child("Panel");
    panel.Place(Kit::Place::Centre, size).PopupFrame();
    return panel;
}

Button* ConfirmButton(Node& panel, const std::string& term)
{
    Node confirm = panel.Child("Confirm");
    confirm.Place(Kit::Place::Bottom, Theme::Size::Button, {0, 60})
        .ColourButton(Theme::ButtonColour::Red, term);
    // The label is looked up by name, and a button without one is still returned.
    if (Node label = confirm.Find("Label"); label.valid())
        label.BestFit();
    return confirm.Get<Button>();
}

Node ExperienceBlock(Node& parent, ExperienceRewardPopup& popup, Vec2 offset)
{
    ExperienceRewardPopup* p = &popup;
    Node exp = parent.Child("Exp");
    exp.Place(Kit::Place::Top, {900, 420}, offset);
    Node reward = exp.Child("Reward");
    reward.Place(Kit::Place::Top, {360, 110}, {0, 0}).Sprite(Path("RewardBlock"));
    reward.image()->SetType(Image::Type::Sliced);
    reward.Child("Star")
        .Place(Kit::Place::Left, {80, 80}, {18, 0})
        .Sprite(Path("ExperienceStar"))
        .PreserveAspect();
    // The text starts empty; the popup writes the value through this field.
    p->m_ChallengeReward = reward.Child("Value")
                               .Place(Kit::Place::Right, {230, 90}, {-20, 0})
                               .Literal("", Theme::Type::Title)
                               .BestFit()
                               .label();
    Node house = exp.Child("House");
    house.Place(Kit::Place::Left, {130, 130}, {10, -40}).Sprite(Art::IconPath("House")).PreserveAspect();
    p->m_ExpHouse = house.object();
    Node level = exp.Child("Level");
    level.Place(Kit::Place::Left, {150, 64}, {0, -130}).Literal("", Theme::Type::Heading).BestFit();
    p->m_PlayerLevel = level.label();
    Node bar = exp.Child("Bar");
    bar.Place(Kit::Place::Left, {700, 64}, {160, -40}).Sprite(Path("ExpBarBack"));
    bar.image()->SetType(Image::Type::Sliced);
    Node fillArea = bar.Child("Area");
    // The inset of 8 keeps the fill inside the border of the bar's background.
    fillArea.Fill(8);
    Node fill = fillArea.Child("Fill");
    // The pivot sits on the left edge at half height, so resizing the fill through m_ExpBar keeps
    // its left end in place and moves the right one.
    fill.Fill().Pivot({0, 0.5f}).Sprite(Path("ExpBarFill"));
    fill.image()->SetType(Image::Type::Sliced);
    p->m_ExpBar = static_cast<RectTransform*>(fill.rect());
    p->m_PlayerExp = exp.Child("Experience")
                         .Place(Kit::Place::Left, {700, 64}, {160, -130})
                         .Literal("", Theme::Type::Body)
                         .BestFit()
                         .label();
    return exp;
}

} // namespace Sudoku::RewardPopupParts
