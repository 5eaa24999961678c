#pragma once
// ChallengeEntry: one row of the puzzle-mode hub, showing a practice game or
// a head-to-head match: avatar, name, difficulty, the countdown to the
// match's expiry and the buttons that fit the game's list status (Play,
// Resume, Results, Nudge, Rematch, Remove). A tap on the main button opens
// the match screen in the state that fits the game; a swipe to the left
// reveals Remove; removing asks in DeleteChallengePopup until the player has
// confirmed once for that kind of game.
//
// Binding: SetProperties(game) starts from a clean row every time (a pooled
// row may have shown another game): countdown running, nudge idle, Remove
// closed, the unknown avatar and an empty name. Then UpdateChallengeStatus
// lays the buttons out.
//
// Object paths (under the row, for scripts):
//   Remove (behind the sliding part), Entry (the sliding part),
//   Entry/Avatar, Entry/Name, Entry/Difficulty, Entry/ExpireTime (with
//   Caption and Time), Entry/Play, Entry/Resume, Entry/Results,
//   Entry/Nudge, Entry/Rematch, Entry/Shine.
// Log channel "ChallengeEntry".
//
// Also here: ObjectPool<T> (rows made from a registered template name, since
// live objects cannot be copied), ChallengeEntryPool, EntriesByStateSorter
// and DeleteChallengePopup (DELETE_CHALLENGE).

#include "data/Challenge.h"
#include "data/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/motion/Tween.h"
#include "platform/services/DateTime.h"
#include "platform/ui/EventData.h"
#include "platform/ui/ScrollRect.h"
#include "shell/popups/Popups.h"

#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Zel::UI
{
class MessageBox;
}

namespace Platform
{
class Button;
class Image;
class Text;
} // namespace Platform

namespace Sudoku
{

class TaveloBtn;
class User;

class ChallengeEntry : public Platform::Component,
                       public Platform::IBeginDragHandler,
                       public Platform::IDragHandler,
                       public Platform::IEndDragHandler
{
  public:
    static constexpr const char* kLogChannel = "ChallengeEntry";
    static constexpr float kXOpen = -142.0f;
    static constexpr float kXClose = -5.0f;
    static constexpr float kXDeleteMargin = -12.0f;
    static constexpr float kSlideSeconds = 0.1f;
    static constexpr float kAutoHideSeconds = 5.0f;
    static constexpr const char* kPracticeTerm = "Main MenuProfile/Button/GameMode/Practice";

    enum class ECOLORSCHEME : int
    {
        DEFAULT = 0,
        REWARDS = 1
    };
    struct SColorScheme
    {
        Platform::Color BGColor;
        Platform::Color OpponentNameColor;
        Platform::Color DifficultyColor;
    };

    // Scene references (the builder sets them).
    Platform::Ref<Platform::Button> m_PlayButton, m_ResumeButton, m_ResultsButton, m_RematchButton,
        m_RemoveButton;
    Platform::Ref<TaveloBtn> m_NudgeButton;
    Platform::Ref<Platform::Text> m_DifficultyLabel, m_ExpireLabel, m_timeUntilExpireLabel, m_OpponentName;
    Platform::Ref<Platform::Image> m_Avatar, m_BgTex, m_BGImage;
    Platform::Ref<Platform::GameObject> m_Entry;
    std::vector<Platform::Ref<Platform::GameObject>> m_ExpireTimeObjects;
    std::array<SColorScheme, 2> m_ColorSchemes{};
    Platform::TimeSpan NUDGE_COOLDOWN = Platform::TimeSpan::FromMinutes(30);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnBeginDrag(Platform::PointerEventData& e) override;
    void OnEndDrag(Platform::PointerEventData& e) override;
    void OnDrag(Platform::PointerEventData& e) override;

    // ---- binding and layout ----
    void SetProperties(const std::shared_ptr<Game>& game);
    void SetProperties(const std::shared_ptr<Challenge>& challenge);
    // Avatar, opponent id and name from the stored user of that id; in
    // daily mode the difficulty hides (no caller in the app).
    void SetProperties(const std::shared_ptr<User>& user);
    void UpdateChallengeStatus() { UpdateLayout(); }
    void UpdateLayout();
    void ResetLayout();
    void UpdatePractice();
    void UpdateChallenge();
    void UpdateVisualStatus();
    void UpdateDeletable();
    bool IsDeletable();
    void SetColorScheme(ECOLORSCHEME scheme);
    void ToggleExpireTimeObjects(bool on);
    // Shows the difficulty label exactly when on is false.
    void ToggleDailyChallengeReward(bool on);
    void SetAvatar(const std::string& picture);
    void UpdateTimer(bool force);
    bool CanNudge(const std::shared_ptr<Challenge>& challenge);
    void UpdateNudgeButtonState(bool on);
    void ActivateNudgeButton();
    // True while the row shows that game (a row kept elsewhere may have
    // been rebound meanwhile).
    bool IsBoundTo(const std::shared_ptr<Game>& game) const { return game && m_Game == game; }

    // ---- taps ----
    void NudgePlayer();
    void OnClickEntry();
    void OnClickRematch();
    void OnClickDelete();
    void HideChallenge();
    void EmergencyRemoveEntry();
    // The button of the "no connection" box in daily mode: asks the lists
    // to refresh ("RefreshChallengeList").
    void RefreshMainMenu(Zel::UI::MessageBox* box, const std::string& button);

    // ---- teardown ----
    void DeleteEntry();
    void CleanUpEntry();
    void ManualUnsubscribe();
    void OnChallengeModified(const std::shared_ptr<Challenge>& challenge);
    void OnGameModified(const std::shared_ptr<Game>& game);
    // "ExpiredChallenge" with a match id: the row's match is read again and
    // the row bound and laid out anew.
    void OnExpiredChallenge(const std::any& id);
    // The shine across the background, looping (no caller in the app).
    void PlayShine();

    // ---- swipe ----
    static bool IsHorizontalDrag(const Platform::PointerEventData& e);
    void DoEntryDeleteAnimation(const Platform::PointerEventData& e);
    void DoEntryDeleteAnimation(float x);
    void OnEntryAnimComplete(float x);

    // ---- properties ----
    Platform::ScrollRect* parentScrollRect() const { return m_ParentScrollRect.get(); }
    void SetParentScrollRect(Platform::ScrollRect* s) { m_ParentScrollRect = s; }
    Platform::GameObject* parentContainer() const { return m_ParentContainer.get(); }
    void SetParentContainer(Platform::GameObject* c) { m_ParentContainer = c; }
    bool isDailyChallenge() const { return m_IsDailyChallenge; }
    void SetIsDailyChallenge(bool on) { m_IsDailyChallenge = on; }
    const std::string& opponentId() const { return m_OpponentId; }
    const std::shared_ptr<Challenge>& challenge() const { return m_Challenge; }
    const std::shared_ptr<Game>& game() const { return m_Game; }
    Game::VisualStatus visualStatus() const;
    bool deleteIsShowing() const { return m_DeleteIsShowing; }
    bool activeTimer() const { return m_ActiveTimer; }
    bool requestingNudge() const { return m_RequestingNudge; }

    // Removes the row's game as the player asked (hidden, own status
    // "FINISHED", stored) and tells the hub.
    static void RemoveGame(const std::shared_ptr<Game>& game, const std::shared_ptr<Challenge>& challenge);

  private:
    void Wire();
    void ListenExpired(bool on);
    void UnfollowChallenge();
    void OnClickDailyEntry();
    void ResetState();
    Platform::Routine AutoHideEntry();
    std::string OwnStatus() const;

    std::shared_ptr<Challenge> m_Challenge;
    std::shared_ptr<Game> m_Game;
    std::string m_OpponentId;
    bool m_IsDailyChallenge = false;
    Platform::DateTime m_ExpirationDate;
    bool m_ActiveTimer = true;
    Platform::Ref<Platform::ScrollRect> m_ParentScrollRect;
    Platform::Ref<Platform::GameObject> m_ParentContainer;
    bool m_IsHorizontalDrag = false, m_IsVertDrag = false;
    bool m_DeleteIsShowing = false;
    Platform::TweenHandle m_ShineTween, m_SlideTween;
    Platform::RoutineHandle m_AutoHideRoutine;
    bool m_RegisteredToOnMod = false;
    bool m_RequestingNudge = false;
    bool m_Wired = false;
    bool m_ListeningExpired = false;
    int m_RefreshListener = -1;
    std::uint64_t m_OnModToken = 0;
};

// Orders rows by their games, the hub's order (data's strict weak order).
struct EntriesByStateSorter
{
    int Compare(ChallengeEntry* x, ChallengeEntry* y) const;
};

// A pool of objects made from a registered template.
template <class T> class ObjectPool : public Platform::Component
{
  public:
    std::string Template;
    int PoolSize = 0;
    // At least 1 is used: a request on an exhausted pool grows it.
    int IncrementPoolSize = 1;

    void Start() override
    {
        if (!m_Started)
        {
            m_Started = true;
            InstantiateObjects(PoolSize);
        }
    }
    virtual T* GetPooledObject(Platform::GameObject* parent) = 0;
    virtual void ReturnObjectToPool(T* object) = 0;
    virtual void SetObjectState(T* object, bool active) { object->gameObject()->SetActive(active); }
    virtual bool GetObjectState(T* object) { return object->gameObject()->activeSelf(); }
    std::size_t size() const { return m_Pool.size(); }

  protected:
    void InstantiateObjects(int n);
    void IncrementPool();
    std::vector<Platform::Ref<T>> m_Pool;
    bool m_Started = false;
};

class ChallengeEntryPool : public ObjectPool<ChallengeEntry>
{
  public:
    ChallengeEntry* GetPooledObject(Platform::GameObject* parent) override;
    void ReturnObjectToPool(ChallengeEntry* row) override;
};

class DeleteChallengePopup : public BasePopup
{
  public:
    void Awake() override;
    void Show(const std::shared_ptr<Challenge>& challenge, Platform::GameObject* row,
              Game::VisualStatus status, Platform::GameObject* container);
    void DeleteChallenge();

    Platform::Ref<Platform::Button> m_YesButton;
    std::shared_ptr<Challenge> m_ChallengeToDelete;
    Platform::Ref<Platform::GameObject> m_ChallengeEntry;
    Platform::Ref<Platform::GameObject> m_EntryParent;

  private:
    bool m_Hooked = false;
};

} // namespace Sudoku
