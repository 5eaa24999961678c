/*
 * Covers three ways of keeping data. PrefsWrapper holds its values in one JSON document stored as
 * text under the preference key "json_save", PrefsSerializer gives each value its own preference
 * entry under an enciphered key, and SecureStorage enciphers texts and reads or writes files in
 * the data folder. The tests write through one layer and often read the raw preferences
 * underneath, so the stored form is checked as well as the returned value. Refusals are told apart
 * by their text in m_Log. Settings and save versions are process-wide, so the fixture puts them
 * back after each test.
 */
#include "foundation/PrefsWrapper.h"
#include "foundation/SecureStorage.h"
#include "platform/services/Settings.h"
#include "testing/FoundationFixture.h"

using Zel::Utils::PrefsSerializer;
using Zel::Utils::PrefsWrapper;
using Zel::Utils::SecureStorage;

namespace
{
struct Card
{
    std::string name;
    int level = 0;
    bool operator==(const Card&) const = default;
};
// Found by argument-dependent lookup, so this and from_json must stay in Card's namespace for the
// storage templates to convert a Card.
void to_json(Platform::Json& j, const Card& c)
{
    j = Platform::Json{{"name", c.name}, {"level", c.level}};
}
void from_json(const Platform::Json& j, Card& c)
{
    // at() throws when the field is absent, so an object without a name does not turn into a Card
    // with default values.
    j.at("name").get_to(c.name);
    j.at("level").get_to(c.level);
}

class Storage : public Platform::Testing::FoundationTest
{
  protected:
    // A test may change the key setting or the save versions, and both would leak into the next
    // test. They are reset before the base fixture tears down.
    void TearDown() override
    {
        Platform::Settings::ResetForTests();
        PrefsSerializer::SetSaveVersions(1, 1);
        FoundationTest::TearDown();
    }
    // Reads the raw text past PrefsWrapper, so a test can tell a refused store from one that
    // rewrote the document.
    static std::string Document() { return Platform::Prefs::GetString("json_save"); }
};
} // namespace

TEST_F(Storage, StoreInJsonListsWithAndWithoutUnique)
{
    // The three flags ask, in order, for a list, for unique items and for a flush to disk.
    ASSERT_TRUE(PrefsWrapper::StoreInJson<int>("seen", 7, true, true, false));
    EXPECT_TRUE(m_Log.Contains("added list for seen"));
    // The number ending the log text is the resulting list length: a unique 7 stored again leaves
    // 1, and the same store without uniqueness below makes it 2.
    PrefsWrapper::StoreInJson<int>("seen", 7, true, true, false);
    EXPECT_TRUE(m_Log.Contains("replaced list for seen 1"));
    EXPECT_EQ(PrefsWrapper::GetFromJson<std::vector<int>>("seen"), std::vector<int>{7});

    PrefsWrapper::StoreInJson<int>("seen", 7, true, false, false);
    EXPECT_TRUE(m_Log.Contains("replaced list for seen 2"));
    EXPECT_EQ(PrefsWrapper::GetFromJson<std::vector<int>>("seen"), (std::vector<int>{7, 7}));
    EXPECT_EQ(Document(), R"({"seen":[7,7]})");
}

TEST_F(Storage, StoreInJsonElementsAndTheirReads)
{
    PrefsWrapper::StoreInJson<Card>("card", Card{"Fox", 3}, false, false, true);
    EXPECT_TRUE(m_Log.Contains("added elem for card"));
    PrefsWrapper::StoreInJson<double>("ratio", 0.5, false, false, false);
    PrefsWrapper::StoreInJson<Card>("card", Card{"Owl", 4}, false, false, false);
    EXPECT_TRUE(m_Log.Contains("replaced elem for card"));
    EXPECT_EQ(PrefsWrapper::GetFromJson<Card>("card"), (Card{"Owl", 4}));
    EXPECT_EQ(PrefsWrapper::GetFromJson<double>("ratio"), 0.5);
    // Two entries, not three: the second Card replaced the first, and "ratio" in between was left
    // alone.
    EXPECT_EQ(PrefsWrapper::GetJsonSave().size(), 2u);
    // The first store was flushed: the preference file exists.
    EXPECT_TRUE(Platform::Files::Exists(m_Temp.Path() / "preferences.json"));

    // A missing key and a value of the wrong type both give the default 0, so the log text is what
    // tells them apart.
    EXPECT_EQ(PrefsWrapper::GetFromJson<int>("missing"), 0);
    EXPECT_TRUE(m_Log.Contains("missing does not exist in json."));
    m_Log.Clear();
    EXPECT_EQ(PrefsWrapper::GetFromJson<int>("card"), 0); // an object is not an int
    EXPECT_TRUE(m_Log.Contains("the value of card is not a int"));

    // Clearing leaves an empty object as the document.
    PrefsWrapper::ClearJsonSave();
    EXPECT_EQ(Document(), "{}");
}

TEST_F(Storage, ListStoreOnASingleValueIsRefusedAndDamagedDocumentsAreKept)
{
    PrefsWrapper::StoreInJson<int>("n", 1, false, false, false);
    const std::string before = Document();
    EXPECT_FALSE(PrefsWrapper::StoreInJson<int>("n", 2, true, false, false));
    EXPECT_TRUE(m_Log.Contains("the value of n is not a list of int"));
    EXPECT_EQ(Document(), before);

    // The first text does not parse; the second is valid JSON but an array. Both count as damaged.
    for (const char* damaged : {"{not json", "[1,2]"})
    {
        PrefsWrapper::SaveJson(damaged);
        // The message is the same for both texts, so without this the second pass could be
        // satisfied by the first pass's entry.
        m_Log.Clear();
        EXPECT_FALSE(PrefsWrapper::StoreInJson<int>("n", 2, false, false, false));
        EXPECT_EQ(PrefsWrapper::GetFromJson<int>("n"), 0);
        EXPECT_TRUE(PrefsWrapper::GetJsonSave().empty());
        EXPECT_TRUE(m_Log.Contains("json_save does not hold a JSON object"));
        EXPECT_EQ(Document(), damaged); // never overwritten
    }
}

TEST_F(Storage, EncryptIsDeterministicAesEcbUnderTheConfiguredKey)
{
    // Vectors from: printf '<text>' | openssl enc -aes-256-ecb -K <hex of the key> -base64
    EXPECT_EQ(SecureStorage::Encrypt("Landora"), "VR8BhQwJ6z/V6OW/I74R+Q==");
    // Equal texts must give equal results, because PrefsSerializer finds an entry again by its
    // enciphered key.
    EXPECT_EQ(SecureStorage::Encrypt("Landora"), SecureStorage::Encrypt("Landora"));
    EXPECT_EQ(SecureStorage::Encrypt("Caf\xC3\xA9 \xE6\x97\xA5"), "anuClLqsdfuvayLW2u/Q+g==");
    EXPECT_EQ(SecureStorage::Decrypt("anuClLqsdfuvayLW2u/Q+g=="), "Caf\xC3\xA9 \xE6\x97\xA5");
    EXPECT_EQ(SecureStorage::Decrypt(SecureStorage::Encrypt("")), "");
    EXPECT_FALSE(SecureStorage::Decrypt("not base64!"));
    // These 20 Base64 characters decode to 15 bytes, one short of a 16-byte AES block.
    EXPECT_FALSE(SecureStorage::Decrypt("VR8BhQwJ6z/V6OW/I74R")); // not whole blocks
}

TEST_F(Storage, UnusableKeySettingFailsWithoutLoggingTheKey)
{
    Platform::Settings::Set("secureStorage.key", "0123456789");
    // With a 10-character key, Encrypt reports failure as an empty text, while Decrypt returns no
    // value.
    EXPECT_EQ(SecureStorage::Encrypt("x"), "");
    EXPECT_FALSE(SecureStorage::Decrypt("VR8BhQwJ6z/V6OW/I74R+Q=="));
    EXPECT_TRUE(m_Log.Contains("secureStorage.key is missing or not 32 bytes long"));
    EXPECT_FALSE(m_Log.Contains("0123456789"));
}

TEST_F(Storage, SerializerRoundTripUnderEncipheredKey)
{
    PrefsSerializer::Save("profile", Card{"Lynx", 9});
    // Lists the raw store: a single key shows that no copy was written under the plain name
    // "profile".
    const std::vector<std::string> keys = Platform::Prefs::Store().Keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], SecureStorage::Encrypt("profile"));
    EXPECT_EQ(PrefsSerializer::Load<Card>("profile"), (Card{"Lynx", 9}));

    // Another type saved under the key is refused, not misread.
    EXPECT_FALSE(PrefsSerializer::Load<int>("profile"));
    EXPECT_TRUE(m_Log.Contains("PrefsSerializer: the value saved for profile is not a int"));

    // A key never saved: nothing found, nothing stored.
    EXPECT_FALSE(PrefsSerializer::Load<Card>("never"));
    EXPECT_EQ(Platform::Prefs::Store().Keys().size(), 1u);
    // Saving null adds no entry, so the count stays at the one made for "profile".
    PrefsSerializer::Save("null", nullptr);
    EXPECT_EQ(Platform::Prefs::Store().Keys().size(), 1u);
}

TEST_F(Storage, SerializerMigratesAnOlderPlainEntry)
{
    // The older form is Base64 of an object naming the type beside the value, stored under the
    // unenciphered key.
    const std::string serialised = R"({"type":"int","value":42})";
    Platform::Prefs::SetString("score", Platform::Crypto::Base64Encode(serialised));
    // With both versions equal the plain entry is not looked at.
    EXPECT_FALSE(PrefsSerializer::Load<int>("score"));

    // With differing versions Load falls back to the plain entry, returns 42, stores it under the
    // enciphered key and removes the old one. The later Load with equal versions can then find it.
    PrefsSerializer::SetSaveVersions(0, 1);
    EXPECT_EQ(PrefsSerializer::Load<int>("score"), 42);
    EXPECT_FALSE(Platform::Prefs::HasKey("score"));
    EXPECT_TRUE(Platform::Prefs::HasKey(SecureStorage::Encrypt("score")));
    PrefsSerializer::SetSaveVersions(1, 1);
    EXPECT_EQ(PrefsSerializer::Load<int>("score"), 42);

    // A damaged enciphered value is reported and kept.
    Platform::Prefs::SetString(SecureStorage::Encrypt("score"), "garbage");
    EXPECT_FALSE(PrefsSerializer::Load<int>("score"));
    EXPECT_TRUE(m_Log.Contains("the value saved for score does not decipher"));
    EXPECT_EQ(Platform::Prefs::GetString(SecureStorage::Encrypt("score")), "garbage");
}

TEST_F(Storage, PlainFilesInTheDataFolder)
{
    // An absent file reads as an empty text, the same result as an unusable file below.
    EXPECT_EQ(SecureStorage::Load("absent.json"), "");
    ASSERT_TRUE(SecureStorage::Save("save.json", R"({"a":1})"));
    EXPECT_EQ(SecureStorage::Load("save.json"), R"({"a":1})");
    EXPECT_EQ(*SecureStorage::GetFullPath("save.json"), m_Temp.Path() / "save.json");

    // Names that climb out of the folder or are absolute are refused: GetFullPath gives no path
    // and Save returns false.
    EXPECT_FALSE(SecureStorage::GetFullPath("../escape.json"));
    EXPECT_FALSE(SecureStorage::Save("/tmp/abs.json", "x"));
    EXPECT_TRUE(m_Log.Contains("SecureStorage: refused file name '../escape.json'"));

    // Being valid JSON is not enough: the file holds an object where a text is expected, so Load
    // logs it and returns an empty text.
    ASSERT_TRUE(Platform::Files::WriteText(m_Temp.Path() / "bad.json", "{\"not\":\"a text\"}"));
    EXPECT_EQ(SecureStorage::Load("bad.json"), "");
    EXPECT_TRUE(m_Log.Contains("SecureStorage: bad.json does not hold a saved text"));
}
