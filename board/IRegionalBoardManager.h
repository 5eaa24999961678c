#pragma once
// The choice of the regional board (which city's board the player sees),
// made again each time the home screen is shown with the player's current
// consent. Until the board meta-game installs its manager, the offline one
// answers: it keeps the consent it was given and always picks the default
// board.

#include <string>

namespace Sudoku
{

class IRegionalBoardManager
{
  public:
    static constexpr const char* kDefaultBoard = "RegionalBoard.America";

    virtual ~IRegionalBoardManager() = default;
    virtual void Init(bool consent) = 0;
    // The board chosen by the last Init.
    virtual const std::string& lastBoard() const = 0;

    // The installed manager; the offline one while none is installed.
    static IRegionalBoardManager& Instance();
    static void SetInstance(IRegionalBoardManager* manager) { s_Instance = manager; }

  private:
    static inline IRegionalBoardManager* s_Instance = nullptr;
};

class OfflineRegionalBoardManager final : public IRegionalBoardManager
{
  public:
    void Init(bool consent) override { m_Consent = consent; }
    const std::string& lastBoard() const override { return m_LastBoard; }
    bool consent() const { return m_Consent; }

  private:
    bool m_Consent = false;
    std::string m_LastBoard = kDefaultBoard;
};

inline IRegionalBoardManager& IRegionalBoardManager::Instance()
{
    static OfflineRegionalBoardManager s_Offline;
    return s_Instance ? *s_Instance : s_Offline;
}

} // namespace Sudoku
