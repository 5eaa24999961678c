#include "platform/services/Json.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "testing/HostileJson.h"

using namespace Platform;

TEST(Json, RoundTripKeepsKeyOrderAnd64BitIntegers)
{
    Json record = Json::object();
    record["m_Id"] = std::int64_t{638412345678901234};         // ticks, above 2^53
    record["m_Hash"] = std::uint64_t{18446744073709551557ull}; // above 2^63
    record["b_second"] = -9007199254740993LL;                  // -(2^53 + 1)
    record["a_third"] = 0.1;
    record["m_Null"] = nullptr;
    record["m_Big"] = std::numeric_limits<std::int64_t>::min();

    std::string text = ToJsonText(record);
    EXPECT_EQ(text.find("\"m_Id\""), 1u) << text;
    EXPECT_LT(text.find("\"m_Hash\""), text.find("\"b_second\""));
    EXPECT_LT(text.find("\"b_second\""), text.find("\"a_third\""));

    std::optional<Json> back = ParseJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at("m_Id").get<std::int64_t>(), 638412345678901234);
    EXPECT_EQ(back->at("m_Hash").get<std::uint64_t>(), 18446744073709551557ull);
    EXPECT_EQ(back->at("b_second").get<std::int64_t>(), -9007199254740993LL);
    EXPECT_EQ(back->at("a_third").get<double>(), 0.1);
    EXPECT_EQ(back->at("m_Big").get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(back->contains("m_Null"));
    EXPECT_TRUE(back->at("m_Null").is_null());
    EXPECT_FALSE(back->contains("m_Absent"));
    std::vector<std::string> keys;
    for (auto& [k, v] : back->items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"m_Id", "m_Hash", "b_second", "a_third", "m_Null", "m_Big"}));
    EXPECT_EQ(ToJsonText(*back), text);
}

TEST(Json, BadInputAnswersNothingWithALoggedReason)
{
    LogCapture log;
    for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1} trailing"})
    {
        log.Clear();
        EXPECT_FALSE(ParseJson(bad, "index.dat")) << bad;
        EXPECT_TRUE(log.Contains("index.dat: invalid JSON")) << bad;
    }
    std::string reason;
    EXPECT_FALSE(TryParseJson("{x}", &reason));
    EXPECT_FALSE(reason.empty());
}

TEST(Json, WritingInvalidUtf8DoesNotThrow)
{
    Json j = {{"name", std::string("ab\xff"
                                   "cd")}};
    std::string text;
    EXPECT_NO_THROW(text = ToJsonText(j));
    EXPECT_NE(text.find("ab"), std::string::npos);
}

TEST(Json, TypedReadsFallBackOnMissingOrWrongKinds)
{
    Json j =
        *ParseJson(R"({"i":5,"neg":-3,"u":18446744073709551615,"d":2.0,"f":2.5,"s":"x","b":true,"n":null})");
    EXPECT_EQ(JsonGetInt(j, "i"), 5);
    EXPECT_EQ(JsonGetInt(j, "d"), 2);
    EXPECT_EQ(JsonGetInt(j, "f", -1), -1);
    EXPECT_EQ(JsonGetInt(j, "u", -1), -1);
    EXPECT_EQ(JsonGetUInt64(j, "u"), 18446744073709551615ull);
    EXPECT_EQ(JsonGetUInt64(j, "neg", 7), 7u);
    EXPECT_EQ(JsonGetInt64(j, "neg"), -3);
    EXPECT_EQ(JsonGetNumber(j, "f"), 2.5);
    EXPECT_EQ(JsonGetString(j, "s"), "x");
    EXPECT_EQ(JsonGetString(j, "i", "dflt"), "dflt");
    EXPECT_TRUE(JsonGetBool(j, "b"));
    EXPECT_EQ(JsonGetInt(j, "n", 9), 9);
    EXPECT_NE(JsonFind(j, "n"), nullptr);
    EXPECT_EQ(JsonFind(j, "missing"), nullptr);
    EXPECT_EQ(JsonFind(Json::array(), "i"), nullptr);
    // The strict integer read takes JSON integers in the signed range only.
    EXPECT_EQ(JsonFindInt64(j, "neg"), -3);
    EXPECT_EQ(JsonFindInt64(j, "i"), 5);
    for (const char* key : {"u", "d", "f", "s", "b", "n", "missing"})
        EXPECT_EQ(JsonFindInt64(j, key), std::nullopt) << key;
    EXPECT_EQ(JsonFindInt64(Json::array(), "i"), std::nullopt);
}

namespace
{
std::string Repeat(std::string_view part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}
} // namespace

TEST(Json, HostileShapesAnswerAClearErrorOrTheValueInLinearTime)
{
    using namespace Platform::Testing;
    struct Case
    {
        const char* what;
        std::string text;
        JsonLimits limits;
        const char* reason; // nullptr: the text parses
    };
    const Case cases[] = {
        {"deep arrays after a member", DeepMember("x", 100000), JsonKind::kRecord, "too deep"},
        {"deep objects", Repeat("{\"a\":", 20000) + "1" + Repeat("}", 20000), JsonKind::kAny, "too deep"},
        {"nesting at the bound", NestedArrays(512), JsonKind::kRecord, nullptr},
        {"one level past the bound", NestedArrays(513), JsonKind::kRecord, "too deep"},
        {"a request nested past its bound", DeepMember("x", 65), JsonKind::kRequest, "too deep"},
        {"a wide record", WideObject(200000, R"({"m_Id":5,"extra":)", "}"), JsonKind::kRecord, nullptr},
        {"a request with too many values", "[" + Repeat("1,", 100000) + "1]", JsonKind::kRequest,
         "too many values"},
        {"a record past its size", std::string(JsonKind::kRecord.maxBytes + 1, ' '), JsonKind::kRecord,
         "too large"},
    };
    for (const Case& c : cases)
    {
        std::string reason;
        std::optional<Json> value = TryParseJson(c.text, &reason, c.limits);
        if (!c.reason)
        {
            EXPECT_TRUE(value) << c.what << ": " << reason;
            continue;
        }
        EXPECT_FALSE(value) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }

    std::optional<Json> wide = TryParseJson(WideObject(200000, R"({"m_Id":5,"extra":)", "}"));
    ASSERT_TRUE(wide);
    EXPECT_EQ(JsonGetInt(*wide, "m_Id"), 5);
    EXPECT_EQ(wide->at("extra").size(), 200000u);
    EXPECT_EQ(wide->at("extra").begin().key(), "k0");
    EXPECT_EQ(JsonGetInt(wide->at("extra"), "k199999"), 1);
}

TEST(Json, ARepeatedKeyKeepsItsFirstPlaceAndTakesTheLastValue)
{
    for (std::size_t keys : {3u, 40u})
    {
        std::string text = "{";
        for (std::size_t i = 0; i < keys; ++i)
            text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        text += "\"k1\":\"again\"}";
        std::optional<Json> value = ParseJson(text);
        ASSERT_TRUE(value) << keys;
        EXPECT_EQ(value->size(), keys);
        EXPECT_EQ(JsonGetString(*value, "k1"), "again");
        EXPECT_EQ(std::next(value->begin()).key(), "k1");
        EXPECT_EQ(ToJsonText(*value), ToJsonText(Json::parse(text)));
    }
}
