#pragma once
// The header of the profile tab: the local player's name, level and the
// experience bar. Only events fill it: the local store's UserUpdated (the
// local player only; another player's update changes nothing) and the
// progression update (level, experience into the level, the level's span).
// Until one comes the template shows level 1, "0/40" and an empty bar. A
// span of 0 shows an empty bar.

#include "data/Database.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <functional>

namespace Sudoku
{

class PlayerProfileHeader : public Platform::Component
{
  public:
    void Start() override;
    void OnDestroy() override;

    void SetParts(Platform::Text* name, Platform::Text* level, Platform::Text* experience,
                  Platform::RectTransform* fill, Platform::Button* edit);
    // What the edit button runs (the name edit, bound by the screen).
    void SetOnEdit(std::function<void()> onEdit) { m_OnEdit = std::move(onEdit); }

    void OnUserUpdated(const Database::UserPtr& user);
    void OnPlayerProgressionUpdated(int level, std::int64_t experience, std::int64_t span);

  private:
    Platform::Ref<Platform::Text> m_Name;
    Platform::Ref<Platform::Text> m_Level;
    Platform::Ref<Platform::Text> m_Experience;
    Platform::Ref<Platform::RectTransform> m_Fill;
    std::function<void()> m_OnEdit;
    Database* m_Subscribed = nullptr;
    int m_Subscription = 0;
};

// Registers "PlayerProfileHeader" (a widget for the profile tab).
void RegisterProfileTemplates(Platform::Engine& engine);

} // namespace Sudoku
