#pragma once
// The two dice above the board and the roll: DiceController draws the two
// values of a throw, drives the dice animation through named parameters,
// puts the drawn faces on the dice when the throw clip's "SetDiceFaces"
// event says so (DiceAnimationControl), and reports the accepted throw
// (OnRollAction). One throw is accepted per showing of the dice (CanRoll).
//
// The values come from the board's random source ("board.seed"); the
// setting "board.debugDice" ("3,3") fixes both faces of every throw. The
// card deck (DiceCardGenerator) is built but never drawn by a throw.
//
//   die 1 ──┐                 Roll(str, dir) ─ PrepareDice ─ "Roll"/"Strength"
//   die 2 ──┴─ DiceController                 "Direction"=0/"Double" → clip
//                  │                          ... "SetDiceFaces" → Die.SetFace
//                  └─ OnRollAction()

#include "board/ui/TouchPathDirection.h"
#include "foundation/Timers.h"
#include "platform/core/Object.h"
#include "platform/motion/Animator.h"
#include "platform/ui/UIEvent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Zel::Board::Utils
{

class DiceRollTouchControl;
class DiceDismisser;
class DiceTapToRoll;
class DiceDynamicMovement;

// A deck of every combination of the dice, numberOfDecks times over, drawn
// from the end; the discard pile is reshuffled into a new deck when empty.
class DiceCardGenerator
{
  public:
    struct DiceCard
    {
        std::vector<int> m_Combo;
        int m_NumDice = 0;
        int m_SizeOfDice = 0;
    };
    static constexpr int m_NumShuffleMod = 30;

    DiceCardGenerator(int numberOfDice, int sizeOfDie, int numberOfDecks);
    void GenerateCards(int numberOfDice, int sizeOfDie, int numberOfDecks);
    void ShuffleCards();
    DiceCard DrawCard();
    static void SetSeed(std::int32_t seed);
    void DumpCards() const {}

    const std::vector<DiceCard>& drawDeck() const { return m_DrawDeck; }
    const std::vector<DiceCard>& discardPile() const { return m_DiscardPile; }
    // Swaps made by the last shuffle.
    long long lastShuffleSwaps() const { return m_LastSwaps; }

  private:
    static std::mt19937& RNG();
    std::vector<DiceCard> m_DrawDeck;
    std::vector<DiceCard> m_DiscardPile;
    int m_NumberOfDecks = 1;
    long long m_LastSwaps = 0;
};

class DiceNumberGenerator
{
  public:
    DiceNumberGenerator();
    void SetupCardDice();
    // The source of every throw: two uniform faces from the board's source.
    static void GetRandomDiceRoll(int& d1, int& d2);
    static void RandomDice(int& d1, int& d2) { GetRandomDiceRoll(d1, d2); }
    void CardDice(int& d1, int& d2);
    DiceCardGenerator& cards() { return *m_CardDice; }

  private:
    std::unique_ptr<DiceCardGenerator> m_CardDice;
};

// Shows one face value: the die's rotation for that face (entry k shows face
// k + 1 to the camera) and the face's picture.
class DiceFaceController : public Platform::Component
{
  public:
    static std::string FaceSprite(int face) { return "UI/Board/Dice/Face" + std::to_string(face); }
    void SetDieFace(int value);
    void UpdateFace();
    int face() const { return m_DiceFace; }

    int m_DiceFace = 1;
    std::vector<Platform::Vec3> m_FaceRotations;
    // The orientation shown now (the last applied entry of m_FaceRotations).
    Platform::Vec3 m_Rotation{};
};

class Die : public Platform::Component
{
  public:
    void Awake() override;
    void Update() override;
    void SetFace(int face);
    // On: the listener held once; off: removed.
    void SetTouchInput(bool on, const std::function<void()>* listener);
    void ReleaseDice();
    bool hasReleaseAction() const { return m_ReleaseAction != nullptr; }
    DiceFaceController* faceController() const
    {
        return m_DiceFace ? m_DiceFace : gameObject()->GetComponentInChildren<DiceFaceController>(true);
    }

  private:
    std::function<void()> m_ReleaseAction;
    DiceFaceController* m_DiceFace = nullptr;
};

class DiceController;

// On the animator's object: the throw clip's "SetDiceFaces" event puts the
// drawn faces on the dice.
class DiceAnimationControl : public Platform::Component, public Platform::IAnimationEventReceiver
{
  public:
    void SetDiceFaces();
    void OnAnimationEvent(const Platform::AnimationEvent& event) override;
    DiceController* m_DiceController = nullptr;
};

class DiceController : public Platform::Component
{
  public:
    using Strength = TouchPathDirection::Strength;
    using Direction = TouchPathDirection::Direction;
    static constexpr const char* kLogChannel = "DiceController";
    static constexpr const char* kDebugDiceSetting = "board.debugDice";

    void Awake() override { FindParts(); }
    void Update() override;
    // Finds the animator, the touch inputs and the dice among the children
    // (inactive ones included); Awake runs it.
    void FindParts();

    void Show();
    void Show(const std::string& dice);
    void Show(const std::vector<int>& faces);
    void Hide();
    void Roll(Strength strength = Strength::Weak, Direction direction = Direction::Straight);
    void RollStandard();
    void Grabbed(Strength strength, Direction direction);
    void SetDesiredDiceFaces(const std::vector<int>& faces, bool applyImmediate = true);
    void SetDiceFaces();
    void ResetDice();

    // Touch input: the swipe area, the dice's release, the dismisser, the
    // grab-and-throw and the tap area, switched together.
    void SetTouchControl(bool active);
    void SetSwipeTouchInput(bool on);
    void SetDiceTouchInput(bool on);
    void DisableDiceDismisserInput(bool active);
    void SetGrabAndRollTouchInput(bool on);
    void OnDiceTouch(std::function<void()> cb);
    bool IsRollActionRegistered() const;

    const std::vector<int>& Faces() const { return m_Faces; }
    bool CanRoll() const { return m_CanRoll; }
    void SetCanRoll(bool can) { m_CanRoll = can; }
    Platform::UIEvent<>& OnRollAction() { return m_OnRollAction; }
    Platform::UIEvent<>& OnGrabAction() { return m_OnGrabAction; }
    Platform::Vec3 GetDicePosition() const;

    void StartShowDiceResultTimer(float showTime) { m_Timer.StartTimer(showTime); }
    void EndShowDiceResultTimer() { m_Timer.SetTime(0); }
    void ResetShowDiceResultTimer() { m_Timer.ResetTimer(); }
    bool IsTimerElapsed() const { return m_Timer.IsTimerElapsed(); }
    bool IsTimerStarted() const { return m_Timer.IsTimerStarted(); }

    Platform::Animator* animator() const { return m_DiceAnimator; }
    DiceNumberGenerator& numbers() { return m_DiceNumberGenerator; }
    DiceRollTouchControl* swipeControl() const { return m_DiceRollTouchControl; }
    DiceDismisser* dismisser() const { return m_DiceDismisser; }
    DiceTapToRoll* tapArea() const { return m_DiceTapToRoll; }
    DiceDynamicMovement* movement() const { return m_DynamicDiceMovement; }
    // Reads "board.debugDice" ("d1,d2"; absent or malformed: off).
    void ReadDebugDice();

    std::vector<Die*> m_Dice;
    std::vector<int> m_Faces{1, 1};
    std::string m_DiceShowParameter = "Show";
    std::string m_DiceRollParameter = "Roll";
    std::string m_DiceRollStrengthParameter = "Strength";
    std::string m_DiceRollDirectionParameter = "Direction";
    std::string m_DoubleBranchParameter = "Double";
    bool m_DebugDice = false;
    int m_DebugDice1 = 1;
    int m_DebugDice2 = 1;
    std::function<void()> m_OnChangeFaceAction;

  private:
    void PrepareDice();
    void RemoveMovementCallbacks();

    Platform::Animator* m_DiceAnimator = nullptr;
    DiceRollTouchControl* m_DiceRollTouchControl = nullptr;
    DiceDismisser* m_DiceDismisser = nullptr;
    DiceTapToRoll* m_DiceTapToRoll = nullptr;
    DiceDynamicMovement* m_DynamicDiceMovement = nullptr;
    Zel::Utils::Timer m_Timer;
    Platform::UIEvent<> m_OnRollAction;
    Platform::UIEvent<> m_OnGrabAction;
    bool m_CanRoll = false;
    DiceNumberGenerator m_DiceNumberGenerator;
    std::function<void()> m_RollStandard;
    int m_SwipeRollId = 0;
    int m_SwipeSwipedId = 0;
    int m_MoveRollId = 0;
    int m_MoveGrabbedId = 0;
    int m_TapDownId = 0;
    int m_TapUpId = 0;
};

} // namespace Zel::Board::Utils
