#pragma once
// Input as the UI sees it. The renderer's window (or a test) feeds events
// into the InputQueue; once per frame, before the update pass, the event
// system takes them in order: pointers are routed to the UI, text and editing
// keys go to the focused input field (else to an open touch keyboard), and
// keys update the per-frame state that Input answers.
//
// Pointer positions are screen pixels from the bottom-left corner, y up. A
// pointer that moves without being down hovers (a mouse); a touch that ends
// should be followed by PointerLeave so the hovered objects get their exit.
// The hardware back key arrives as the Escape key (BackKey() feeds it).

#include "platform/core/Math.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Platform
{

enum class KeyCode
{
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Home = 278,
    End = 279,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift = 304,
    RightShift = 303,
    LeftControl = 306,
    RightControl = 305,
    Mouse0 = 323
};

struct InputEvent
{
    enum class Type
    {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerLeave,
        Scroll,
        KeyDown,
        KeyUp,
        Text
    };
    Type type = Type::PointerMove;
    int pointerId = 0;
    Vec2 position;
    Vec2 scrollDelta;
    KeyCode key = KeyCode::None;
    std::string text; // UTF-8
};

class InputQueue
{
  public:
    void PointerDown(Vec2 position, int pointerId = 0);
    void PointerMove(Vec2 position, int pointerId = 0);
    void PointerUp(Vec2 position, int pointerId = 0);
    void PointerLeave(int pointerId = 0);
    // A full tap: down, then up at the same point.
    void Tap(Vec2 position, int pointerId = 0);
    void Scroll(Vec2 position, Vec2 delta);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // Down, then up.
    void KeyPress(KeyCode key);
    // Typed text (one or more characters, UTF-8).
    void Text(std::string utf8);
    // The hardware back key (the Escape key).
    void BackKey() { KeyPress(KeyCode::Escape); }

    std::vector<InputEvent> Drain();
    size_t size() const;
    void Clear();

  private:
    void Push(InputEvent e);
    mutable std::mutex m_Mutex;
    std::vector<InputEvent> m_Events;
};

struct Touch
{
    enum class Phase
    {
        Began,
        Moved,
        Stationary,
        Ended
    };
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    Phase phase = Phase::Began;
};

// Per-frame input state, as game code polls it.
class Input
{
  public:
    static InputQueue& queue();

    static bool GetKey(KeyCode key);
    // True only in the frame the key went down / came up.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    // The hardware back key went down this frame.
    static bool backKeyDown() { return GetKeyDown(KeyCode::Escape); }
    // This frame's back key was taken by a text receiver (a focused input
    // field or the touch keyboard): on a phone that press only closes the
    // keyboard, so back-key owners ignore it.
    static bool backKeyConsumed();
    static void ConsumeBackKey();
    // Text typed this frame.
    static const std::string& inputString();

    // Touches of this frame: those down, and those that ended this frame.
    static int touchCount();
    static Touch GetTouch(int index);
    // Whether any pointer is down now.
    static bool isTouchDown() { return GetMouseButton(0); }
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Last pointer position.
    static Vec2 mousePosition();

    // Called by the event system.
    static void BeginFrame();
    static void ApplyKey(KeyCode key, bool down);
    static void ApplyText(const std::string& text);
    static void ApplyPointer(const InputEvent& e);
    // Forgets all state and queued events (engine teardown, tests).
    static void Reset();
};

// UTF-8 helpers shared by the text widgets.
std::u32string Utf8ToU32(const std::string& s);
std::string U32ToUtf8(const std::u32string& s);
std::string U32ToUtf8(char32_t c);

} // namespace Platform
