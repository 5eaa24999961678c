#pragma once
// The edit-profile screen's avatar and token pickers, made through the
// IUnlockablePickerFactory app/ installs.
//
// AvatarElement: one cell (its id, picture, frames, highlight, new badge,
// lock). Tapping it bounces it (0.95 × over 0.125 s and back) and then
// tells the picker; a locked cell's lock shakes for 0.9 s.
//
// AvatarSelectionView / TokenSelectionView: Load builds a cell per catalogue
// item of their kind (plus, for avatars, the social-network picture while
// logged in), locked when the player does not own it, highlighted when it
// is equipped, with the new badge the first time a picker shows it; the
// equipped cell first, then the new ones, then the unlocked ones, the
// locked ones and the three fillers. Tapping an unlocked cell equips it on
// the local record (the editor uploads on leaving); a tap while a bounce
// runs is ignored.
//
// Object paths of a cell ("AvatarElement"): "Highlight", "Frame",
// "LockedFrame", "Picture", "HighlightShine", "New", "New/Shine", "Lock".
// A picker's cells are under "Grid", named after their item.

#include "board/IRewardSystem.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/seams/IUnlockablePicker.h"

#include <functional>
#include <string>
#include <vector>

namespace Sudoku
{

class FacebookController;

class AvatarElement final : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "AvatarElement";
    static constexpr float kScaleDur = 0.125f;
    static constexpr float kScaleModifier = 0.95f;
    static constexpr float kLockedAlpha = 0.5f;
    static constexpr float kHalfShake = 0.15f;
    static constexpr float kFullShake = 0.3f;
    static constexpr float kFadeInDuration = 0.3f;
    static constexpr float kFadeOutDuration = 0.6f;
    using AvatarClicked = std::function<void(const std::string&)>;

    struct Parts
    {
        Platform::Image* avatar = nullptr;
        Platform::Image* highlight = nullptr;
        Platform::Image* unlockedFrame = nullptr;
        Platform::Image* lockedFrame = nullptr;
        Platform::GameObject* newItem = nullptr;
        Platform::Image* shine = nullptr;
        Platform::Image* highlightShine = nullptr;
        Platform::Image* lock = nullptr;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }
    const Parts& parts() const { return m_Parts; }

    const std::string& Id() const { return m_Id; }
    void SetId(std::string id) { m_Id = std::move(id); }
    Platform::Image* Avatar() const { return m_Parts.avatar; }
    bool IsHighlighted() const;
    bool IsLocked() const;
    bool IsNew() const;
    bool animating() const { return m_Animating; }

    void SetAvatar(std::shared_ptr<Platform::Sprite> sprite);
    void SetLocked(bool locked);
    void ShowHighlight(bool show);
    void ShowNewItemNotif(bool show);
    void Clicked(AvatarClicked callback);
    void LockAnimation();
    void Clear();
    void OnDestroy() override { Clear(); }

  private:
    void HighlightGlow(bool show);

    std::string m_Id;
    Parts m_Parts;
    Platform::Vec3 m_Scale{1, 1, 1};
    AvatarClicked m_Callback;
    bool m_Animating = false;
    Platform::TweenHandle m_ShineTween, m_ShineAlphaTween, m_HighlightShineTween, m_LockShakeTween,
        m_LockScaleTween, m_LockAlphaTween;
};

// What the two pickers share: the cells, the order, the taps.
class UnlockableSelectionView : public Platform::Component, public IUnlockablePicker
{
  public:
    struct Parts
    {
        Platform::GameObject* navBar = nullptr; // activated by Load (may be absent)
        Platform::GameObject* contentParent = nullptr;
        Platform::GameObject* filler1 = nullptr;
        Platform::GameObject* filler2 = nullptr;
        Platform::GameObject* filler3 = nullptr;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }
    // The catalogue to list; the root's reward system when not set.
    void SetRewards(IRewardSystem* rewards) { m_Rewards = rewards; }
    // The social-network wrapper; the root's when not set.
    void SetSocial(FacebookController* social) { m_Social = social; }

    void Load() override;
    void Unload() override;
    void OnDestroy() override { Unload(); }

    const std::vector<Platform::Ref<AvatarElement>>& Elements() const { return m_Elems; }
    AvatarElement* Current() const { return m_Current.get(); }
    // The cells in the order the grid shows them.
    std::vector<AvatarElement*> Shown() const;
    void OnClicked(const std::string& id);

  protected:
    virtual Unlockable::EType Kind() const = 0;
    virtual const char* PicturePath() const = 0;
    virtual const char* LogChannel() const = 0;
    virtual std::string EquippedId(const User& user) const = 0;
    virtual void Equip(User& user, const AvatarElement& cell) = 0;
    // After the catalogue's cells (the avatar picker's social entry).
    virtual void AddExtraCells(bool /*catalogueHighlighted*/) {}

    AvatarElement* MakeCell(const std::string& id, const std::string& name);
    AvatarElement* Find(const std::string& id) const;
    void UpdateCurrent(AvatarElement* cell);
    void ClickDone(const std::string& id);
    void Sort();

    Parts m_Parts;
    FacebookController* Social() const;
    IRewardSystem* m_Rewards = nullptr;
    FacebookController* m_Social = nullptr;
    std::vector<Platform::Ref<AvatarElement>> m_Elems;
    Platform::Ref<AvatarElement> m_Current;
    bool m_Animating = false;
};

class AvatarSelectionView final : public UnlockableSelectionView
{
  public:
    static constexpr const char* kLogChannel = "AvatarSelectionView";
    static constexpr const char* kScreenChannel = "AvatarSelectionScreen";

  private:
    Unlockable::EType Kind() const override { return Unlockable::EType::Avatar; }
    const char* PicturePath() const override { return "UI/Avatars/"; }
    const char* LogChannel() const override { return kScreenChannel; }
    std::string EquippedId(const User& user) const override;
    void Equip(User& user, const AvatarElement& cell) override;
    void AddExtraCells(bool catalogueHighlighted) override;
};

class TokenSelectionView final : public UnlockableSelectionView
{
  public:
    static constexpr const char* kScreenChannel = "TokenSelectionScreen";

  private:
    Unlockable::EType Kind() const override { return Unlockable::EType::Token; }
    const char* PicturePath() const override { return "UI/Tokens/"; }
    const char* LogChannel() const override { return kScreenChannel; }
    std::string EquippedId(const User& user) const override;
    void Equip(User& user, const AvatarElement& cell) override;
};

// Makes the pickers from the "AvatarSelectionView" / "TokenSelectionView"
// templates under the editor's areas.
class UnlockablePickerFactory final : public IUnlockablePickerFactory
{
  public:
    IUnlockablePicker* CreatePicker(Kind kind, Platform::GameObject* parent) override;
};

} // namespace Sudoku
