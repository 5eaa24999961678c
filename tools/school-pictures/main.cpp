// school-pictures: the grid pictures of the Sudoku school, drawn by the
// game's own grid view.
//
//   school-pictures generate FIXTURES   finds, in the puzzle database, a
//       position for each of the fifteen strategies where the solver, with
//       that strategy alone, finds a step (walking each puzzle with every
//       strategy and testing each missing strategy alone at every position);
//       writes the fixtures (puzzle, digits, candidates) as JSON.
//   school-pictures render FIXTURES DIR draws each fixture with the grid
//       view, the step marked as the in-game help marks it, into
//       DIR/<Name>.png.
//
// The school's pictures: tools/school-pictures/README.md.

#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "game/GridHelpers.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "platform/core/Engine.h"
#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "platform/services/Image.h"
#include "platform/services/Json.h"
#include "platform/services/Resources.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/GridData.h"
#include "sudoku/PuzzleDatabase.h"
#include "sudoku/PuzzleGenerator.h"
#include "sudoku/libsud/PuzzleSolver.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

using namespace Sudoku;
using libsud::PuzzleSolver;
using Platform::Json;

namespace
{
// Indexed by the solver's strategy number, so the order must match the solver's: Generate tests
// number s and stores kNames[s] beside it, and Render uses that name as the picture's file name.
constexpr const char* kNames[15] = {"HiddenSingles",
                                    "NakedSingles",
                                    "NakedPairs",
                                    "NakedTriples",
                                    "HiddenPairs",
                                    "HiddenTriples",
                                    "NakedQuads",
                                    "HiddenQuads",
                                    "PointingPairsTriples",
                                    "BlockLineReduction",
                                    "XWing",
                                    "SimpleColouring",
                                    "YWing",
                                    "Swordfish",
                                    "XYZWing"};

// The step the strategy alone finds in the position, or none.
PuzzleSolver::ResultPtr StepOf(const libsud::Puzzle& position, int strategy)
{
    // SolveStep gets its own copy, so the caller's position can be tested for one strategy after
    // another.
    libsud::Puzzle p = position;
    PuzzleSolver::Options o;
    libsud::Puzzle::StrategyMask mask;
    // The mask holds just this one id, so no easier strategy can answer first.
    mask.SetId(strategy, true);
    o.strategyMask = mask;
    // Only the description of the step is wanted here. Generate's walk leaves this option at its
    // default, because there p has to move on from step to step.
    o.modify = false;
    PuzzleSolver::ResultList results;
    libsud::Puzzle::Rating rating;
    // A non-zero return counts as no step. The list is checked for being empty before front() is
    // read, and a result credited to another strategy is refused.
    if (PuzzleSolver::SolveStep(p, rating, &results, &o) != 0 || results.empty() || !results.front() ||
        results.front()->strategy != strategy)
        return nullptr;
    return results.front();
}

// Returns 0 on success, 1 when a strategy has no position, and 2 when the database or the output
// file fails. Nothing is written unless all fifteen were found.
int Generate(const std::filesystem::path& out)
{
    auto db = Platform::Resources::LoadBytes("puzzle_db");
    auto header = db ? PuzzleDatabase::ReadHeader(*db) : std::nullopt;
    if (!header)
    {
        std::cerr << "school-pictures: no puzzle database\n";
        return 2;
    }
    // Slot s stays empty until strategy s has its fixture. missing counts the empty slots and ends
    // both outer loops early when it reaches 0.
    std::array<std::optional<Json>, 15> found;
    int missing = 15;
    for (int category = 0; category < 5 && missing > 0; ++category)
        for (std::uint64_t index = 0; index < 20000 && missing > 0; ++index)
        {
            // A failed read is taken as the end of the category, and the search goes on with the
            // next one.
            auto record = PuzzleDatabase::ReadRecord(*db, *header, category, index);
            if (!record)
                break;
            Data::Puzzle puzzle;
            puzzle.SetData(Data::Puzzle::Bytes(record->begin(), record->end()));
            GridData grid(puzzle);
            libsud::Puzzle p = GridData::ToLibSudPuzzle(grid);
            // The candidates are filled in before the walk, since each position's masks are saved
            // with the fixture and handed to the solver again by Render.
            PuzzleSolver::FillPuzzleMask(p);
            PuzzleSolver::Options o;
            o.strategyMask = PuzzleGenerator::GeneratorStrategyMask();
            libsud::Puzzle::Rating rating;
            // The cap ends the walk even if the solver keeps reporting steps.
            for (int step = 0; step < 400; ++step)
            {
                // Taken before SolveStep changes p: the fixture must show the position in which
                // the step can still be made, not the one after it.
                const libsud::Puzzle before = p;
                PuzzleSolver::ResultList results;
                if (PuzzleSolver::SolveStep(p, rating, &results, &o) != 0 || results.empty() ||
                    !results.front())
                    break;
                // Kept: the first position of each strategy's step, found by
                // that strategy alone (the one the full solver takes next
                // first, else any other still missing).
                const int next = results.front()->strategy;
                for (int s = 0; s < 15; ++s)
                {
                    // The filled slot is tested first, so the solver isn't run again for
                    // strategies already found.
                    if (found[static_cast<size_t>(s)] || !StepOf(before, s))
                        continue;
                    // In a puzzle's first two positions only the step the full solver takes is
                    // accepted. With next = 0, strategy 1 is passed over at step 0 but may be
                    // taken at step 2.
                    if (s != next && step < 2)
                        continue;
                    Json f;
                    f["name"] = kNames[s];
                    f["strategy"] = s;
                    f["puzzle"] = Json::array();
                    // Bytes are written as signed numbers, so 255 becomes -1. Render's cast to
                    // uint8_t turns -1 back into 255.
                    for (std::uint8_t b : *puzzle.data())
                        f["puzzle"].push_back(static_cast<int>(static_cast<std::int8_t>(b)));
                    f["digits"] = Json::array();
                    f["candidates"] = Json::array();
                    for (int i = 0; i < 81; ++i)
                    {
                        f["digits"].push_back(before.data[static_cast<size_t>(i)]);
                        f["candidates"].push_back(before.mask[static_cast<size_t>(i)]);
                    }
                    found[static_cast<size_t>(s)] = f;
                    --missing;
                }
            }
        }
    Json doc;
    doc["pictures"] = Json::array();
    // Fixtures are written in strategy order, whatever order they were found in.
    for (int s = 0; s < 15; ++s)
    {
        if (!found[static_cast<size_t>(s)])
        {
            std::cerr << "school-pictures: no position found for " << kNames[s] << "\n";
            return 1;
        }
        doc["pictures"].push_back(*found[static_cast<size_t>(s)]);
    }
    std::string text = doc.dump(1) + "\n";
    if (!Platform::Files::WriteBytes(out, Platform::Bytes(text.begin(), text.end())))
        return 2;
    std::cout << "school-pictures: wrote " << out << "\n";
    return 0;
}

// Set by BuildScene and used by Render for every fixture, so the scene has to be built before the
// drawing loop starts.
GridView* s_View = nullptr;

// Runs as the scene's callback during Render. The event manager and the player profile are in
// place before the grid view is created and initialised.
void BuildScene()
{
    Platform::GameObject* cam = Platform::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Platform::Camera>()->SetBackgroundColor(Theme::Palette::Background);
    Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
    GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
    Platform::GameObject* canvas = Platform::CreateCanvas("MainCanvas");
    Platform::GameObject* g = Platform::Engine::Current().Instantiate(GridTemplates::kGridTemplate, canvas);
    // This size and centring are what Crop cuts out, so the two must change together.
    Kit::Node(g).Place(Kit::Place::Centre, {1000, 1000});
    s_View = g->GetComponent<GridView>();
    s_View->Init();
}

// The grid's square on the 540 x 960 frame (1000 reference pixels centred).
Platform::Bitmap Crop(const Platform::Bitmap& frame)
{
    constexpr int kSide = 500;
    // On a 540 x 960 frame the corner is x0 = 20, y0 = 230. The frame must be at least 500 pixels
    // each way, or the offsets turn negative.
    const int x0 = (frame.width - kSide) / 2, y0 = (frame.height - kSide) / 2;
    Platform::Bitmap out;
    out.width = kSide;
    out.height = kSide;
    out.rgba.resize(static_cast<size_t>(kSide) * kSide * 4);
    // x counts bytes, not pixels: four per pixel, 2000 to a row.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide * 4; ++x)
            out.rgba[static_cast<size_t>(y * kSide * 4 + x)] =
                frame.rgba[static_cast<size_t>((y0 + y) * frame.width * 4 + x0 * 4 + x)];
    return out;
}

// Returns 1 when a fixture's strategy finds no step and 2 for other failures. It stops at the
// first failure, leaving the pictures already written.
int Render(const std::filesystem::path& fixtures, const std::filesystem::path& dir)
{
    auto text = Platform::Files::ReadText(fixtures);
    if (!text)
    {
        std::cerr << "school-pictures: cannot read " << fixtures << "\n";
        return 2;
    }
    // Parsing with exceptions off gives a non-object for broken JSON, so bad syntax and a missing
    // list end in the same message.
    Json doc = Json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc["pictures"].is_array())
    {
        std::cerr << "school-pictures: " << fixtures << " has no pictures\n";
        return 2;
    }
    Platform::AppHarness app;
    // The templates are registered along with the scene because BuildScene instantiates the grid
    // template.
    if (!app.ok() || !app.Boot(
                         [](Platform::Engine& e)
                         {
                             Kit::RegisterKitTemplates(e);
                             GridTemplates::Register(e);
                             e.RegisterScene(0, "Pictures", [](Platform::Scene&) { BuildScene(); });
                         }))
    {
        std::cerr << "school-pictures: " << app.error() << "\n";
        return 2;
    }
    app.Step(2);
    Platform::Files::MakeFolders(dir);
    for (const Json& f : doc["pictures"])
    {
        const std::string name = f.value("name", std::string());
        const int strategy = f.value("strategy", -1);
        Data::Puzzle puzzle;
        Data::Puzzle::Bytes bytes;
        for (const Json& b : f["puzzle"])
            bytes.push_back(static_cast<std::uint8_t>(b.get<int>()));
        puzzle.SetData(bytes);
        auto grid = std::make_shared<GridData>(puzzle);
        libsud::Puzzle position;
        // The solver's position and the view's grid are filled from the same numbers, so the marks
        // fit the digits and notes drawn under them.
        for (int i = 0; i < 81; ++i)
        {
            const int digit = f["digits"][static_cast<size_t>(i)].get<int>();
            const int candidates = f["candidates"][static_cast<size_t>(i)].get<int>();
            position.data[static_cast<size_t>(i)] = static_cast<std::uint8_t>(digit);
            position.mask[static_cast<size_t>(i)] = static_cast<std::uint16_t>(candidates);
            CellData& cell = (*grid)[i];
            // Cells that aren't dynamic keep the number the puzzle data gave them.
            if (cell.dynamic())
                cell.SetNumber(digit);
            // Only empty cells show notes; a filled cell gets 0 whatever its stored mask holds.
            cell.SetNotes(digit == 0 ? static_cast<std::uint32_t>(candidates) : 0);
        }
        // The fixture stores no step, so it is found again here in the same way as in Generate.
        auto step = StepOf(position, strategy);
        if (!step)
        {
            std::cerr << "school-pictures: " << name << ": the strategy finds no step\n";
            return 1;
        }
        // One view draws every fixture, so the last one's outlines are removed before the new grid
        // goes in.
        s_View->ClearHintOutlines();
        s_View->ForceOverrideGridData(grid);
        if (auto* rt = s_View->rectTransform())
            s_View->LayoutGrid(rt->rect().width, rt->rect().height);
        // The new grid gets two frames before the step is marked on it, and the marks get sixty
        // before the capture.
        app.Step(2);
        GridHelpers::VisualiseResult(*s_View, *step, true, true, true);
        app.Step(60);
        auto frame = app.Capture();
        // A failed capture and a failed encoding both leave png empty and share the error below.
        auto png = frame ? Platform::Images::EncodePng(Crop(*frame)) : std::nullopt;
        if (!png || !Platform::Files::WriteBytes(dir / (name + ".png"), *png))
        {
            std::cerr << "school-pictures: cannot write " << name << "\n";
            return 2;
        }
    }
    std::cout << "school-pictures: drew " << doc["pictures"].size() << " pictures into " << dir << "\n";
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // A missing mode becomes an empty string, which matches neither branch and so prints the
    // usage, as does a wrong number of arguments.
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "generate" && argc == 3)
        return Generate(argv[2]);
    if (mode == "render" && argc == 4)
        return Render(argv[2], argv[3]);
    std::cerr << "usage: school-pictures generate FIXTURES | render FIXTURES DIR\n";
    return 2;
}
