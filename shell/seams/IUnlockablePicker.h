#pragma once
// The avatar and token pickers of the edit-profile screen belong to the
// board and progression services (above the shell). The screen asks the
// installed factory for one picker of each kind under its picker areas,
// loads them on every showing and unloads them on every hiding. With no
// factory installed (offline, or before the board's pickers exist) the
// areas stay empty and show their caption.

namespace Platform
{
class GameObject;
}

namespace Sudoku
{

class IUnlockablePicker
{
  public:
    virtual ~IUnlockablePicker() = default;
    // Fills the picker from the reward catalogue and the local player.
    virtual void Load() = 0;
    // Empties it (its rows go).
    virtual void Unload() = 0;
};

class IUnlockablePickerFactory
{
  public:
    enum class Kind
    {
        Avatar,
        Token
    };
    virtual ~IUnlockablePickerFactory() = default;
    // A picker made under parent, owned by the scene (nullptr: none).
    virtual IUnlockablePicker* CreatePicker(Kind kind, Platform::GameObject* parent) = 0;

    static IUnlockablePickerFactory* Instance() { return s_Instance; }
    static void SetInstance(IUnlockablePickerFactory* factory) { s_Instance = factory; }

  private:
    static inline IUnlockablePickerFactory* s_Instance = nullptr;
};

} // namespace Sudoku
