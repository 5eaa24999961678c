/*
 * Produces the dice values and drives the dice on screen. A throw reaches DiceController::Roll
 * from a swipe, from the dice movement or from a tap on a die; Roll accepts it only while
 * m_CanRoll is set, stores two values in m_Faces and starts the animation. The dice themselves
 * change later, when the animation's SetDiceFaces event comes back through DiceAnimationControl.
 * FindParts has to run before this, since it looks up the parts in the child objects and prepares
 * the callback for taps. The card deck is a separate source of values that deals combinations
 * without putting them back.
 */
#include "board/ui/Dice.h"

#include "board/BoardRandom.h"
#include "board/ui/DiceTouch.h"
#include "foundation/M.h"
#include "platform/services/Clock.h"
#include "platform/services/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <sstream>

namespace Zel::Board::Utils
{

using Platform::Vec3;
using Zel::Debugging::M;

// ---- the card deck ----

std::mt19937& DiceCardGenerator::RNG()
{
    // One generator serves all decks. Until SetSeed is called it starts from seed 0 and so repeats
    // the same sequence in every run.
    static std::mt19937 s_RNG(0);
    return s_RNG;
}

// Replaces the shared generator, so it changes the later shuffles of every deck; cards already
// shuffled keep their order.
void DiceCardGenerator::SetSeed(std::int32_t seed)
{
    RNG() = std::mt19937(static_cast<std::uint32_t>(seed));
}

DiceCardGenerator::DiceCardGenerator(int numberOfDice, int sizeOfDie, int numberOfDecks)
{
    GenerateCards(numberOfDice, sizeOfDie, numberOfDecks);
}

// Puts each combination into the deck once per deck asked for: two dice with six sides and three
// decks give 36 * 3 = 108 cards. Arguments below 1 count as 1. The number of combinations is an
// int, so sizeOfDie to the power of numberOfDice has to fit in one.
void DiceCardGenerator::GenerateCards(int numberOfDice, int sizeOfDie, int numberOfDecks)
{
    m_NumberOfDecks = std::max(1, numberOfDecks);
    m_DrawDeck.clear();
    m_DiscardPile.clear();
    numberOfDice = std::max(1, numberOfDice);
    sizeOfDie = std::max(1, sizeOfDie);
    int combinations = 1;
    for (int i = 0; i < numberOfDice; ++i)
        combinations *= sizeOfDie;
    for (int c = 0; c < combinations; ++c)
    {
        DiceCard card{{}, numberOfDice, sizeOfDie};
        // Reads c as a number in base sizeOfDie, one digit per die. With six sides, c = 8 gives 8
        // % 6 + 1 = 3, then 1 % 6 + 1 = 2, the card (3, 2).
        int rest = c;
        for (int d = 0; d < numberOfDice; ++d) // die 1 changes fastest
        {
            card.m_Combo.push_back(rest % sizeOfDie + 1);
            rest /= sizeOfDie;
        }
        for (int k = 0; k < m_NumberOfDecks; ++k)
            m_DrawDeck.push_back(card);
    }
    ShuffleCards();
}

void DiceCardGenerator::ShuffleCards()
{
    m_LastSwaps = 0;
    // Without this return, size() - 1 below would wrap around to a huge index.
    if (m_DrawDeck.empty())
        return;
    // Computed in long long to keep the product from overflowing int. Three decks of 108 cards
    // give 324 swaps times the modifier; a swap may pick the same card twice and change nothing.
    const long long swaps =
        static_cast<long long>(m_NumberOfDecks) * static_cast<long long>(m_DrawDeck.size()) * m_NumShuffleMod;
    std::uniform_int_distribution<std::size_t> pick(0, m_DrawDeck.size() - 1);
    for (long long i = 0; i < swaps; ++i)
    {
        const std::size_t a = pick(RNG());
        const std::size_t b = pick(RNG());
        std::swap(m_DrawDeck[a], m_DrawDeck[b]);
    }
    m_LastSwaps = swaps;
}

// Takes the last card and notes it on the discard pile. Once the deck runs out, the discards are
// shuffled and become the new deck, so each of 108 cards comes up once before any returns. If both
// piles are empty, the card has no values.
DiceCardGenerator::DiceCard DiceCardGenerator::DrawCard()
{
    if (m_DrawDeck.empty())
    {
        std::swap(m_DrawDeck, m_DiscardPile);
        ShuffleCards();
    }
    if (m_DrawDeck.empty())
        return {};
    DiceCard card = m_DrawDeck.back();
    m_DrawDeck.pop_back();
    m_DiscardPile.push_back(card);
    return card;
}

// ---- the values ----

DiceNumberGenerator::DiceNumberGenerator()
{
    SetupCardDice();
}

void DiceNumberGenerator::SetupCardDice()
{
    // Seeded before the deck is made, because its constructor already shuffles.
    DiceCardGenerator::SetSeed(static_cast<std::int32_t>(Platform::Clock::LocalNowTicks()));
    m_CardDice = std::make_unique<DiceCardGenerator>(2, 6, 3);
}

void DiceNumberGenerator::GetRandomDiceRoll(int& d1, int& d2)
{
    // Uses the board's own generator, so DiceCardGenerator::SetSeed has no effect on these values.
    Platform::Random& random = Sudoku::BoardRandom();
    d1 = random.Next(1, 7);
    d2 = random.Next(1, 7);
}

void DiceNumberGenerator::CardDice(int& d1, int& d2)
{
    const DiceCardGenerator::DiceCard card = m_CardDice->DrawCard();
    // A card without values counts as a pair of ones.
    d1 = card.m_Combo.size() > 0 ? card.m_Combo[0] : 1;
    d2 = card.m_Combo.size() > 1 ? card.m_Combo[1] : 1;
}

// ---- a die ----

void DiceFaceController::SetDieFace(int value)
{
    m_DiceFace = value;
    UpdateFace();
}

void DiceFaceController::UpdateFace()
{
    if (m_FaceRotations.empty())
        return;
    const int last = static_cast<int>(m_FaceRotations.size()) - 1;
    // Faces count from 1, rotations from 0. With six rotations, a value of 0 shows face 1 and a
    // value of 9 shows face 6; the sprite uses the same clamped index, so it agrees with the
    // rotation.
    const int index = std::clamp(m_DiceFace - 1, 0, last);
    m_Rotation = m_FaceRotations[static_cast<std::size_t>(index)];
    if (auto* image = gameObject() ? gameObject()->GetComponent<Platform::Image>() : nullptr)
        image->SetSprite(Platform::Sprites::Load(FaceSprite(index + 1)));
}

void Die::Awake()
{
    if (!m_DiceFace)
        m_DiceFace = gameObject()->GetComponentInChildren<DiceFaceController>(true);
}

void Die::Update()
{
    if (Platform::Input::GetKeyDown(Platform::KeyCode::D) &&
        !Platform::Input::GetKey(Platform::KeyCode::LeftShift))
        ReleaseDice();
}

void Die::SetFace(int face)
{
    // Looked up here as well, because a face can be set before Awake has run.
    if (!m_DiceFace)
        m_DiceFace = gameObject()->GetComponentInChildren<DiceFaceController>(true);
    if (m_DiceFace)
        m_DiceFace->SetDieFace(face);
}

// The listener is copied, so the pointer only has to be valid during the call.
void Die::SetTouchInput(bool on, const std::function<void()>* listener)
{
    // One listener at most: adding it again holds it once, off removes it.
    m_ReleaseAction = on && listener ? *listener : nullptr;
}

// The action is taken out before it runs, so a die answers one release per SetTouchInput. This
// also lets the action set a new listener, which clearing afterwards would wipe out.
void Die::ReleaseDice()
{
    std::function<void()> action = std::move(m_ReleaseAction);
    m_ReleaseAction = nullptr;
    if (action)
        action();
}

// ---- the animation's event ----

void DiceAnimationControl::SetDiceFaces()
{
    if (m_DiceController)
        m_DiceController->SetDiceFaces();
}

void DiceAnimationControl::OnAnimationEvent(const Platform::AnimationEvent& event)
{
    // The animation decides by this event when the faces change; events with other names are
    // ignored.
    if (event.functionName == "SetDiceFaces")
        SetDiceFaces();
}

// ---- the controller ----

void DiceController::FindParts()
{
    Platform::GameObject* go = gameObject();
    m_DiceAnimator = go->GetComponentInChildren<Platform::Animator>(true);
    m_DiceRollTouchControl = go->GetComponentInChildren<DiceRollTouchControl>(true);
    m_DiceDismisser = go->GetComponentInChildren<DiceDismisser>(true);
    m_DiceTapToRoll = go->GetComponentInChildren<DiceTapToRoll>(true);
    m_DynamicDiceMovement = go->GetComponentInChildren<DiceDynamicMovement>(true);
    // Dice assigned beforehand are kept. Their order matters: die i shows m_Faces[i].
    if (m_Dice.empty())
        m_Dice = go->GetComponentsInChildren<Die>(true);
    // Kept as a member because SetDiceTouchInput passes its address to each die.
    m_RollStandard = [this] { RollStandard(); };
    ReadDebugDice();
}

// A setting such as "3,5" makes every roll come out as those faces. An empty one is passed over
// silently, while "7,1" is out of range and only logs a warning.
void DiceController::ReadDebugDice()
{
    const std::string value = Platform::Settings::GetString(kDebugDiceSetting, "");
    if (value.empty())
        return;
    std::istringstream in(value);
    int d1 = 0, d2 = 0;
    char comma = 0;
    if (!(in >> d1 >> comma >> d2) || comma != ',' || d1 < 1 || d1 > 6 || d2 < 1 || d2 > 6)
    {
        M::LogWarning(kLogChannel,
                      "Ignoring the debug dice \"" + value + "\": two faces 1-6 as d1,d2 expected");
        return;
    }
    m_DebugDice = true;
    m_DebugDice1 = d1;
    m_DebugDice2 = d2;
}

void DiceController::Update()
{
    m_Timer.Update();
}

// Only logs the faces and raises the animator's flag; the dice get their faces in SetDiceFaces. An
// empty parameter name means that there is no such flag to set.
void DiceController::Show()
{
    std::string line = "[Show]: ";
    for (std::size_t i = 0; i < m_Faces.size(); ++i)
        line += (i ? " " : "") + std::to_string(m_Faces[i]);
    M::Log(kLogChannel, line);
    if (!m_DiceShowParameter.empty() && m_DiceAnimator)
        m_DiceAnimator->SetBool(m_DiceShowParameter, true);
}

// Text that cannot be read is reported, and the dice are then shown with the faces they had
// before.
void DiceController::Show(const std::string& dice)
{
    std::istringstream in(dice);
    int d1 = 0, d2 = 0;
    char comma = 0;
    if (in >> d1 >> comma >> d2 && comma == ',')
        m_Faces = {d1, d2};
    else
        M::LogWarning(kLogChannel, "Show: two faces as d1,d2 expected, got \"" + dice + "\"");
    Show();
}

void DiceController::Show(const std::vector<int>& faces)
{
    m_Faces = faces;
    Show();
}

void DiceController::Hide()
{
    M::Log(kLogChannel, "[Hide]");
    if (m_DiceAnimator)
    {
        if (!m_DiceShowParameter.empty())
            m_DiceAnimator->SetBool(m_DiceShowParameter, false);
        if (!m_DiceRollParameter.empty())
            m_DiceAnimator->SetBool(m_DiceRollParameter, false);
    }
    if (m_DiceDismisser)
        m_DiceDismisser->gameObject()->SetActive(false);
    RemoveMovementCallbacks();
    if (m_DynamicDiceMovement)
        m_DynamicDiceMovement->Reset();
}

void DiceController::RemoveMovementCallbacks()
{
    if (!m_DynamicDiceMovement)
        return;
    m_DynamicDiceMovement->m_RollAction.RemoveListener(m_MoveRollId);
    m_DynamicDiceMovement->m_RollAction.RemoveListener(m_MoveGrabbedId);
    // Zero stands for "not registered", so a second call has no listener of ours left to remove.
    m_MoveRollId = m_MoveGrabbedId = 0;
}

void DiceController::Roll(Strength strength, Direction direction)
{
    if (!m_CanRoll)
        return;
    // Cleared before anything else, so a second throw that arrives during this one is turned away
    // at the top.
    m_CanRoll = false;
    M::LogWarning(kLogChannel, std::string("[Roll] - Roll Strength: ") + ToString(strength) +
                                   " | Direction: " + ToString(direction));
    // Has to come before the animator is set up, since the doubles branch compares the new faces:
    // 4 and 4 set it, 5 and 2 clear it.
    PrepareDice();
    if (!m_DiceRollParameter.empty() && m_DiceAnimator)
    {
        m_DiceAnimator->SetBool(m_DiceRollParameter, true);
        m_DiceAnimator->SetInteger(m_DiceRollStrengthParameter, static_cast<int>(strength));
        m_DiceAnimator->SetInteger(m_DiceRollDirectionParameter, static_cast<int>(Direction::Straight));
        m_DiceAnimator->SetBool(m_DoubleBranchParameter, m_Faces.size() == 2 && m_Faces[0] == m_Faces[1]);
    }
    if (m_DiceDismisser)
        m_DiceDismisser->gameObject()->SetActive(true);
    m_OnRollAction.Invoke();
}

void DiceController::PrepareDice()
{
    int d1 = 1, d2 = 1;
    // Drawn even when the debug dice replace the result, so the generator advances by the same
    // amount either way.
    DiceNumberGenerator::GetRandomDiceRoll(d1, d2);
    if (m_DebugDice)
    {
        d1 = m_DebugDice1;
        d2 = m_DebugDice2;
    }
    M::Log(kLogChannel,
           "Attempting Dice Roll with numbers: " + std::to_string(d1) + " " + std::to_string(d2));
    m_Faces = {d1, d2};
    Show();
}

void DiceController::RollStandard()
{
    if (m_DiceTapToRoll)
        m_DiceTapToRoll->SetActive(false);
    Roll(Strength::Weak, Direction::Straight);
}

void DiceController::Grabbed(Strength, Direction)
{
    m_OnGrabAction.Invoke();
}

// Without applyImmediate the faces are only stored and appear at the next SetDiceFaces.
void DiceController::SetDesiredDiceFaces(const std::vector<int>& faces, bool applyImmediate)
{
    m_Faces = faces;
    if (applyImmediate)
        SetDiceFaces();
}

void DiceController::SetDiceFaces()
{
    M::Log(kLogChannel, "SetDiceFaces");
    // There must be one face per die; otherwise no die is changed and the callback does not run.
    // An empty slot in m_Dice still counts.
    if (m_Faces.size() != m_Dice.size())
    {
        M::LogError(kLogChannel, "Dice Count != Given Array of Desired Faces.");
        return;
    }
    for (std::size_t i = 0; i < m_Dice.size(); ++i)
        if (m_Dice[i])
            m_Dice[i]->SetFace(m_Faces[i]);
    if (m_OnChangeFaceAction)
        m_OnChangeFaceAction();
}

// Puts the dice back to shown and not rolling. Unlike Hide, it leaves the listeners and the
// movement as they are.
void DiceController::ResetDice()
{
    if (m_DiceAnimator)
    {
        if (!m_DiceShowParameter.empty())
            m_DiceAnimator->SetBool(m_DiceShowParameter, true);
        if (!m_DiceRollParameter.empty())
            m_DiceAnimator->SetBool(m_DiceRollParameter, false);
    }
    if (m_DiceDismisser)
        m_DiceDismisser->gameObject()->SetActive(false);
}

// The midpoint of the first two dice, so x values of 2 and 6 give 4. If either is missing, the
// controller's own position stands in.
Vec3 DiceController::GetDicePosition() const
{
    if (m_Dice.size() < 2 || !m_Dice[0] || !m_Dice[1])
        return gameObject()->transform()->position();
    const Vec3 a = m_Dice[0]->transform()->position();
    const Vec3 b = m_Dice[1]->transform()->position();
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

// ---- touch input ----

void DiceController::SetTouchControl(bool active)
{
    M::Log(kLogChannel, std::string("SetTouchControl  ") + (active ? "True" : "False"));
    // Without the touch control none of the inputs below is changed, not even the taps on the
    // dice.
    if (!m_DiceRollTouchControl)
        return;
    SetSwipeTouchInput(active);
    SetDiceTouchInput(active);
    // Works the other way round from its neighbours: the dismisser is on while the touch input is
    // off.
    DisableDiceDismisserInput(active);
    SetGrabAndRollTouchInput(active);
    if (m_DiceTapToRoll)
        m_DiceTapToRoll->SetActive(active);
}

void DiceController::SetSwipeTouchInput(bool on)
{
    if (!m_DiceRollTouchControl)
        return;
    RollCallback& action = m_DiceRollTouchControl->m_RollAction;
    // The old listeners go first, so switching on twice does not roll twice for one swipe.
    action.RemoveListener(m_SwipeRollId);
    action.RemoveListener(m_SwipeSwipedId);
    m_SwipeRollId = m_SwipeSwipedId = 0;
    if (on)
    {
        m_SwipeRollId = action.AddListener([this](Strength s, Direction d) { Roll(s, d); });
        // A swipe tells nothing more than its throw.
        m_SwipeSwipedId = action.AddListener([](Strength, Direction) {});
    }
    m_DiceRollTouchControl->gameObject()->SetActive(on);
}

void DiceController::SetDiceTouchInput(bool on)
{
    for (Die* die : m_Dice)
        if (die)
            die->SetTouchInput(on, &m_RollStandard);
}

void DiceController::DisableDiceDismisserInput(bool active)
{
    if (m_DiceDismisser)
        m_DiceDismisser->gameObject()->SetActive(!active);
}

// Pressing starts the movement and letting go makes it roll; the movement then reports strength
// and direction through m_RollAction, which reaches Roll and Grabbed here. Both parts are needed,
// so nothing happens if one is missing.
void DiceController::SetGrabAndRollTouchInput(bool on)
{
    if (!m_DiceTapToRoll || !m_DynamicDiceMovement)
        return;
    m_DiceTapToRoll->PointerDownEvent().RemoveListener(m_TapDownId);
    m_DiceTapToRoll->PointerUpEvent().RemoveListener(m_TapUpId);
    m_TapDownId = m_TapUpId = 0;
    RemoveMovementCallbacks();
    if (on)
    {
        DiceDynamicMovement* movement = m_DynamicDiceMovement;
        m_TapDownId =
            m_DiceTapToRoll->PointerDownEvent().AddListener([movement] { movement->TouchDownStart(); });
        m_TapUpId = m_DiceTapToRoll->PointerUpEvent().AddListener([movement] { movement->Roll(); });
        m_MoveRollId = movement->m_RollAction.AddListener([this](Strength s, Direction d) { Roll(s, d); });
        m_MoveGrabbedId =
            movement->m_RollAction.AddListener([this](Strength s, Direction d) { Grabbed(s, d); });
    }
    else
        m_DynamicDiceMovement->Reset();
}

// Replaces the standard roll on each die. Every die holds its own copy and runs it once, so
// tapping two dice calls cb twice.
void DiceController::OnDiceTouch(std::function<void()> cb)
{
    for (Die* die : m_Dice)
        if (die)
            die->SetTouchInput(true, &cb);
}

// Only the swipe listener counts; taps on the dice and the grab movement are not considered.
bool DiceController::IsRollActionRegistered() const
{
    return m_DiceRollTouchControl && m_SwipeRollId != 0 &&
           m_DiceRollTouchControl->m_RollAction.HasListener(m_SwipeRollId);
}

} // namespace Zel::Board::Utils
