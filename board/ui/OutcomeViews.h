#pragma once
// The outcome views of a tile: the small faces that show on a tile what
// landing there gives, and the notifications that play once the token has
// landed and the outcome was applied.
//
// Faces (under a tile's "Outcomes"): WinHousesView "+a", LoseHousesView
// "-a", ExtraDiceView "+a", DailyMultipliersView and ChampionshipMultipliers
// "x" + the multiplier the slot gives after landing (2 to 5). A face never
// completes; from a chance card it also shows its backdrop.
//
// Notifications (under a notification tile's "Notifications"): each first
// shows the value before the reward (the outcome is already applied) and
// animates to the stored value, then calls its completion once:
//
//   member                         plain    from a chance card
//   Win/LoseHousesNotification     1.75     2.125   (gains: the Houses lesson
//   ExtraDiceNotification          1.75     2.125    may own the completion)
//   Daily/ChampionshipMultiplier   2.625    3.0
//   AvatarUnlockNotification       2.5875   2.5875
//   TokenUnlockNotification        2.0875   2.0875
//   JailNotification               0.125    0.375
//   ChanceNotification             reveal at 0.9, then the reward's
//                                  completion + 0.25 (the card's fade)
//
// A member that does not present an outcome (houses of the wrong sign or 0)
// answers false from Show: the tile then completes by itself after its
// fallback second. A chance card whose reward no notification presents
// fades out after kNoTakerSeconds and completes.
//
// The services (the progression, the reward catalogue, the championship
// rules) are the application root's unless a test sets them.

#include "board/IProgressionSystem.h"
#include "board/IRewardSystem.h"
#include "board/ui/LandoraTile.h"
#include "data/ChallengeRules.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku
{

class User;

struct OutcomeServices
{
    IProgressionSystem* progression = nullptr;
    IRewardSystem* rewards = nullptr;
    std::function<std::vector<ChampionshipTypeRules>()> championshipRules;

    // Sets what the views use; an empty member falls back to the root's.
    static void Set(OutcomeServices services);
    static IProgressionSystem* Progression();
    static IRewardSystem* Rewards();
    static std::vector<ChampionshipTypeRules> ChampionshipRules();
};

// "x" + value held to 2..5.
std::string MultiplierBadge(int value);

// ---- faces ----

class OutcomeFaceView : public LandoraOutcomeView
{
  public:
    using LandoraOutcomeView::Show;
    void SetParts(Platform::Text* amount, Platform::GameObject* background)
    {
        m_Amount = amount;
        m_Background = background;
    }
    bool Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig&, std::function<void()>) override
    {
        Show(outcome);
        return false;
    }
    bool ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
                        std::function<void()> onComplete) override;
    Platform::Text* Amount() const { return m_Amount.get(); }
    Platform::GameObject* Background() const { return m_Background.get(); }

  protected:
    void SetBadge(const std::string& text);
    Platform::Ref<Platform::Text> m_Amount;
    Platform::Ref<Platform::GameObject> m_Background;
};

class WinHousesView final : public OutcomeFaceView
{
  public:
    using OutcomeFaceView::Show;
    void Show(const Outcome& outcome) override;
};
class LoseHousesView final : public OutcomeFaceView
{
  public:
    using OutcomeFaceView::Show;
    void Show(const Outcome& outcome) override;
};
class ExtraDiceView final : public OutcomeFaceView
{
  public:
    using OutcomeFaceView::Show;
    void Show(const Outcome& outcome) override;
};
class DailyMultipliersView final : public OutcomeFaceView
{
  public:
    using OutcomeFaceView::Show;
    void Show(const Outcome& outcome) override;
};
class ChampionshipMultipliers final : public OutcomeFaceView
{
  public:
    using OutcomeFaceView::Show;
    void Show(const Outcome& outcome) override;
};

// ---- notifications ----

class OutcomeNotification : public LandoraOutcomeView
{
  public:
    using LandoraOutcomeView::Show;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kPopDelay = 0.25f;
    static constexpr float kPopSeconds = 0.125f;

  protected:
    // The notification rises from a screen height below to its place; then
    // runs after.
    void SlideUp(std::function<void()> then);
    // The icon group pops from 0 to factor × its scale, then then.
    void ChancePop(Platform::GameObject* group, float factor, std::function<void()> then);
    // Shown and on its way: from a chance card the group pops first, then
    // the slide-up, then the icon phase.
    void Present(bool fromChance, Platform::GameObject* popGroup, float factor);
    // The icon phase after the slide-up (the members that slide).
    virtual void MoveIcon() {}
    // The group flies to the target's height in 0.25 s after 0.25 s,
    // shrinking to nothing and fading out over fadeShare of the way.
    void Fly(Platform::GameObject* group, Platform::CanvasGroup* alpha, Platform::RectTransform* target,
             float fadeShare, std::function<void()> then);
    void Complete();
    float ScreenHeight() const;
    std::function<void()> m_OnComplete;
};

// A notification that slides up and, from a chance card, first pops its
// group to twice its size: the dice and the multipliers.
class SlidingNotification : public OutcomeNotification
{
  public:
    using OutcomeNotification::Show;
    bool Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
              std::function<void()> onComplete) override;
    bool ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
                        std::function<void()> onComplete) override;

  protected:
    virtual Platform::GameObject* PopGroup() const = 0;
};

// Shared by the two houses notifications: the level bar and the houses
// group flying into it.
class HousesNotification : public OutcomeNotification
{
  public:
    using OutcomeNotification::Show;
    static constexpr float kScaleSize = 1.5f;
    static constexpr float kBarWidth = 654;
    struct Parts
    {
        Platform::RectTransform* expBar = nullptr;
        Platform::RectTransform* expBarFill = nullptr;
        Platform::CanvasGroup* housesParent = nullptr;
        Platform::Text* currentLevel = nullptr;
        Platform::Text* experienceLabel = nullptr;
    };
    void SetParts(const Parts& parts);
    bool Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
              std::function<void()> onComplete) override;
    bool ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
                        std::function<void()> onComplete) override;
    void Hide() override;

    int Reward() const { return m_Reward; }
    std::int64_t CurrentExp() const { return m_CurrentExp; }
    int ExpToNextLevel() const { return m_ExpToNextLevel; }
    Platform::Text* ExperienceLabel() const { return m_ExperienceLabel.get(); }
    Platform::Text* CurrentLevel() const { return m_CurrentLevel.get(); }
    Platform::RectTransform* ExpBarFill() const { return m_ExpBarFill.get(); }

  protected:
    // Whether the amount is of this member's sign.
    virtual bool Takes(int amount) const = 0;
    virtual void Count() = 0;
    // Presents an amount of this member's sign; false (deactivated) else.
    bool Present(const Outcome& outcome, std::function<void()> onComplete, bool fromChance);
    void SetProgress(std::int64_t value);
    void MoveIcon() override;
    void CountTo(std::int64_t to, std::function<void()> after);

    Platform::Ref<Platform::RectTransform> m_ExpBar;
    Platform::Ref<Platform::RectTransform> m_ExpBarFill;
    Platform::Ref<Platform::CanvasGroup> m_HousesParent;
    Platform::Ref<Platform::Text> m_CurrentLevel;
    Platform::Ref<Platform::Text> m_ExperienceLabel;
    int m_Reward = 0;
    std::int64_t m_CurrentExp = 0;
    int m_ExpToNextLevel = 0;
    Platform::Vec3 m_HousesBasePos{};
    Platform::Vec3 m_HousesBaseScale{1, 1, 1};
};

class WinHousesNotification final : public HousesNotification
{
  public:
    using HousesNotification::Show;
    void Show(const Outcome& outcome) override;

  private:
    bool Takes(int amount) const override { return amount > 0; }
    void Count() override;
};

class LoseHousesNotification final : public HousesNotification
{
  public:
    using HousesNotification::Show;
    void Show(const Outcome& outcome) override;

  private:
    bool Takes(int amount) const override { return amount < 0; }
    void Count() override;
};

class ExtraDiceNotification final : public SlidingNotification
{
  public:
    using SlidingNotification::Show;
    struct Parts
    {
        Platform::Text* diceAmount = nullptr;
        Platform::RectTransform* diceObjParent = nullptr;
        Platform::RectTransform* diceAmountParent = nullptr;
        Platform::RectTransform* diceNotifObj = nullptr;
        Platform::RectTransform* diceGlow = nullptr;
        Platform::CanvasGroup* diceParent = nullptr;
    };
    void SetParts(const Parts& parts);
    void Show(const Outcome& outcome) override;
    void Hide() override;
    Platform::Text* DiceAmount() const { return m_DiceAmount.get(); }

  private:
    Platform::GameObject* PopGroup() const override
    {
        return m_DiceObjParent ? m_DiceObjParent->gameObject() : nullptr;
    }
    void MoveIcon() override;
    void AddDice();
    std::string Rolls() const;

    Platform::Ref<Platform::Text> m_DiceAmount;
    Platform::Ref<Platform::RectTransform> m_DiceObjParent;
    Platform::Ref<Platform::RectTransform> m_DiceAmountParent;
    Platform::Ref<Platform::RectTransform> m_DiceNotifObj;
    Platform::Ref<Platform::RectTransform> m_DiceGlow;
    Platform::Ref<Platform::CanvasGroup> m_DiceParent;
    int m_Reward = 0;
    std::shared_ptr<User> m_User;
    Platform::TweenHandle m_GlowTween;
    Platform::Vec3 m_DiceBasePos{};
    Platform::Vec3 m_DiceBaseScale{1, 1, 1};
};

// The two multiplier banners: the banner moves to its place, its glow turns
// for 2 s, then the completion.
class MultiplierNotification : public SlidingNotification
{
  public:
    using SlidingNotification::Show;
    static constexpr float kGlowSeconds = 2.0f;
    struct Banner
    {
        Platform::Text* amount = nullptr;
        Platform::RectTransform* bannerParent = nullptr;
        Platform::RectTransform* bannerGlow = nullptr;
        Platform::RectTransform* bannerPos = nullptr;
    };
    void SetBanner(const Banner& banner);
    void Hide() override;
    Platform::Text* Amount() const { return m_Amount.get(); }

  protected:
    Platform::GameObject* PopGroup() const override
    {
        return m_BannerParent ? m_BannerParent->gameObject() : nullptr;
    }
    void MoveIcon() override;
    void Glow();
    Platform::Ref<Platform::Text> m_Amount;
    Platform::Ref<Platform::RectTransform> m_BannerParent;
    Platform::Ref<Platform::RectTransform> m_BannerGlow;
    Platform::Ref<Platform::RectTransform> m_BannerPos;
    Platform::Ref<Platform::RectTransform> m_BannerHome;
    Platform::Vec2 m_BannerBasePos{};
    Platform::Vec3 m_BannerBaseScale{1, 1, 1};
    Platform::TweenHandle m_RotTween;
};

class DailyMultiplierNotification final : public MultiplierNotification
{
  public:
    using MultiplierNotification::Show;
    void SetStationName(Platform::Text* label) { m_StationName = label; }
    void Show(const Outcome& outcome) override;
    Platform::Text* StationName() const { return m_StationName.get(); }

  private:
    Platform::Ref<Platform::Text> m_StationName;
};

class ChampionshipMultiplierNotification final : public MultiplierNotification
{
  public:
    using MultiplierNotification::Show;
    static constexpr const char* kLogChannel = "ChampionshipMultiplierNotification";
    struct Parts
    {
        Platform::Text* championshipName = nullptr;
        Platform::Text* dificulty = nullptr;
        Platform::Image* champColor = nullptr;
        Platform::GameObject* autonotesOn = nullptr;
        Platform::GameObject* autonotesOff = nullptr;
        Platform::GameObject* secondChanceOn = nullptr;
        Platform::GameObject* secondChanceOff = nullptr;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }
    void Show(const Outcome& outcome) override;
    const Parts& parts() const { return m_Parts; }
    // The difficulty term of championship index i.
    static const char* DifficultyTerm(int index);
    // The rules index of a championship id among count rules (raised to 0,
    // lowered to count - 1).
    static int RulesIndex(int id, int count);

  private:
    Parts m_Parts;
};

// The unlock cards of an avatar and a token.
class UnlockNotification : public OutcomeNotification
{
  public:
    using OutcomeNotification::Show;
    struct Parts
    {
        Platform::CanvasGroup* notificationParent = nullptr;
        Platform::Image* image = nullptr; // the avatar or the token
        Platform::Image* glow = nullptr;  // the avatar card's only
        Platform::RectTransform* itemParent = nullptr;
        Platform::RectTransform* bgParent = nullptr;
        Platform::RectTransform* cardParent = nullptr;
        Platform::RectTransform* mrLandora = nullptr;
    };
    void SetParts(const Parts& parts);
    void Show(const Outcome& outcome) override;
    bool Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
              std::function<void()> onComplete) override;
    bool ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
                        std::function<void()> onComplete) override
    {
        return Show(outcome, tileConfig, std::move(onComplete));
    }
    // The card as it stands once it is up (for previews).
    void ShowStill();
    const Parts& parts() const { return m_Parts; }

  protected:
    virtual bool IsAvatar() const = 0;
    void Animate();
    Parts m_Parts;
    bool m_HasOutcome = false;
    float m_BgHome = -50;
    float m_MascotHome = 0;
};

class AvatarUnlockNotification final : public UnlockNotification
{
  private:
    bool IsAvatar() const override { return true; }
};
class TokenUnlockNotification final : public UnlockNotification
{
  private:
    bool IsAvatar() const override { return false; }
};

class JailNotification final : public OutcomeNotification
{
  public:
    using OutcomeNotification::Show;
    void SetJailImage(Platform::RectTransform* image) { m_JailImage = image; }
    void Show(const Outcome& outcome) override;
    bool Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
              std::function<void()> onComplete) override;
    bool ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
                        std::function<void()> onComplete) override;

  private:
    Platform::Ref<Platform::RectTransform> m_JailImage;
};

class ChanceNotification final : public OutcomeNotification
{
  public:
    using OutcomeNotification::Show;
    static constexpr const char* kLogChannel = "ChanceNotification";
    static constexpr float kWait = 0.25f;
    static constexpr float kFadeDelay = 0.4f;
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kNoTakerSeconds = 1.0f;
    void SetParts(Platform::CanvasGroup* chanceGroup, Platform::RectTransform* cardParent)
    {
        m_ChanceGroup = chanceGroup;
        m_CardParent = cardParent;
    }
    void Show(const Outcome& outcome) override;
    bool Show(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
              std::function<void()> onComplete) override;
    bool ShowFromChance(const Outcome& outcome, const LandoraBoardConfig::TileConfig& tileConfig,
                        std::function<void()> onComplete) override;
    void Hide() override;
    const LandoraBoardConfig::TileConfig& TileConfig() const { return m_TileConfig; }
    bool Revealed() const { return m_Revealed; }

  private:
    void ShowAnimation();
    void ShowReward();
    bool ShowOutcomes(Platform::GameObject* parent, std::function<void()> callback);
    void HideAnimation();

    Platform::Ref<Platform::CanvasGroup> m_ChanceGroup;
    Platform::Ref<Platform::RectTransform> m_CardParent;
    Platform::TweenHandle m_RotTween;
    std::string m_RewardType;
    bool m_HasOutcome = false;
    bool m_Revealed = false;
    LandoraBoardConfig::TileConfig m_TileConfig;
};

} // namespace Sudoku
