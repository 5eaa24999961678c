/*
 * Drives the analytics system from event creation to delivery and checks what its handlers record,
 * forward or write. Recording handlers append to one journal shared through the fixture, so its
 * line order shows the order in which the system called them, while the captured log shows events
 * that were refused or had no function. The later tests swap in the Facebook handler, working
 * against an emulated network client, and the editor handler, writing to a file under a manual
 * clock. Init has to come before LogEvent in each of them, since a system without handlers drops
 * what it is given.
 */
#include "foundation/Analytics.h"

#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "testing/EngineFixture.h"

using namespace Zel::Analytics;
namespace Social = Platform::Social;

namespace
{

// Records what reaches it, by exact event type.
class RecordingHandler : public AnalyticsHandlerBase
{
  public:
    // The base class is initialised before the members, so "Test." + name still reads the full
    // text; the move into m_Name empties the parameter afterwards. The journal is borrowed and has
    // to outlive the handler.
    explicit RecordingHandler(std::string name, std::vector<std::string>* journal)
        : AnalyticsHandlerBase("Test." + name), m_Name(std::move(name)), m_Journal(journal)
    {
    }
    // Writes "first init v" or "second init null", which tells whether options arrived. Options
    // that are given must hold the key "k", as there is no fallback for a missing one.
    void Initialize(const HandlerOptions* options) override
    {
        m_Journal->push_back(m_Name + " init " + (options ? options->at("k") : "null"));
        // Registers for exactly AnalyticsEvent, so other event types leave no line. The function
        // captures this and must not be called after the handler is gone.
        AddCustomEventHandler(typeid(AnalyticsEvent), [this](const std::any&, const AnalyticsEvent& e)
                              { m_Journal->push_back(m_Name + " " + e.Name); });
    }
    void ConsentGiven() override { m_Journal->push_back(m_Name + " consent"); }
    void ConsentDenied() override { m_Journal->push_back(m_Name + " denied"); }
    void Destroy() override
    {
        m_Journal->push_back(m_Name + " destroy");
        // The override only adds a journal line; the base part still has to run.
        AnalyticsHandlerBase::Destroy();
    }

  private:
    std::string m_Name;
    // Borrowed from the fixture. Both handlers write to the same vector, which is what makes their
    // relative order visible.
    std::vector<std::string>* m_Journal;
};

class AnalyticsTest : public Platform::Testing::EngineTest<AnalyticsSystem>
{
  protected:
    // The current social client is state outside the fixture, so it is reset here as well as in
    // TearDown; otherwise a client left by one test could show up in the next.
    void SetUp() override
    {
        EngineTest::SetUp();
        Social::SetCurrent(nullptr);
    }
    void TearDown() override
    {
        // Reset before the engine fixture goes down, in the reverse order of SetUp.
        Social::SetCurrent(nullptr);
        EngineTest::TearDown();
    }

    // One handler gets options and the other none, so Initialize is seen with both a pointer and
    // null. The journal already holds the two init lines on return; tests interested in later
    // calls clear it first.
    std::shared_ptr<AnalyticsSystem> SystemWithTwoHandlers()
    {
        auto system = AnalyticsSystem::Create();
        system->Init({{std::make_shared<RecordingHandler>("first", &m_Journal), HandlerOptions{{"k", "v"}}},
                      {std::make_shared<RecordingHandler>("second", &m_Journal), std::nullopt}});
        return system;
    }

    std::vector<std::string> m_Journal;
};

// Sample purchase whose values reappear in the Facebook test: Quantity 2 becomes "fb_num_items=2"
// and ProductId becomes "fb_content_id=dice_pack".
AnalyticsPurchaseEvent Purchase()
{
    AnalyticsPurchaseEvent p;
    p.Quantity = 2;
    p.Price = 1.99f;
    p.ProductId = "dice_pack";
    p.TransactionId = "T-1";
    p.Currency = "EUR";
    p.Store = "PlayStore";
    return p;
}

} // namespace

TEST_F(AnalyticsTest, TextFormListsParametersInOrderWithTheirValues)
{
    EXPECT_EQ(AnalyticsEvent("Test").AddParameter("a", 1).AddParameter("b", "x").ToString(),
              "'Test', parameters: 'a: 1, b: x'");
    EXPECT_EQ(AnalyticsEvent("Test").ToString(), "'Test', parameters: ''");
    // One value of each kind: booleans are written with a capital, 12345678901 does not fit in 32
    // bits and must come out whole, and a third is cut to seven digits, 0.3333333.
    AnalyticsEvent e("GameCompleted");
    e.AddParameter("AutoNotes", true)
        .AddParameter("SecondChance", false)
        .AddParameter("Score", std::int64_t{12345678901})
        .AddParameter("Time", 83.25f)
        .AddParameter("Third", 1.0f / 3);
    EXPECT_EQ(e.ToString(), "'GameCompleted', parameters: 'AutoNotes: True, SecondChance: False, Score: "
                            "12345678901, Time: 83.25, "
                            "Third: 0.3333333'");
    // The text form of a purchase names the product alone, without price or quantity.
    EXPECT_EQ(Purchase().ToString(), "'PurchaseEvent', product id: 'dice_pack'");

    e.AddParameter("Time", 1.0f);
    // Dereferencing relies on the parameter being found, and std::get<float> throws if another
    // type was stored.
    EXPECT_EQ(std::get<float>(*e.FindParameter("Time")), 83.25f) << "a repeated name keeps the first value";
    EXPECT_TRUE(m_Log.Contains("already has a parameter 'Time'"));
}

// A second Create is reported but not refused: it logs the error and still takes over as the
// instance. Both systems are held in locals, so the final comparison is between two live objects.
TEST_F(AnalyticsTest, CreateTwiceLogsOneErrorAndTheSecondSystemIsTheInstance)
{
    EXPECT_EQ(AnalyticsSystem::Instance(), nullptr);
    auto first = AnalyticsSystem::Create();
    EXPECT_FALSE(m_Log.Contains("Another instance is active!"));
    auto second = AnalyticsSystem::Create();
    EXPECT_EQ(m_Log.Count("[AnalyticsSystem] Another instance is active!"), 1u);
    EXPECT_EQ(AnalyticsSystem::Instance(), second);
    EXPECT_NE(first, second);
}

TEST_F(AnalyticsTest, EventsReachEveryHandlerOnceInOrder)
{
    auto system = SystemWithTwoHandlers();
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"first init v", "second init null"}));
    m_Journal.clear();
    system->LogEvent(AnalyticsEvent("MenuOpened").AddParameter("Menu", "Settings"));
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"first MenuOpened", "second MenuOpened"}));
    EXPECT_TRUE(
        m_Log.Contains("[Analytics] Logging analytics event: 'MenuOpened', parameters: 'Menu: Settings'"));

    // Dispatch is by exact type: a purchase finds no function for its type.
    m_Journal.clear();
    system->LogEvent(Purchase());
    EXPECT_TRUE(m_Journal.empty());
    // Two warnings for one purchase, because each handler looks up the type for itself.
    EXPECT_EQ(m_Log.Count("no event handler specified for type: Zel.Analytics.AnalyticsPurchaseEvent"), 2u);

    system->ConsentDenied();
    EXPECT_FALSE(system->consentGiven());
    system->Clear();
    // Calls are grouped by operation, not by handler: both hear the denial before Clear destroys
    // either.
    EXPECT_EQ(m_Journal,
              (std::vector<std::string>{"first denied", "second denied", "first destroy", "second destroy"}));
    m_Journal.clear();
    // A cleared system may still be called; it drops the event with a warning, just like one that
    // never had handlers.
    system->LogEvent(AnalyticsEvent("After"));
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_TRUE(m_Log.Contains("Tried to log event but no analytics handlers initialized!"));
}

TEST_F(AnalyticsTest, WithoutHandlersOrAfterDisableNothingIsSent)
{
    auto bare = AnalyticsSystem::Create();
    bare->ConsentGiven();
    EXPECT_TRUE(bare->consentGiven()) << "without handlers only the flag is set";
    bare->LogEvent(AnalyticsEvent("Early"));
    EXPECT_TRUE(m_Log.Contains("[Analytics] Tried to log event but no analytics handlers initialized!"));

    auto system = SystemWithTwoHandlers();
    m_Journal.clear();
    system->ConsentDenied();
    system->Disable();
    // Disable stops events but not consent changes: the journal below still gains "first consent"
    // and "second consent", while giving consent does not lift the disabled state.
    system->ConsentGiven();
    system->LogEvent(AnalyticsEvent("GameStart"));
    system->LogEvent(AnalyticsEvent("GameStart"));
    EXPECT_EQ(m_Journal,
              (std::vector<std::string>{"first denied", "second denied", "first consent", "second consent"}));
    // Two equal events give two messages; repeats are not merged.
    EXPECT_EQ(m_Log.Count("[Analytics] Tried to log event 'GameStart', but analytics are disabled (GDPR)"),
              2u);
    EXPECT_TRUE(system->disabled());
}

TEST_F(AnalyticsTest, FacebookHandlerInitialisesTheNetworkAndForwardsEventsAndPurchases)
{
    Social::EmulatedClient* client = Social::Emulation();
    auto system = AnalyticsSystem::Create();
    auto handler = std::make_shared<FacebookAnalyticsHandler>();
    system->Init({{handler, std::nullopt}});
    EXPECT_TRUE(m_Log.Contains("[AnalyticsSystem.FacebookAnalyticsHandler] FB analytics initializing..."));

    // Before the network has finished initialising, events are only logged.
    system->LogEvent(AnalyticsEvent("Early"));
    EXPECT_TRUE(m_Log.Contains("[AnalyticsSystem.FacebookEventHandlers] Logging FB event: Early"));
    // Initialisation completes during a frame, not inside Init. The call list then shows
    // activation after "Initialised", followed by the two collection flags being switched on.
    Frame();
    EXPECT_EQ(client->calls(), (std::vector<std::string>{"Init", "Initialised", "ActivateApp", "AutoLog True",
                                                         "AdvertiserId True"}));
    // "Early" is not queued: it stays lost even now that the network is ready.
    EXPECT_TRUE(client->appEvents().empty());

    // A float named valueToSum is passed as the event's sum and also stays among the parameters,
    // hence two parameters below. The text "lots" in the next event leaves the sum unset.
    system->LogEvent(
        AnalyticsEvent("LevelReached").AddParameter("Level", "7").AddParameter("valueToSum", 2.5f));
    system->LogEvent(AnalyticsEvent("GameStart").AddParameter("valueToSum", "lots"));
    ASSERT_EQ(client->appEvents().size(), 2u);
    const auto& level = client->appEvents()[0];
    EXPECT_EQ(level.name, "LevelReached");
    EXPECT_EQ(level.valueToSum, 2.5f);
    ASSERT_EQ(level.parameters.size(), 2u) << "the whole parameter map goes along";
    EXPECT_EQ(level.parameters[0].first, "Level");
    EXPECT_EQ(std::get<std::string>(level.parameters[0].second), "7");
    EXPECT_FALSE(client->appEvents()[1].valueToSum) << "a text value is not summed";

    system->LogEvent(Purchase());
    EXPECT_TRUE(m_Log.Contains("Logging FB purchase: 1.99, EUR, dice_pack"));
    ASSERT_EQ(client->purchases().size(), 1u);
    const auto& p = client->purchases()[0];
    EXPECT_EQ(p.amount, 1.99f);
    EXPECT_EQ(p.currency, "EUR");
    // The values have mixed types, so each pair is flattened to "key=value"; one comparison then
    // covers names, values and order.
    std::vector<std::string> text;
    for (auto& [k, v] : p.parameters)
        text.push_back(k + "=" + Social::ToText(v));
    EXPECT_EQ(text, (std::vector<std::string>{"Store=PlayStore", "TransactionID=T-1", "fb_num_items=2",
                                              "fb_content_id=dice_pack"}));

    // Start-up had switched both flags on, so finding them off shows that the denial reached the
    // client.
    system->ConsentDenied();
    EXPECT_FALSE(client->AutoLogAppEventsEnabled());
    EXPECT_FALSE(client->AdvertiserIDCollectionEnabled());

    // A second handler on an initialised network only reports activation.
    auto again = std::make_shared<FacebookAnalyticsHandler>();
    // Initialised directly, outside any system. The counts tell the two steps apart: still one
    // Init call, but two activations, one per handler.
    again->Initialize(nullptr);
    EXPECT_EQ(client->initCalls(), 1);
    EXPECT_EQ(client->activations(), 2);
    // The handler already has a function for this type, so adding another replaces it and logs the
    // override.
    again->AddCustomEventHandler(typeid(AnalyticsEvent), [](const std::any&, const AnalyticsEvent&) {});
    EXPECT_TRUE(m_Log.Contains("overriding existing event handler for Zel.Analytics.AnalyticsEvent"));
}

TEST_F(AnalyticsTest, EditorHandlerAppendsEventLinesToItsFile)
{
    // Fixes the time at 14:07:09; the local offset of one hour set next turns it into the 15:07:09
    // expected in the file, with the day written before the month.
    Platform::Clock::ScopedManualClock clock(*Platform::TicksFromCivil(2024, 3, 5, 14, 7, 9));
    clock->SetLocalOffset(Platform::TimeSpan::FromHours(1).ticks);
    auto system = AnalyticsSystem::Create();
    auto handler = std::make_shared<EditorAnalyticsHandler>();
    system->Init({{handler, HandlerOptions{{"location", "analytics.log"}}}});
    // Consent starts as true without any ConsentGiven call, which is why the first line reads
    // Consent:True.
    EXPECT_TRUE(handler->settings().Consent);

    system->LogEvent(AnalyticsEvent("Test")
                         .AddParameter("a", 1)
                         .AddParameter("f", 0.1f)
                         .AddParameter("b", true)
                         .AddParameter("s", "x\"y"));
    // For this handler a denial changes just the prefix of later lines; "Second" is still written,
    // with Consent:False.
    system->ConsentDenied();
    system->LogEvent(AnalyticsEvent("Second"));
    system->LogEvent(Purchase());
    EXPECT_FALSE(m_Log.Contains("no event handler specified")) << "purchases are ignored without a warning";

    auto text = Platform::Files::ReadText(m_Temp.Path() / "analytics.log");
    ASSERT_TRUE(text);
    // The exact match covers several rules at once: the quote inside x"y is escaped, 0.1f is
    // written as 0.1, an event without parameters gets an empty object, and the purchase adds no
    // line.
    EXPECT_EQ(*text, "[05/03/2024 15:07:09] [Consent:True] "
                     "{\"Name\":\"Test\",\"Parameters\":{\"a\":1,\"f\":0.1,\"b\":true,\"s\":\"x\\\"y\"}}\n"
                     "[05/03/2024 15:07:09] [Consent:False] {\"Name\":\"Second\",\"Parameters\":{}}\n");

    // A blank location writes nothing; one leaving the data folder is refused.
    for (const char* location : {" ", "../outside.log"})
    {
        auto other = std::make_shared<EditorAnalyticsHandler>();
        HandlerOptions options{{"location", location}};
        other->Initialize(&options);
        other->LogEvent(AnalyticsEvent("Nothing"));
    }
    // "../outside.log" would land next to the temporary folder, so that is where its absence is
    // checked.
    EXPECT_FALSE(Platform::Files::Exists(m_Temp.Path().parent_path() / "outside.log"));
    EXPECT_TRUE(m_Log.Contains("leaves the data folder"));
}
