/*
 * Events from the window are collected in a mutex-guarded queue, and the Apply functions fold them
 * into one shared state that the polling getters read. BeginFrame has to run before a frame's
 * Apply calls, because it clears the previous frame's edges, text and ended touches. Only the
 * queue takes a lock, so the state itself must be used from a single thread. The last part
 * converts between UTF-8 and code points, with U+FFFD standing in for malformed input.
 */
#include "platform/ui/Input.h"

#include <algorithm>
#include <map>

namespace Platform
{

// ---- queue ----

void InputQueue::Push(InputEvent e)
{
    std::lock_guard lock(m_Mutex);
    m_Events.push_back(std::move(e));
}

namespace
{
InputEvent PointerEvent(InputEvent::Type type, Vec2 position, int pointerId)
{
    InputEvent e;
    e.type = type;
    e.position = position;
    e.pointerId = pointerId;
    return e;
}

InputEvent KeyEvent(InputEvent::Type type, KeyCode key)
{
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}
} // namespace

void InputQueue::PointerDown(Vec2 position, int pointerId)
{
    Push(PointerEvent(InputEvent::Type::PointerDown, position, pointerId));
}
void InputQueue::PointerMove(Vec2 position, int pointerId)
{
    Push(PointerEvent(InputEvent::Type::PointerMove, position, pointerId));
}
void InputQueue::PointerUp(Vec2 position, int pointerId)
{
    Push(PointerEvent(InputEvent::Type::PointerUp, position, pointerId));
}
void InputQueue::PointerLeave(int pointerId)
{
    Push(PointerEvent(InputEvent::Type::PointerLeave, {}, pointerId));
}
void InputQueue::Tap(Vec2 position, int pointerId)
{
    // The two events are pushed under separate locks, so another thread's event can land between
    // them, but down stays ahead of up.
    PointerDown(position, pointerId);
    PointerUp(position, pointerId);
}
void InputQueue::Scroll(Vec2 position, Vec2 delta)
{
    InputEvent e;
    e.type = InputEvent::Type::Scroll;
    e.position = position;
    e.scrollDelta = delta;
    Push(e);
}
void InputQueue::KeyDown(KeyCode key)
{
    Push(KeyEvent(InputEvent::Type::KeyDown, key));
}
void InputQueue::KeyUp(KeyCode key)
{
    Push(KeyEvent(InputEvent::Type::KeyUp, key));
}
void InputQueue::KeyPress(KeyCode key)
{
    KeyDown(key);
    KeyUp(key);
}
void InputQueue::Text(std::string utf8)
{
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = std::move(utf8);
    Push(e);
}

std::vector<InputEvent> InputQueue::Drain()
{
    std::lock_guard lock(m_Mutex);
    std::vector<InputEvent> out;
    // Swapping takes the whole batch and leaves the queue empty while the lock is held. Events
    // pushed while the caller works through the batch wait for the next Drain.
    out.swap(m_Events);
    return out;
}

size_t InputQueue::size() const
{
    std::lock_guard lock(m_Mutex);
    return m_Events.size();
}

void InputQueue::Clear()
{
    std::lock_guard lock(m_Mutex);
    m_Events.clear();
}

// ---- state ----

namespace
{
struct PointerState
{
    Vec2 position;
    Vec2 delta;
    Touch::Phase phase = Touch::Phase::Began;
    bool down = false;
};

struct InputState
{
    // held lasts until the key comes up, while down and up last until the next BeginFrame. A press
    // and release within one frame therefore shows in down and up but not in held.
    std::set<KeyCode> held, down, up;
    std::string text;
    // Ordered by pointer id, which fixes the order GetTouch indexes. Hovering pointers have
    // entries here too.
    std::map<int, PointerState> pointers;
    bool mouseDown = false, mouseUp = false;
    bool backConsumed = false;
    Vec2 lastPosition;
};

InputState& State()
{
    static InputState s;
    return s;
}
} // namespace

InputQueue& Input::queue()
{
    static InputQueue q;
    return q;
}

bool Input::GetKey(KeyCode key)
{
    return State().held.count(key) > 0;
}
bool Input::GetKeyDown(KeyCode key)
{
    return State().down.count(key) > 0;
}
bool Input::GetKeyUp(KeyCode key)
{
    return State().up.count(key) > 0;
}
bool Input::anyKeyDown()
{
    return !State().down.empty() || State().mouseDown;
}
const std::string& Input::inputString()
{
    return State().text;
}

int Input::touchCount()
{
    int n = 0;
    // Hovering pointers are skipped. With pointer 0 hovering, 1 down and 2 ended this frame, the
    // count is 2.
    for (auto& [id, p] : State().pointers)
        if (p.down || p.phase == Touch::Phase::Ended)
            ++n;
    return n;
}

Touch Input::GetTouch(int index)
{
    int n = 0;
    for (auto& [id, p] : State().pointers)
        if (p.down || p.phase == Touch::Phase::Ended)
        {
            // The filter must match touchCount, so that indices 0 to touchCount() - 1 each find a
            // touch. In the example above, index 0 gives pointer 1.
            if (n == index)
                return Touch{id, p.position, p.delta, p.phase};
            ++n;
        }
    // An index out of range gives a default Touch, which looks like finger 0 in phase Began, so
    // callers should check touchCount first.
    return Touch{};
}

bool Input::GetMouseButton(int button)
{
    if (button != 0)
        return false;
    // Every pointer stands for the left button, so it stays pressed until the last finger is
    // lifted.
    for (auto& [id, p] : State().pointers)
        if (p.down)
            return true;
    return false;
}
bool Input::GetMouseButtonDown(int button)
{
    return button == 0 && State().mouseDown;
}
bool Input::GetMouseButtonUp(int button)
{
    return button == 0 && State().mouseUp;
}
Vec2 Input::mousePosition()
{
    return State().lastPosition;
}

void Input::BeginFrame()
{
    auto& s = State();
    s.down.clear();
    s.up.clear();
    s.text.clear();
    s.mouseDown = s.mouseUp = false;
    s.backConsumed = false;
    for (auto it = s.pointers.begin(); it != s.pointers.end();)
    {
        // An ended pointer is kept for the rest of its frame so pollers can see it, and goes here
        // at the start of the next.
        if (it->second.phase == Touch::Phase::Ended)
        {
            it = s.pointers.erase(it);
            continue;
        }
        // Assume no movement; a PointerMove later in the frame changes this to Moved.
        if (it->second.down)
            it->second.phase = Touch::Phase::Stationary;
        // Moves add to the delta, so it has to start each frame at zero.
        it->second.delta = {};
        ++it;
    }
}

void Input::ApplyKey(KeyCode key, bool down)
{
    auto& s = State();
    if (down)
    {
        // A repeated down for a held key inserts nothing and so gives no second down edge.
        // Likewise, an up for a key that is not held is ignored.
        if (s.held.insert(key).second)
            s.down.insert(key);
    }
    else if (s.held.erase(key))
        s.up.insert(key);
}

void Input::ApplyText(const std::string& text)
{
    State().text += text;
}

void Input::ApplyPointer(const InputEvent& e)
{
    auto& s = State();
    switch (e.type)
    {
    case InputEvent::Type::PointerDown:
    {
        auto& p = s.pointers[e.pointerId];
        p.delta = e.position - p.position;
        p.position = e.position;
        p.down = true;
        p.phase = Touch::Phase::Began;
        s.mouseDown = true;
        s.lastPosition = e.position;
        break;
    }
    case InputEvent::Type::PointerMove:
    {
        auto& p = s.pointers[e.pointerId];
        // Several moves in a frame add up: from x 10 to 14 to 20 gives a delta of 10, not 6.
        p.delta = p.delta + (e.position - p.position);
        p.position = e.position;
        // Began is kept for the whole frame in which the touch starts, so pollers don't miss it
        // when a move follows at once.
        if (p.down && p.phase != Touch::Phase::Began)
            p.phase = Touch::Phase::Moved;
        s.lastPosition = e.position;
        break;
    }
    case InputEvent::Type::PointerUp:
    {
        auto& p = s.pointers[e.pointerId];
        p.position = e.position;
        p.down = false;
        // A down and up in the same frame leave a single touch in phase Ended. Its start is then
        // visible only through mouseDown.
        p.phase = Touch::Phase::Ended;
        s.mouseUp = true;
        s.lastPosition = e.position;
        break;
    }
    case InputEvent::Type::PointerLeave:
    {
        auto it = s.pointers.find(e.pointerId);
        // Only a hovering pointer is dropped. One that has just ended must stay until BeginFrame,
        // even though a leave usually follows the up directly.
        if (it != s.pointers.end() && !it->second.down && it->second.phase != Touch::Phase::Ended)
            s.pointers.erase(it);
        break;
    }
    default:
        break;
    }
}

bool Input::backKeyConsumed()
{
    return State().backConsumed;
}

void Input::ConsumeBackKey()
{
    State().backConsumed = true;
}

void Input::Reset()
{
    queue().Clear();
    State() = InputState{};
}

// ---- UTF-8 ----

std::u32string Utf8ToU32(const std::string& s)
{
    std::u32string out;
    size_t i = 0;
    while (i < s.size())
    {
        // Plain char may be signed, and the shifts below need the byte as 0 to 255.
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80)
        {
            cp = c;
            len = 1;
        }
        else if ((c >> 5) == 0x6)
        {
            // The lead byte gives the length and the top bits. For C3 A9, cp starts as 3 and len
            // is 2; the loop then makes 3 * 64 + 0x29 = 0xE9.
            cp = c & 0x1f;
            len = 2;
        }
        else if ((c >> 4) == 0xe)
        {
            cp = c & 0x0f;
            len = 3;
        }
        else if ((c >> 3) == 0x1e)
        {
            cp = c & 0x07;
            len = 4;
        }
        else
        {
            out.push_back(0xFFFD); // stray byte
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string becomes one U+FFFD, and its remaining bytes
        // are dropped.
        if (i + len > s.size())
        {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k)
        {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2)
            {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            out.push_back(0xFFFD);
            // Skip just the lead byte, so that a good character after it survives: C3 41 gives
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string U32ToUtf8(char32_t c)
{
    std::string out;
    if (c < 0x80)
        out.push_back(static_cast<char>(c));
    else if (c < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::string U32ToUtf8(const std::u32string& s)
{
    std::string out;
    for (char32_t c : s)
        out += U32ToUtf8(c);
    return out;
}

} // namespace Platform
