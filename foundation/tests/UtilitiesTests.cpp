/*
 * Checks the small foundation helpers one by one: countdown and stopwatch, text and scene-tree
 * helpers, profile queries, random names and file calls. Each test stands alone on the shared
 * fixture, which lends it the captured log (m_Log) and a temporary directory (m_Temp). Time is
 * moved by hand: engine ticks drive the countdown and a manual clock drives the stopwatch, so
 * expected values can be exact.
 */
#include "foundation/Extensions.h"
#include "foundation/FacebookUtils.h"
#include "foundation/FileSystem.h"
#include "foundation/RandomNameGenerator.h"
#include "foundation/Timers.h"
#include "platform/core/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Random.h"
#include "testing/FoundationFixture.h"

#include <set>

using namespace Zel::Utils;

namespace
{
using Utilities = Platform::Testing::FoundationTest;

struct SUserFacebookData
{
    std::string id, first_name, name, picture;
    int unmarked = 0;
    // Drives the query text: entries come out in this order, joined by commas. An entry with no
    // attributes, such as unmarked, is left out; several attributes follow the name in turn,
    // giving picture.width(128).height(128).
    static std::vector<FBMarkedField> FBFields()
    {
        return {{"id", {FBFieldAttribute("")}},
                {"first_name", {FBFieldAttribute("")}},
                {"name", {FBFieldAttribute("")}},
                {"unmarked", {}},
                {"picture", {FBFieldAttribute(".width(128)"), FBFieldAttribute(".height(128)")}}};
    }
};
// Nothing here calls this by name: ReadFromGraphResult reaches it through overload lookup, so it
// has to stay in the struct's namespace.
void from_json(const Platform::Json& j, SUserFacebookData& d)
{
    d.id = j.value("id", "");
    d.name = j.value("name", "");
    // The address sits two levels down, at picture.data.url. The empty object stands in for a
    // missing "data", so the second lookup still has an object to search.
    if (const Platform::Json* p = Platform::JsonFind(j, "picture"))
        d.picture = p->value("data", Platform::Json::object()).value("url", "");
}
// Has no FBFields at all; the query for such a type has to compile and come out empty.
struct NoMarks
{
    int x = 0;
};
} // namespace

TEST_F(Utilities, CountdownTimer)
{
    Timer t;
    t.Update(1.0f); // never started: nothing changes
    EXPECT_FALSE(t.IsTimerStarted());
    EXPECT_EQ(t.remaining(), 0.0f);

    t.StartTimer(2.0f);
    // A second start is refused: it logs once and the countdown stays at 2, not 5.
    t.StartTimer(5.0f);
    EXPECT_EQ(m_Log.Count("[Timer] - StartTimer -> Timer Already Started"), 1u);
    EXPECT_EQ(t.remaining(), 2.0f);

    Platform::Engine engine;
    for (int i = 0; i < 100; ++i)
    {
        // Update without an argument takes its step from the engine's frame, so the tick has to
        // come first.
        engine.Tick(0.02);
        t.Update();
    }
    EXPECT_FALSE(t.IsTimerElapsed()); // exactly 2 s of frames: not yet below zero
    // Frame 101 brings the rest to about -0.02, and only a value below zero counts as elapsed.
    engine.Tick(0.02);
    t.Update();
    EXPECT_TRUE(t.IsTimerElapsed());
    const float after = t.remaining();
    t.Update(1.0f); // elapsed: the remaining time stays put
    EXPECT_EQ(t.remaining(), after);

    t.ResetTimer();
    EXPECT_FALSE(t.IsTimerElapsed());
    EXPECT_FALSE(t.IsTimerStarted());
    // A negative time is not enough on its own; the timer must also have been started.
    t.SetTime(-1.0f);
    EXPECT_FALSE(t.IsTimerElapsed()); // not started
}

TEST_F(Utilities, StopwatchText)
{
    // Must exist before the watch, which begins running as soon as it is constructed.
    Platform::Clock::ScopedManualClock clock;
    Zel::Debug::Timer watch("Generate");
    EXPECT_TRUE(watch.isRunning());
    clock->Advance(Platform::TimeSpan::FromTicks(12'345'678)); // 1.2345678 s
    watch.Stop();
    EXPECT_TRUE(m_Log.Contains("Generate took: 00:00:01.2345678"));
    clock->AdvanceSeconds(5); // stopped: not counted
    // Starting again adds to the 1.2345678 s already measured. With 25 h and 3 s more the total is
    // 1 day, 1 h and 4.2345678 s, printed as 1.01:00:04.2345678; the day part and the fraction
    // vanish when they are zero.
    watch.Start();
    clock->Advance(
        Platform::TimeSpan::FromTicks(Platform::kTicksPerHour * 25 + 3 * Platform::kTicksPerSecond));
    EXPECT_EQ(watch.Elapsed().ticks,
              12'345'678 + Platform::kTicksPerHour * 25 + 3 * Platform::kTicksPerSecond);
    EXPECT_EQ(Zel::Debug::Timer::Describe("Gen", watch.Elapsed()), "Gen took: 1.01:00:04.2345678");
    EXPECT_EQ(Zel::Debug::Timer::Describe("Gen", Platform::TimeSpan{}), "Gen took: 00:00:00");
    watch.Reset();
    EXPECT_FALSE(watch.isRunning());
    EXPECT_EQ(watch.Elapsed().ticks, 0);
}

TEST_F(Utilities, ExtensionHelpers)
{
    EXPECT_EQ(ArrayUtils::ToString(std::vector<int>{}), "[]");
    EXPECT_EQ(ArrayUtils::ToString(std::vector<int>{1, 2, 3}), "[1,2,3]");
    // 5 lies halfway through 0 to 10, so the result lies halfway through 100 to 200.
    EXPECT_EQ(ExtensionMethods::Remap(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
    EXPECT_EQ(ExtensionMethods::ToHex(Color32{255, 0, 0, 255}), "FF0000FF");
    EXPECT_EQ(ExtensionMethods::ToHex(Platform::Color(1, 0, 0, 1)), "FF0000FF");
    // Channels are clamped before scaling: 2 gives FF and -1 gives 00. Then 0.5 * 255 = 127.5
    // rounds up to 80 hex, and 0.2 * 255 = 51 is 33 hex.
    EXPECT_EQ(ExtensionMethods::ToHex(Platform::Color(2.0f, -1.0f, 0.5f, 0.2f)), "FF008033");
}

TEST_F(Utilities, SceneTreeHelpers)
{
    Platform::Engine engine;
    auto* root = Platform::GameObject::Create("Root");
    auto* a = Platform::GameObject::Create("A", root);
    auto* b = Platform::GameObject::Create("B", root);
    auto* hidden = Platform::GameObject::Create("Hidden", a);
    // An inactive object must still be found by the search below.
    hidden->SetActive(false);
    auto* deep = Platform::GameObject::Create("Deep", b);
    EXPECT_EQ(SceneObjectExtensions::FindObject(root, "Root"), root);
    EXPECT_EQ(SceneObjectExtensions::FindObject(root, "Hidden"), hidden);
    EXPECT_EQ(SceneObjectExtensions::FindObject(root, "Deep"), deep);
    EXPECT_EQ(SceneObjectExtensions::FindObject(root, "Nope"), nullptr);

    // A was created first and is nearer, so the sort has to swap the two to pass.
    a->transform()->SetLocalPosition({0, 0, 1});
    b->transform()->SetLocalPosition({0, 0, 5});
    SceneObjectExtensions::SortChildrenByWorldZ(root);
    EXPECT_EQ(root->GetChild(0), b); // farther (larger z) first
    EXPECT_EQ(root->GetChild(1), a);
}

TEST_F(Utilities, ProfileQueryFields)
{
    EXPECT_EQ(FacebookUtils::GetRequestFieldsFromType<SUserFacebookData>(),
              "id,first_name,name,picture.width(128).height(128)");
    EXPECT_EQ(FacebookUtils::GetRequestFieldsFromType<NoMarks>(), "");
    auto data = FacebookUtils::ReadFromGraphResult<SUserFacebookData>(
        R"({"id":"42","name":"Ada","picture":{"data":{"url":"https://x/p.png"}}})");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->id, "42");
    EXPECT_EQ(data->picture, "https://x/p.png");
    // Malformed text gives an empty result instead of an exception.
    EXPECT_FALSE(FacebookUtils::ReadFromGraphResult<SUserFacebookData>("{broken"));
}

TEST_F(Utilities, RandomNames)
{
    const auto& adjectives = RandomNameGenerator::Adjectives();
    const auto& nouns = RandomNameGenerator::Nouns();
    // A set drops repeats, so this counts distinct words.
    EXPECT_EQ(std::set<std::string_view>(adjectives.begin(), adjectives.end()).size(), 152u);
    EXPECT_EQ(std::set<std::string_view>(nouns.begin(), nouns.end()).size(), 152u);
    EXPECT_EQ(adjectives.front(), "Alert");
    EXPECT_EQ(adjectives.back(), "Yellow");
    EXPECT_EQ(nouns.front(), "Ant");
    EXPECT_EQ(nouns.back(), "Squirrel");

    EXPECT_EQ(RandomNameGenerator::NameFor(false, 0.0, 0.0, 0.0, 0.0), "AlertAnt100");
    // Draws just under 1 pick the last words and 998, so the number here runs from 100 to 998.
    EXPECT_EQ(RandomNameGenerator::NameFor(false, 0.999999, 0.999999, 0.999999, 0.0), "YellowSquirrel998");
    // The added half aims at the middle of a slot, so rounding cannot move the index: 11.5 / 152
    // picks adjective 11 and 51.5 / 152 picks noun 51, counted from 0.
    EXPECT_EQ(RandomNameGenerator::NameFor(true, 11.5 / 152, 51.5 / 152, 0.5, 32.5 / 89), "BraveLion042");

    Platform::Uniform::Seed(5);
    const std::string first = RandomNameGenerator::GetRandomUniqueName(true);
    // Seeding again with the same value must repeat the name, which holds only while every draw
    // comes from Platform::Uniform.
    Platform::Uniform::Seed(5);
    EXPECT_EQ(RandomNameGenerator::GetRandomUniqueName(true), first);
}

TEST_F(Utilities, FileSystemForwarders)
{
    namespace FS = Zel::FileSystem;
    const auto dir = m_Temp.Path() / "logs";
    EXPECT_FALSE(FS::Directory::Exists(dir));
    // Neither "logs" nor "sub" exists yet, so the missing parent has to be created too.
    EXPECT_TRUE(FS::Directory::CreateDirectory(dir / "sub"));
    EXPECT_TRUE(FS::File::WriteAllText(dir / "a.txt", "one"));
    EXPECT_TRUE(FS::File::AppendAllText(dir / "a.txt", "+two"));
    EXPECT_EQ(FS::File::ReadAllText(dir / "a.txt"), "one+two");
    EXPECT_TRUE(FS::File::Copy(dir / "a.txt", dir / "b.txt"));
    EXPECT_TRUE(FS::File::Move(dir / "b.txt", dir / "c.txt"));
    // The moved b.txt is gone, and "sub" is not listed among the files.
    EXPECT_EQ(FS::Directory::GetFiles(dir), (std::vector<FS::Path>{dir / "a.txt", dir / "c.txt"}));
    EXPECT_EQ(FS::Directory::GetDirectories(dir), std::vector<FS::Path>{dir / "sub"});
    EXPECT_TRUE(FS::File::Delete(dir / "c.txt"));
    EXPECT_FALSE(FS::File::Exists(dir / "c.txt"));
    // Holds a zero and a 255 to show that bytes pass through without ending early or being
    // converted as text.
    const Platform::Bytes bytes{0, 1, 255};
    EXPECT_TRUE(FS::File::WriteAllBytes(dir / "b.bin", bytes));
    EXPECT_EQ(FS::File::ReadAllBytes(dir / "b.bin"), bytes);
}
