#pragma once
// The debug overlay over the game: a thin strip at the top of the screen
// with the frame rate (red at 25 frames a second or fewer, green at 40 or
// more), the connectivity, the puzzle's rating and the strategy of the last
// hint, and a "Debug" button that opens the overlay's window: the player's
// ELO and the backend login, the solver-view switch, fill notes, finish the
// puzzle, one button per overlay function, and the log's rows. Built only
// with the setting "debug.tools" on; the overlay registers itself as the
// game's IDebugInfo while it lives.
//
// Object paths: "DebugInfo/Strip/FPS", ".../Connection", ".../Rating",
// ".../Strategy", ".../Debug" (the button); "DebugInfo/Window" with
// "Elo", "Backend", "Controls/Solver", "Controls/FillNotes",
// "Controls/FinishPuzzle", "Functions/<name>", "Log/Viewport/Content";
// "DebugInfo/PuzzleSolverView".

#include "diagnostics/DebugFunctions.h"
#include "diagnostics/LogHandler.h"
#include "game/IDebugInfo.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
class Button;
class InputField;
class Text;
class Toggle;
} // namespace Platform

namespace Sudoku
{

class PuzzleSolverView;

// One row of the overlay's log: the line, and under it (a tap shows it) the
// line with its stack.
class LogLine : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "LogLine";
    struct Parts
    {
        Platform::Ref<Platform::Button> button;
        Platform::Ref<Platform::Text> full;
        Platform::Ref<Platform::Text> text;
    };
    void SetParts(Parts parts) { m_Parts = std::move(parts); }

    void Start() override;
    // Stores the line, shows it (red for errors and exceptions, yellow for
    // warnings) and appends a non-empty trace to the full label.
    void SetContent(const std::string& log, Zel::Debugging::LogType type, const std::string& trace);
    void ToggleFull();

    // The short label's colour for a level: the template's own for Log
    // and Assert.
    static Platform::Color ColourFor(Zel::Debugging::LogType type, Platform::Color templateColour);

    const std::string& log() const { return m_Log; }
    const std::string& trace() const { return m_Trace; }
    Zel::Debugging::LogType type() const { return m_Type; }
    const Parts& parts() const { return m_Parts; }

  private:
    std::string m_Log;
    std::string m_Trace;
    Zel::Debugging::LogType m_Type = Zel::Debugging::LogType::Log;
    Parts m_Parts;
    std::optional<Platform::Color> m_TemplateColour;
    std::optional<float> m_RowHeight;
    bool m_Bound = false;
};

// A button that calls one overlay function. A function without parameters
// runs at once; one with parameters opens the debug menu's popup for them.
class DebugButton : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "DebugButton";
    static constexpr const char* kLogChannel = "DebugInfo";

    void Start() override;
    // Stores the function and puts its name in the label of the first child.
    void SetMethod(const Zel::Debugging::DebugFunction& method);
    void Click();
    const std::optional<Zel::Debugging::DebugFunction>& method() const { return m_Method; }

  private:
    std::optional<Zel::Debugging::DebugFunction> m_Method;
    bool m_Bound = false;
};

// Swipe test values typed by hand; nothing reads them.
class DebugSwipe : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "DebugSwipe";
    static constexpr const char* kLogChannel = "DebugSwipe";
    static constexpr const char* kEvent = "DEBUG_SWIPE_VAL";

    static inline float horzValue = 0;
    static inline float vertValue = 0;
    static inline float fakeDPI = 0;

    struct Parts
    {
        Platform::InputField* horzInputField = nullptr;
        Platform::InputField* vertInputField = nullptr;
        Platform::InputField* fakeDPIField = nullptr;
    };
    void SetParts(Parts parts) { m_Parts = parts; }

    void Start() override;
    void SetHorzVal(const std::string& text);
    void SetVertVal(const std::string& text);
    void SetFakeDPI(const std::string& text);

    // The number a typed text stands for: digits with at most one decimal
    // mark ("." or ","), an optional sign and exponent; else none.
    static std::optional<float> ParseNumber(const std::string& text);

  private:
    static void Store(float& value, const std::string& text, const char* what);
    Parts m_Parts;
    bool m_Bound = false;
};

class DebugInfo : public Platform::Component, public IDebugInfo
{
  public:
    static constexpr const char* kTemplate = "DebugInfo";
    static constexpr const char* kLogChannel = "DebugInfo";
    static constexpr float FPS_UPDATE = 0.5f;
    // Rows kept in the log (the oldest go).
    static constexpr const char* kMaxRowsSetting = "debug.logWindow.maxEntries";

    struct Parts
    {
        Platform::Ref<Platform::Text> fpsLabel;
        Platform::Ref<Platform::Text> puzzleRatingLabel;
        Platform::Ref<Platform::Text> puzzleStrategyLabel;
        Platform::Ref<Platform::Text> connectionStatusLabel;
        Platform::Ref<Platform::Text> userEloRank;
        Platform::Ref<Platform::Text> backendLabel;
        Platform::Ref<Platform::GameObject> logWindow;
        Platform::Ref<Platform::GameObject> logContent;
        Platform::Ref<Platform::GameObject> functionsParent;
        Platform::Ref<Platform::Toggle> solverToggle;
        Platform::Ref<PuzzleSolverView> solverView;
    };
    void SetParts(Parts parts) { m_Parts = std::move(parts); }

    // The live overlay, or nullptr.
    static DebugInfo* Instance() { return s_Instance; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- IDebugInfo ----
    void SetPuzzleStrategy(std::string_view strategy) override;
    void SetPuzzleDifficultyRating(float rating) override;
    void ClearPuzzleStrategy() override;
    void ShowSolverView() override;
    void HideSolverView() override;
    bool SolverViewOpen() const override;

    void ClearPuzzleRating();
    static void ClearNotifications();

    // Control handlers.
    void SolverModeChanged(bool on);
    void ToggleDebug();
    void FillNotes();
    void FinishPuzzle();

    // A row changed its height: the rows are placed again at the frame's end.
    void MarkRowsDirty() { m_RowsDirty = true; }
    void LateUpdate() override;

    // One log line: a row at the end of the log.
    void OnLogMessageReceived(const std::string& log, const std::string& stack, Zel::Debugging::LogType type);
    // The frame-rate sample with one more frame of the given length.
    void StepFrameRate(float frameSeconds);

    // "{0:.00}"-style text: the value rounded half away from zero to the
    // given decimals, without a leading zero below 1 (".40").
    static std::string FormatDecimals(double value, int decimals);
    // The frame-rate colour for the slowest frame of a sample.
    static Platform::Color FrameRateColour(float maxDelta);
    // The three build lines ("[PERFORCE_CHANGELIST] ...", "[BUILD_MACHINE]
    // ...", "[BUILD_TIMESTAMP] ...").
    static std::vector<std::string> BuildMetadataLines();

    bool opened() const { return m_Opened; }
    float fps() const { return m_FPS; }
    size_t rowCount() const { return m_Rows.size(); }
    const Parts& parts() const { return m_Parts; }

  private:
    void LogBuildMetadata();
    void FindDebugFunctions();
    void RefreshStates();
    // Stacks the rows under each other (fixed heights: no layout pass over
    // hundreds of rows every frame).
    void PlaceRows();
    // Only the rows in the log's view stay active (the toolkit walks every
    // active row each frame).
    void ShowRowsInView();

    static inline DebugInfo* s_Instance = nullptr;

    Parts m_Parts;
    float m_Delta = 0;
    float m_FPS = 60;
    int m_Count = 0;
    float m_MaxDelta = 0.0001f;
    Platform::Color m_FPSAlrightColour{0, 1, 0, 1};
    Platform::Color m_FPSBadColour{1, 0, 0, 1};
    float m_FPSAlright = 40;
    float m_FPSBad = 25;
    std::vector<Zel::Debugging::DebugFunction> m_DebugFunctions;
    std::deque<Platform::Ref<Platform::GameObject>> m_Rows;
    std::vector<std::pair<float, float>> m_RowSpans; // top, height of each row
    size_t m_MaxRows = 500;
    int m_Subscription = 0;
    bool m_Opened = false;
    bool m_Begun = false;
    bool m_RowsDirty = false;
};

} // namespace Sudoku

namespace Platform
{
class Engine;
}

namespace Sudoku::Diagnostics
{
// Registers "DebugInfo", "LogLine", "DebugButton", "DebugSwipe" and
// "PuzzleSolverView" and the overlay's functions.
void RegisterOverlayTemplates(Platform::Engine& engine);
// The overlay over every scene (the debug tools' start).
Platform::GameObject* CreateDebugOverlay();
} // namespace Sudoku::Diagnostics
