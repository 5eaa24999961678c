#pragma once
// The board screen (GameScreenID BOARD): the player's token on the strip of
// the board's 40 tiles, the turn's presentation and its animations. The
// rules of a turn (the working state, the roll, the landing, the outcomes,
// jail and bails, the save) are LandoraBoardRules; this screen drives them
// and shows what they decide.
//
// A turn: OnDiceRolled(d1, d2) (the dice call it once their faces are
// known) → the plain presentation (0.3 s) or the doubles presentation → the
// token hops tile by tile while the strip scrolls under it and the building
// layer follows more slowly (0.25 s + 0.525 s per hop); passing Go pauses
// the move while Go's outcomes are performed and shown; on arrival the
// landing's outcomes are performed, saved and shown by a notification tile;
// then the next roll, or jail.
//
// Leaving uploads the offline progress first when the backend is reachable
// and logged in; without a player record, or when the upload does not
// answer within kLeaveSyncTimeout, the screen leaves all the same (a late
// answer is ignored).
//
// Object paths: "ScreenContent/Header/Back", "ScreenContent/Header/Info",
// "ScreenContent/Header/Title", "ScreenContent/RollCounter/Count" (the roll
// counter, "x" + rolls left), "ScreenContent/Board/Tiles/Tile<id>" (the
// tiles), "ScreenContent/Board/Tiles/TokenParent/Token", "ScreenContent/
// Board/JailGrid", "ScreenContent/MoveCounter", "ScreenContent/
// Notifications", "ScreenContent/DiceParent" (the dice, "DiceParent/Dice/..."),
// "ScreenContent/DoublesView", "ScreenContent/DebugLabels/
// Jail" and ".../Doubles" (only with the setting "board.debugLabels"),
// "ScreenContent/WhiteCover".

#include "board/LandoraBoardRules.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/navigation/Screens.h"

#include <functional>
#include <memory>
#include <vector>

namespace Zel::Board::Utils
{
class DiceRollManager;
class DoublesView;
} // namespace Zel::Board::Utils

namespace Sudoku
{

class LandoraBoard;
class LandoraTile;
class IProgressionSystem;
class IRewardSystem;
class ILandoraBoardManager;
class ISyncManager;

class LandoraBoardScreen : public BaseScreen
{
  public:
    static constexpr const char* kTemplate = "LandoraBoardScreen";
    static constexpr const char* kNotificationTemplate = "LandoraNotificationTile";
    static constexpr const char* kLogChannel = LandoraBoardRules::kLogChannel;
    static constexpr const char* kDebugLabelsSetting = "board.debugLabels";
    static constexpr int HOUSE_BAIL_COST = LandoraBoardRules::HOUSE_BAIL_COST;
    static constexpr int DICE_ROLL_BAIL_COST = LandoraBoardRules::DICE_ROLL_BAIL_COST;
    static constexpr float kTokenHopDur = 0.25f;
    static constexpr float kBoardMoveDur = 0.25f;
    static constexpr float kParallaxPerHop = 0.5f * 1.05f;
    static constexpr float kResultToMove = 0.3f;
    static constexpr float kShowDoneToDice = 0.75f;
    static constexpr float kInfoToLesson = 0.5f;
    static constexpr float kTokenHopHeight = 200;
    static constexpr Platform::Vec2 kShadowOffset{30, -70};
    static constexpr float kCoverEnterTop = 1010;
    static constexpr float kCoverExitTop = -1413;
    static constexpr float kLeaveSyncTimeout = 10;

    struct Parts
    {
        LandoraBoard* board = nullptr;
        Platform::GameObject* diceParent = nullptr;
        Zel::Board::Utils::DiceRollManager* diceRollManager = nullptr;
        Zel::Board::Utils::DoublesView* doublesView = nullptr;
        Platform::GameObject* diceRollCounterParent = nullptr;
        Platform::Text* rollCounter = nullptr;
        Platform::Text* jailLabel = nullptr;
        Platform::Text* doublesLabel = nullptr;
        Platform::GameObject* debugLabels = nullptr;
        Platform::Text* moveCounter = nullptr;
        Platform::GameObject* notificationParent = nullptr;
        Platform::RawImage* buildingsBackground = nullptr;
        Platform::GameObject* whiteBackground = nullptr;
        Platform::GameObject* balloon = nullptr;
        Platform::GameObject* cloud1 = nullptr;
        Platform::GameObject* cloud2 = nullptr;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }

    // The services the turn runs on; the application root's when not set.
    struct Services
    {
        IProgressionSystem* progression = nullptr;
        IRewardSystem* rewards = nullptr;
        ILandoraBoardManager* board = nullptr;
    };
    void SetServices(const Services& services);
    // Whether leaving uploads the offline progress: by default the
    // connectivity monitor reports a connection and the backend facade is
    // initialised and logged in.
    void SetOnlineCheck(std::function<bool()> online) { m_OnlineCheck = std::move(online); }

    // ---- BaseScreen ----
    void SpecificShow(const ScreenArgsPtr& args) override;
    void Hide() override;
    void BackButtonCallback(const std::any& arg) override;
    void OnDestroy() override;

    // ---- controls ----
    void OnClickBack();
    void ShowBoardInfo();
    void SetDiceParentState(bool active);

    // ---- the roll ----
    // The dice's faces are known: the roll, then its presentation (for a
    // screen without dice; the dice's own events run the steps apart).
    void OnDiceRolled(int roll1, int roll2);
    // The two steps apart (the dice's own events call them).
    void DiceRolled(int roll1, int roll2);
    void OnResultPresented();
    void OnDoublesResultPresented();
    void OnDoublesResultHide();

    // ---- the move ----
    void UpdateBoardPos(int pos);
    void MovePlayer(int numMoves);
    void PassedGo(int moveCounter, int maxMoves, std::vector<LandoraTile*> tiles);
    void ResumeMovement(int moveCounter, int maxMoves, std::vector<LandoraTile*> tiles);
    void OnTokenMovementFinished();
    void OutcomesDone();
    void PrepareForNextRoll();

    // ---- jail ----
    void SendPlayerToJail();
    void OnBailWithHousesClick();
    void OnBailWithDiceRollClick();

    // ---- state, for the tests and the dice ----
    LandoraBoardRules* rules() const { return m_Rules.get(); }
    bool busy() const { return m_Rules && m_Rules->m_TokenIsMoving; }
    bool diceShown() const { return m_DiceShown; }
    bool diceInteractable() const { return m_DiceInteractable; }
    LandoraBoard* board() const { return m_Parts.board; }
    // The notification tiles shown now.
    std::vector<LandoraTile*> NotificationTiles() const;
    const Parts& parts() const { return m_Parts; }

    static float GetBuildingsTargetX(int numMoves, const std::vector<LandoraTile*>& tiles);

  private:
    void LoadTokenPicture();
    void UpdateLabels();
    void EnterAnimation();
    void AfterEnterAnimation();
    void ShowDone();
    void ExitAnimation();
    void LeaveCallback();
    void AnimationTweens();
    void BalloonFlight();
    void StopDecorTweens();
    void TokenHop(int counter, int numMoves, std::vector<LandoraTile*> tiles);
    void MoveBoard(std::vector<LandoraTile*> tiles, int maxMoves, int moveCounter);
    void BuildingsParallax(int numMoves);
    void FoldBackdrop(float delta);
    void SetBackdropX(float x);
    void LeaveJailAnimation();
    void LeaveJailDone();
    void CheckPlayerInJailPopup();
    void ShowJailPopup(bool logWait);
    bool CheckForLevelUp(std::function<void()> then);
    void ShowDice();
    void InitDice(bool visible, bool interactable);
    void RegisterDiceHandlers(bool on);
    void OnDiceRollEvent();
    void DiceGrabbed();
    void HideNotificationTiles();
    LandoraTile* MakeNotificationTile(const LandoraBoardConfig::TileConfig& config);
    void PlaySound(int id);
    void LogAnalytics(const char* name, const char* key, const std::string& value);
    void PlaceShadow();
    float ScreenWidth() const;
    bool Online() const;

    Parts m_Parts;
    Services m_Services;
    std::function<bool()> m_OnlineCheck;
    std::unique_ptr<LandoraBoardRules> m_Rules;
    bool m_DiceShown = false;
    bool m_DiceInteractable = false;
    // The four dice handlers, registered between show and leave.
    int m_DiceRollId = 0;
    int m_DiceResultsId = 0;
    int m_DiceDoublesId = 0;
    int m_DiceGrabId = 0;
    // Leaving: the upload's answer or its timeout goes on, once.
    int m_LeaveId = 0;
    Platform::Vec2 m_BalloonStartPos{};
    Platform::TweenHandle m_ParallaxTween;
    Platform::TweenHandle m_BalloonTween;
    Platform::TweenHandle m_BalloonHopTween;
    Platform::TweenHandle m_BalloonWait;
    Platform::TweenHandle m_Cloud1Tween;
    Platform::TweenHandle m_Cloud2Tween;
    Platform::TweenHandle m_RaysTween;
    Platform::TweenHandle m_LeaveTimeout;
    std::vector<Platform::Ref<LandoraTile>> m_NotificationTiles;
};

} // namespace Sudoku
