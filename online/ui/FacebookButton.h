#pragma once
// Button behaviours of the social login. FacebookButton hides its own
// object once a social login succeeded ("FBConnected") and shows it again
// after a logout ("FBLogout"); it listens from its first frame until it is
// destroyed. FBButton does nothing of its own.

#include "platform/core/Object.h"

namespace Sudoku
{

class FacebookButton final : public Platform::Component
{
  public:
    void Start() override;
    void OnDestroy() override;

  private:
    bool m_Listening = false;
};

class FBButton final : public Platform::Component
{
};

} // namespace Sudoku
