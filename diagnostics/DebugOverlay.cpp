/*
 * Feeds the in-game debug overlay: a status strip, a window of test controls and a log. Awake
 * makes the overlay the current IDebugInfo; Start wires the controls, makes the function buttons
 * and subscribes to log messages. Each message becomes a LogLine row and marks the rows dirty, and
 * LateUpdate then places the rows by hand and keeps active only those inside the viewport. A row
 * that unfolds reports back through the same dirty flag. A button runs a function without
 * parameters itself and hands any other to the debug menu's popup.
 */
#include "diagnostics/DebugOverlay.h"

#include "diagnostics/DebugSettings.h"
#include "diagnostics/DebugSystemCore.h"
#include "diagnostics/PuzzleSolverView.h"
#include "foundation/EventManager.h"
#include "foundation/M.h"
#include "foundation/PushNotificationController.h"
#include "game/GameController.h"
#include "game/IInGameScreen.h"
#include "online/IServiceProvider.h"
#include "platform/core/Engine.h"
#include "platform/services/Format.h"
#include "platform/services/Settings.h"
#include "platform/ui/UI.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/kit/LocalisedText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::DebugFunction;
using Zel::Debugging::DebugFunctionRegistry;
using Zel::Debugging::DebugMarker;
using Zel::Debugging::DebugSystemCore;
using Zel::Debugging::LogType;
using Zel::Debugging::M;
using Zel::PushNotifications::PushNotificationController;

// Stamped by the build (BuildStamp.cpp).
extern const char* const kBuildChangelist;
extern const char* const kBuildMachine;
extern const char* const kBuildTimestamp;

namespace
{
// On the strip's dark scrim, and on the window's white.
constexpr Color kOnlineOnDark{0.5f, 1, 0.5f, 1};
constexpr Color kOfflineOnDark{1, 0.55f, 0.55f, 1};
constexpr Color kOnline{0, 0.6f, 0, 1};
constexpr Color kOffline{0.82f, 0.06f, 0.06f, 1};
constexpr Color kWarningColour{0.72f, 0.53f, 0.04f, 1}; // dark yellow, readable on white
constexpr Color kErrorColour{0.82f, 0.06f, 0.06f, 1};
constexpr float kFullPadding = 8;
constexpr float kRowSpacing = 8;

// Writes the label only when its text changes (a write lays it out again).
void Show(Text& label, const std::string& text, Color colour)
{
    if (label.text() != text)
        label.SetText(text);
    label.SetColor(colour);
}

// A listener that calls the member while its component lives.
template <class Self, class Fn> auto Bind(Self* self, Fn fn)
{
    return [ref = Ref<Self>(self), fn](auto&&... args)
    {
        if (Self* s = ref.get())
            (s->*fn)(std::forward<decltype(args)>(args)...);
    };
}
} // namespace

// ---- LogLine -------------------------------------------------------------------

Color LogLine::ColourFor(LogType type, Color templateColour)
{
    switch (type)
    {
    case LogType::Error:
    case LogType::Exception:
        return kErrorColour;
    case LogType::Warning:
        return kWarningColour;
    default:
        return templateColour;
    }
}

void LogLine::Start()
{
    if (m_Bound)
        return;
    m_Bound = true;
    if (Button* button = m_Parts.button.get())
        button->onClick().AddListener(Bind(this, &LogLine::ToggleFull));
}

void LogLine::ToggleFull()
{
    Text* full = m_Parts.full.get();
    if (!full)
        return;
    const bool show = !full->gameObject()->activeSelf();
    full->gameObject()->SetActive(show);
    if (Text* text = m_Parts.text.get())
        text->gameObject()->SetActive(!show);
    // The row grows to the whole line and its stack while they show.
    if (auto* element = gameObject()->GetComponent<LayoutElement>())
    {
        // The folded height is read once, before the first SetPreferredHeight, because afterwards
        // the element reports the enlarged height. With a folded height of 40 and a full text of
        // 120 the row becomes max(40, 120 + 16) = 136, and the next click brings back 40.
        if (!m_RowHeight)
            m_RowHeight = element->preferredHeight();
        element->SetPreferredHeight(show ? std::max(*m_RowHeight, full->preferredHeight() + 2 * kFullPadding)
                                         : *m_RowHeight);
    }
    if (auto* info = gameObject()->GetComponentInParent<DebugInfo>())
        info->MarkRowsDirty();
}

void LogLine::SetContent(const std::string& log, LogType type, const std::string& trace)
{
    m_Log = log;
    m_Type = type;
    m_Trace = trace;
    if (Text* text = m_Parts.text.get())
    {
        // Taken only on the first call: later the label may already be red or yellow from the line
        // before, and a plain line would inherit that colour.
        if (!m_TemplateColour)
            m_TemplateColour = text->color();
        text->SetText(log);
        text->SetColor(ColourFor(type, *m_TemplateColour));
    }
    if (Text* full = m_Parts.full.get())
        full->SetText(trace.empty() ? log : log + "\n" + trace);
}

// ---- DebugButton ---------------------------------------------------------------

void DebugButton::Start()
{
    if (m_Bound)
        return;
    m_Bound = true;
    if (auto* button = gameObject()->GetComponent<Button>())
        button->onClick().AddListener(Bind(this, &DebugButton::Click));
}

void DebugButton::SetMethod(const DebugFunction& method)
{
    m_Method = method;
    if (transform()->childCount() == 0)
        return;
    GameObject* first = transform()->GetChild(0)->gameObject();
    // The function's own name from now on, not the template's caption.
    if (auto* term = first->GetComponent<Kit::LocalisedText>())
        term->SetEnabled(false);
    if (auto* text = first->GetComponent<Text>())
        text->SetText(method.name);
}

void DebugButton::Click()
{
    if (!m_Method)
        return;
    if (!m_Method->parameters.empty())
    {
        // The values come from the debug menu's popup for the function.
        DebugSystemCore* core = DebugSystemCore::Instance();
        core->ShowSettings();
        if (GameObject* menu = core->settings())
            if (auto* settings = menu->GetComponent<Zel::Debugging::DebugSettings>())
            {
                // Start is called by hand because it hides the function popup while it sets the
                // menu up; run later by the engine, it would close the popup opened on the next
                // line. Its own guard makes the engine's later call do nothing.
                settings->Start();
                settings->ShowFunctionPopup(Zel::Debugging::DebugSettings::FunctionLabel(*m_Method),
                                            *m_Method);
            }
        return;
    }
    try
    {
        m_Method->invoke({});
    }
    catch (const std::exception& e)
    {
        M::LogError(kLogChannel, "Debug function '" + m_Method->name + "' failed: " + e.what());
    }
}

// ---- DebugSwipe ----------------------------------------------------------------

std::optional<float> DebugSwipe::ParseNumber(const std::string& text)
{
    std::string s = text;
    const size_t comma = s.find(',');
    if (comma != std::string::npos)
    {
        // One decimal mark, whichever the language writes.
        if (s.find('.') != std::string::npos || s.find(',', comma + 1) != std::string::npos)
            return std::nullopt;
        s[comma] = '.';
    }
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // std::from_chars takes a minus sign but not a plus, so a leading plus is skipped first.
    if (begin != end && *begin == '+')
        ++begin;
    float value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be used up: "12px" stops at "p" and is refused, as are an empty text and
    // a number too large for a float. from_chars also reads "inf" and "nan", which the finite
    // check turns away.
    if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Common path of the three setters. A text that is no number leaves the old value and sends no
// event; otherwise the value is stored before the event goes out, so a listener that reads it in
// its handler gets the new one.
void DebugSwipe::Store(float& value, const std::string& text, const char* what)
{
    const std::optional<float> parsed = ParseNumber(text);
    if (!parsed)
    {
        M::LogWarning(kLogChannel, "Not a number: '" + text + "'");
        return;
    }
    value = *parsed;
    M::LogWarning(kLogChannel, std::string(what) + Strings::Format("{0}", value));
    Zel::Core::EventManager::Instance().SendEvent(kEvent);
}

// The swipe values are static, shared by every DebugSwipe, and go back to zero on each call, even
// when the fields are already bound; fakeDPI is left as it was.
void DebugSwipe::Start()
{
    horzValue = 0;
    vertValue = 0;
    if (m_Bound)
        return;
    m_Bound = true;
    if (InputField* f = m_Parts.horzInputField)
        f->onEndEdit().AddListener(Bind(this, &DebugSwipe::SetHorzVal));
    if (InputField* f = m_Parts.vertInputField)
        f->onEndEdit().AddListener(Bind(this, &DebugSwipe::SetVertVal));
    if (InputField* f = m_Parts.fakeDPIField)
        f->onEndEdit().AddListener(Bind(this, &DebugSwipe::SetFakeDPI));
}

void DebugSwipe::SetHorzVal(const std::string& text)
{
    Store(horzValue, text, "HORZ SWIPE IS NOW ");
}

void DebugSwipe::SetVertVal(const std::string& text)
{
    Store(vertValue, text, "VERT SWIPE IS NOW ");
}

void DebugSwipe::SetFakeDPI(const std::string& text)
{
    Store(fakeDPI, text, "DPI IS NOW ");
}

// ---- DebugInfo -----------------------------------------------------------------

std::string DebugInfo::FormatDecimals(double value, int decimals)
{
    // The pattern gets one zero per decimal: 2 gives "{0:.00}". Fewer than 1 counts as 1.
    std::string format = "{0:.";
    format.append(static_cast<size_t>(std::max(decimals, 1)), '0');
    format += "}";
    return Strings::Format(format, value);
}

Color DebugInfo::FrameRateColour(float maxDelta)
{
    // The lower bound keeps a zero delta from dividing by zero. The rate is clamped to 25..40 and
    // mapped to 0..1: a slowest frame of 0.03125 s is 32 frames a second, so t = 7/15, about 0.47,
    // a mix slightly nearer red than green.
    const float rate = 1.0f / std::max(maxDelta, std::numeric_limits<float>::min());
    const float t = (std::max(25.0f, std::min(40.0f, rate)) - 25.0f) / (40.0f - 25.0f);
    const Color bad{1, 0, 0, 1};
    const Color good{0, 1, 0, 1};
    return Color(bad.r + (good.r - bad.r) * t, bad.g + (good.g - bad.g) * t, bad.b + (good.b - bad.b) * t, 1);
}

std::vector<std::string> DebugInfo::BuildMetadataLines()
{
    return {std::string("[PERFORCE_CHANGELIST] ") + kBuildChangelist,
            std::string("[BUILD_MACHINE] ") + kBuildMachine,
            std::string("[BUILD_TIMESTAMP] ") + kBuildTimestamp};
}

void DebugInfo::Awake()
{
    s_Instance = this;
    IDebugInfo::SetCurrent(this);
    // At least one row: OnLogMessageReceived removes rows until there are fewer than m_MaxRows, so
    // 0 would make it pop from an empty deque, and a negative setting would turn into a huge
    // unsigned limit.
    m_MaxRows = static_cast<size_t>(std::max<std::int64_t>(1, Settings::GetInt(kMaxRowsSetting, 500)));
}

void DebugInfo::Start()
{
    if (m_Begun)
        return;
    m_Begun = true;
    LogBuildMetadata();
    if (PuzzleSolverView* view = m_Parts.solverView.get())
        view->Init();
    if (Toggle* toggle = m_Parts.solverToggle.get())
    {
        toggle->SetIsOnWithoutNotify(false);
        toggle->onValueChanged().AddListener(Bind(this, &DebugInfo::SolverModeChanged));
    }
    if (GameObject* window = m_Parts.logWindow.get())
        window->SetActive(m_Opened);
    for (Text* label : {m_Parts.puzzleRatingLabel.get(), m_Parts.puzzleStrategyLabel.get()})
        if (label)
            label->gameObject()->SetActive(false);
    FindDebugFunctions();
    // The handler's reference turns null with the overlay, and the id is kept so that OnDestroy
    // can unsubscribe. It stays 0 if the overlay goes before Start.
    m_Subscription = DebugSystemCore::SubscribeLogReceived(
        [ref = Ref<DebugInfo>(this)](const std::string& log, const std::string& stack, LogType type)
        {
            if (DebugInfo* self = ref.get())
                self->OnLogMessageReceived(log, stack, type);
        });
    RefreshStates();
}

// Clears only what still points to this overlay: if a second one has registered in its Awake
// meanwhile, destroying the first must not drop it.
void DebugInfo::OnDestroy()
{
    if (m_Subscription)
        DebugSystemCore::UnsubscribeLogReceived(m_Subscription);
    m_Subscription = 0;
    if (s_Instance == this)
        s_Instance = nullptr;
    if (&IDebugInfo::Get() == this)
        IDebugInfo::SetCurrent(nullptr);
}

void DebugInfo::LogBuildMetadata()
{
    for (const std::string& line : BuildMetadataLines())
        M::Log(kLogChannel, line);
}

// The list is filled even without a parent or an engine; only the buttons are then left out.
void DebugInfo::FindDebugFunctions()
{
    m_DebugFunctions.clear();
    for (const DebugFunction& f : DebugFunctionRegistry::Functions())
        if (f.marker == DebugMarker::Overlay && f.module == "Sudoku")
            m_DebugFunctions.push_back(f);
    GameObject* parent = m_Parts.functionsParent.get();
    if (!parent || !Engine::HasCurrent())
        return;
    for (const DebugFunction& f : m_DebugFunctions)
        if (GameObject* row = Engine::Current().Instantiate(DebugButton::kTemplate, parent))
        {
            row->SetName(f.name);
            if (auto* button = row->GetComponent<DebugButton>())
                button->SetMethod(f);
        }
}

// Gathers frames until they add up to FPS_UPDATE seconds, then publishes and starts a new sample.
// 16 frames of 0.03125 s make 0.5 s, so m_FPS = 16 / 0.5 = 32. The number is the sample's average
// while the colour follows its slowest frame, so a single 0.1 s hitch shows red beside a higher
// number.
void DebugInfo::StepFrameRate(float frameSeconds)
{
    ++m_Count;
    m_Delta += frameSeconds;
    m_MaxDelta = std::max(m_MaxDelta, frameSeconds);
    if (m_Delta < FPS_UPDATE)
        return;
    m_FPS = static_cast<float>(m_Count) / m_Delta;
    if (Text* label = m_Parts.fpsLabel.get())
    {
        label->SetText(FormatDecimals(m_FPS, 2));
        label->SetColor(FrameRateColour(m_MaxDelta));
    }
    m_Delta = 0;
    m_Count = 0;
    m_MaxDelta = 0.0001f;
}

// Runs each frame, hence the Show helper, which skips unchanged text. Without a backend or an
// account system the Elo label keeps its last text, while the two status labels fall back to
// "Offline" and "Not Authenticated".
void DebugInfo::RefreshStates()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    if (Text* elo = m_Parts.userEloRank.get(); elo && backend && backend->AccountSystem())
        Show(*elo, "Elo: " + Strings::Format("{0}", backend->AccountSystem()->PlayerElo()), elo->color());
    if (Text* connection = m_Parts.connectionStatusLabel.get())
    {
        ConnectionManager* manager =
            ConnectionManager::applicationIsQuitting() ? nullptr : ConnectionManager::Instance();
        const bool online = manager && manager->connected();
        Show(*connection, std::string("ConnMan: ") + (online ? "Online" : "Offline"),
             online ? kOnlineOnDark : kOfflineOnDark);
    }
    if (Text* label = m_Parts.backendLabel.get())
    {
        const bool authenticated = backend && backend->IsAuthenticated();
        Show(*label,
             std::string(IServiceProvider::kInitId) + ": " +
                 (authenticated ? "Authenticated" : "Not Authenticated"),
             authenticated ? kOnline : kOffline);
    }
}

void DebugInfo::Update()
{
    StepFrameRate(static_cast<float>(Time::unscaledDeltaTime()));
    RefreshStates();
}

void DebugInfo::SetPuzzleStrategy(std::string_view strategy)
{
    if (Text* label = m_Parts.puzzleStrategyLabel.get())
    {
        label->SetText("s: " + std::string(strategy));
        label->gameObject()->SetActive(true);
    }
}

void DebugInfo::SetPuzzleDifficultyRating(float rating)
{
    if (Text* label = m_Parts.puzzleRatingLabel.get())
    {
        label->SetText("pr: " + FormatDecimals(rating, 1));
        label->gameObject()->SetActive(true);
    }
}

void DebugInfo::ClearPuzzleRating()
{
    if (Text* label = m_Parts.puzzleRatingLabel.get())
        label->gameObject()->SetActive(false);
}

void DebugInfo::ClearPuzzleStrategy()
{
    if (Text* label = m_Parts.puzzleStrategyLabel.get())
        label->gameObject()->SetActive(false);
}

void DebugInfo::ShowSolverView()
{
    IInGameScreen* screen = IInGameScreen::Current();
    PuzzleSolverView::Show(GameController::Instance(), screen ? screen->GetGridView() : nullptr);
    // The tick follows what the view did, not what was asked, and is set without notifying so that
    // SolverModeChanged does not run again.
    if (Toggle* toggle = m_Parts.solverToggle.get())
        toggle->SetIsOnWithoutNotify(PuzzleSolverView::IsOpen());
}

void DebugInfo::HideSolverView()
{
    // The controller calls this when it leaves a game or saves: untick
    // without asking the controller again, and close the view itself.
    if (Toggle* toggle = m_Parts.solverToggle.get())
        toggle->SetIsOnWithoutNotify(false);
    PuzzleSolverView::Hide();
}

bool DebugInfo::SolverViewOpen() const
{
    return PuzzleSolverView::IsOpen();
}

void DebugInfo::ClearNotifications()
{
    if (!s_Instance || PushNotificationController::applicationIsQuitting())
        return;
    if (PushNotificationController* push = PushNotificationController::Instance())
        push->CancelAllLocalNotifications();
}

void DebugInfo::SolverModeChanged(bool on)
{
    // The grid must be seen while the solver steps.
    if (on && m_Opened)
        ToggleDebug();
    GameController::SolverModeChanged(on);
    // The player's tick is only a request: if the view did not follow it, the toggle goes back to
    // the real state, without calling this method again.
    if (Toggle* toggle = m_Parts.solverToggle.get())
        toggle->SetIsOnWithoutNotify(PuzzleSolverView::IsOpen());
}

void DebugInfo::ToggleDebug()
{
    m_Opened = !m_Opened;
    if (GameObject* window = m_Parts.logWindow.get())
        window->SetActive(m_Opened);
}

void DebugInfo::FillNotes()
{
    GameController::AutoFillNotes();
}

void DebugInfo::FinishPuzzle()
{
    if (GameController* controller = GameController::Instance())
        controller->SolveCurrentPuzzle();
}

// Rows are made even while the window is closed, so earlier messages are there when it opens.
// Without a content object or an engine the message gets no row.
void DebugInfo::OnLogMessageReceived(const std::string& log, const std::string& stack, LogType type)
{
    GameObject* content = m_Parts.logContent.get();
    if (!content || !Engine::HasCurrent())
        return;
    // Makes room first: with a limit of 500 and 500 rows, one goes and the new row brings the
    // count back to 500. A row destroyed elsewhere has left a null reference, which is popped all
    // the same, so the loop ends.
    while (m_Rows.size() >= m_MaxRows)
    {
        if (GameObject* oldest = m_Rows.front().get())
            Engine::Current().Destroy(oldest);
        m_Rows.pop_front();
    }
    GameObject* row = Engine::Current().Instantiate(LogLine::kTemplate, content);
    if (!row)
        return;
    row->SetName(LogLine::kTemplate);
    if (auto* line = row->GetComponent<LogLine>())
        line->SetContent(log, type, stack);
    m_Rows.emplace_back(row);
    // Placing waits for LateUpdate, so many messages in one frame cost a single pass over the
    // rows.
    m_RowsDirty = true;
}

// Order matters: placing writes the spans that the view test reads, and once rows were added or
// dropped the old spans no longer match the indices of m_Rows.
void DebugInfo::LateUpdate()
{
    if (m_RowsDirty)
        PlaceRows();
    if (m_Opened)
        ShowRowsInView();
}

void DebugInfo::ShowRowsInView()
{
    GameObject* content = m_Parts.logContent.get();
    auto* contentRect = content ? dynamic_cast<RectTransform*>(content->transform()) : nullptr;
    auto* viewport = contentRect ? dynamic_cast<RectTransform*>(content->transform()->parent()) : nullptr;
    if (!viewport)
        return;
    // The content's anchored y is taken as the depth of the view's top edge. With y = 100 and a
    // viewport 300 high, rows touching 100..400 stay active; a row at 50 with height 40 ends at 90
    // and is switched off.
    const float top = contentRect->anchoredPosition().y;
    const float bottom = top + viewport->rect().height;
    for (size_t i = 0; i < m_Rows.size() && i < m_RowSpans.size(); ++i)
        if (GameObject* row = m_Rows[i].get())
        {
            const auto [rowTop, height] = m_RowSpans[i];
            const bool inView = rowTop + height >= top && rowTop <= bottom;
            if (row->activeSelf() != inView)
                row->SetActive(inView);
        }
}

void DebugInfo::PlaceRows()
{
    m_RowsDirty = false;
    GameObject* content = m_Parts.logContent.get();
    auto* contentRect = content ? dynamic_cast<RectTransform*>(content->transform()) : nullptr;
    if (!contentRect)
        return;
    // Runs downwards from the content's top. Heights 40 and 60 give the spans (0, 40) and (48,
    // 60); y ends at 116, and the content is 116 - 8 = 108 high.
    float y = 0;
    m_RowSpans.clear();
    for (const Ref<GameObject>& ref : m_Rows)
    {
        GameObject* row = ref.get();
        auto* rt = row ? dynamic_cast<RectTransform*>(row->transform()) : nullptr;
        if (!rt)
        {
            // A lost row gets an empty span instead of none, so m_RowSpans[i] keeps belonging to
            // m_Rows[i].
            m_RowSpans.emplace_back(y, 0.0f);
            continue;
        }
        const auto* element = row->GetComponent<LayoutElement>();
        const float height = element ? element->preferredHeight() : rt->rect().height;
        // Stretched across the content's width and hung from its top edge; the y axis points up,
        // so the offset downwards is negative.
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetSizeDelta({0, height});
        rt->SetAnchoredPosition({0, -y});
        m_RowSpans.emplace_back(y, height);
        y += height + kRowSpacing;
    }
    // With no rows y is 0, and the max keeps the height from becoming -8.
    contentRect->SetSizeDelta({contentRect->sizeDelta().x, std::max(0.0f, y - kRowSpacing)});
}

} // namespace Sudoku
