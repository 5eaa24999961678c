// Damage to any one record file of the store, of any kind: the file is kept
// aside as "<name>.damaged-1" byte for byte, one line says so, the record
// reads as absent, and every other record stays readable.

#include <gtest/gtest.h>

#include <random>

#include "data/tests/StoreTestSupport.h"
#include "platform/services/Crypto.h"
#include "platform/services/Files.h"
#include "testing/HostileJson.h"

namespace Sudoku::Testing
{
namespace
{

namespace Files = Platform::Files;
namespace Crypto = Platform::Crypto;
using Platform::Bytes;
using Path = DataCache::Path;

// The payload the store's key deciphers from these bytes, if any: damage
// that leaves the record as it was (a flipped bit that lands in a padding
// block and happens to keep it valid) is not damage to report.
std::optional<std::string> Decipher(const Bytes& file)
{
    namespace Fmt = DataCacheFormat;
    // Needs the header and at least one cipher block. The check also keeps the size subtraction
    // below from wrapping around on a short file.
    if (file.size() < Fmt::kHeaderSize + Fmt::kAesBlockSize)
        return std::nullopt;
    // The salt must already be stored, so this only works after a store has been opened under the
    // same device id.
    const auto key = DataCache::DeriveKey("device-123", *DataCache::ReadSaltSetting());
    const auto inner = Crypto::AesCbcDecrypt(
        key, Platform::ByteView(file.data() + 8, Fmt::kAesIvSize),
        Platform::ByteView(file.data() + Fmt::kHeaderSize, file.size() - Fmt::kHeaderSize));
    // A wrong padding can make the decryption fail, but damaged bytes may also decrypt to noise.
    // The signature at the start tells the two apart from a real record.
    if (!inner || inner->size() < Fmt::kInnerHeaderSize ||
        !std::equal(Fmt::kSignature.begin(), Fmt::kSignature.end(), inner->begin()))
        return std::nullopt;
    // The payload length is stored after the signature, lowest byte first, so the loop goes from
    // the highest byte down. Bytes 2C 01 00 00 give 0x12C, or 300.
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | (*inner)[4 + static_cast<std::size_t>(i)];
    // Compares against the space that is left and does not add the header to n, so a huge damaged
    // length cannot overflow.
    if (n > inner->size() - Fmt::kInnerHeaderSize)
        return std::nullopt;
    return std::string(inner->begin() + Fmt::kInnerHeaderSize, inner->begin() + Fmt::kInnerHeaderSize + n);
}

// Gives text as raw file bytes, with neither header nor encryption, for files that are readable
// but are not valid records.
Bytes TextBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

class StoreDamage : public StoreTest
{
  protected:
    // The ids needed to find the files and records again after the store was closed and reopened.
    struct Records
    {
        std::int64_t matchGame = 0;
        std::int64_t practiceGame = 0;
        std::int64_t puzzle = 0;
    };

    // A profile with its player, a match with its game, a practice game
    // with its puzzle, and the index filing both games.
    Records Populate()
    {
        Profile();
        Records r;
        r.matchGame = StoreMatchGame("m1", "PLAYING")->id();
        auto practice = Db().CreatePracticeGame(MakePuzzleData());
        r.practiceGame = practice->id();
        r.puzzle = practice->puzzleId();
        // Saved explicitly so that an index file exists on disk to be damaged.
        EXPECT_TRUE(Db().SaveIndex());
        return r;
    }

    // A new store on an empty folder.
    void StartAfresh()
    {
        // The store is closed before its folder is deleted, and the profile instance is dropped as
        // well, so nothing from the previous round is carried into the new one.
        m_Db.reset();
        GamePlayerProfile::ResetInstance();
        std::filesystem::remove_all(Files::DataFolder() / "DataCache");
        Open();
    }
};

// Runs 6 record kinds against 16 kinds of damage, 96 pairs, each on a store built from scratch so
// that no pair sees the damage of another.
TEST_F(StoreDamage, EveryRecordKindTimesEveryKindOfDamage)
{
    enum class Kind
    {
        Game,
        Match,
        Player,
        Puzzle,
        Index,
        Profile
    };
    const std::pair<Kind, const char*> kinds[] = {{Kind::Game, "game"},     {Kind::Match, "match"},
                                                  {Kind::Player, "player"}, {Kind::Puzzle, "puzzle"},
                                                  {Kind::Index, "index"},   {Kind::Profile, "profile"}};
    // The fixed seed makes the random bytes the same on every run, so a failing pair can be
    // repeated.
    std::mt19937 random(7);
    using Damage = std::function<Bytes(Bytes)>;
    // The position is a function of the file size, because the record files differ in length. The
    // mask picks the bit to flip.
    auto flip = [](std::function<std::size_t(std::size_t)> at, std::uint8_t mask) -> Damage
    {
        return [at, mask](Bytes b)
        {
            b[at(b.size())] ^= mask;
            return b;
        };
    };
    // The offsets follow the file layout: the vector starts at byte 8 and the cipher text at 24.
    // In CBC mode a flipped vector bit changes just the same bit of the first plain block, so byte
    // 10 hits plain byte 2, inside the signature. A flip in the cipher text garbles its own block.
    // One byte short or three bytes more leaves a length that is not a whole number of blocks.
    const std::pair<const char*, Damage> damages[] = {
        {"truncated to 0 bytes", [](Bytes) { return Bytes{}; }},
        {"truncated to 3 bytes", [](Bytes b) { return Bytes(b.begin(), b.begin() + 3); }},
        {"truncated to the header", [](Bytes b) { return Bytes(b.begin(), b.begin() + 24); }},
        {"one byte short", [](Bytes b) { return Bytes(b.begin(), b.end() - 1); }},
        {"a bit of the vector", flip([](std::size_t) { return 10; }, 0x04)},
        {"a bit of the first block", flip([](std::size_t) { return 25; }, 0x10)},
        {"the middle byte", flip([](std::size_t n) { return 24 + (n - 24) / 2; }, 0x20)},
        {"the last byte", flip([](std::size_t n) { return n - 1; }, 0x01)},
        {"appended bytes",
         [](Bytes b)
         {
             b.insert(b.end(), {'x', 'y', 'z'});
             return b;
         }},
        {"random bytes",
         [&random](Bytes b)
         {
             for (auto& byte : b)
                 byte = static_cast<std::uint8_t>(random());
             return b;
         }},
        {"zeros", [](Bytes b) { return Bytes(b.size(), 0); }},
        {"plain invalid JSON", [](Bytes) { return TextBytes("{\"m_Id\": 12, oops"); }},
        {"plain []", [](Bytes) { return TextBytes("[]"); }},
        {"plain null", [](Bytes) { return TextBytes("null"); }},
        {"plain JSON nested far too deep",
         [](Bytes) { return TextBytes(Platform::Testing::DeepMember("m_Id", 100000)); }},
        {"plain members of the wrong kinds",
         [](Bytes) { return TextBytes(R"({"m_Id":[],"m_GamesOnGoing":"five","m_Entries":"five"})"); }},
    };

    for (const auto& [kind, kindName] : kinds)
        for (const auto& [damageName, damage] : damages)
        {
            const std::string what = std::string(kindName) + ", " + damageName;
            StartAfresh();
            const Records r = Populate();
            // The paths are collected while the store is open, since they are built from the ids
            // of this round.
            const std::map<Kind, Path> paths = {
                {Kind::Game, Db().GetGamePath(r.matchGame)}, {Kind::Match, *Db().GetChallengeInfoPath("m1")},
                {Kind::Player, *Db().GetUserPath("1")},      {Kind::Puzzle, Db().GetPuzzlePath(r.puzzle)},
                {Kind::Index, Db().GetDatabaseIndexPath()},  {Kind::Profile, Db().GamePlayerProfilePath()}};
            const Path path = paths.at(kind);
            const Bytes original = *Files::ReadBytes(path);
            const Bytes damaged = damage(original);
            const auto before = Decipher(original);
            // Compares payloads, not bytes, so damage that leaves the content as it was is
            // skipped.
            if (Decipher(damaged) == before)
                continue; // the record still reads as it was
            ASSERT_TRUE(Files::WriteBytes(path, damaged)) << what;

            // The open store may still hold the record in memory; a new one has to read the
            // damaged file.
            m_Db.reset();
            m_Log.Clear();
            Open();
            // The damaged record reads as absent.
            switch (kind)
            {
            case Kind::Game:
                EXPECT_FALSE(Db().FindGame(r.matchGame)) << what;
                break;
            case Kind::Match:
                EXPECT_FALSE(Db().FindChallenge("m1")) << what;
                break;
            case Kind::Player:
                EXPECT_FALSE(Db().FindUser("1")) << what;
                break;
            case Kind::Puzzle:
                EXPECT_FALSE(Db().FindPuzzle(r.puzzle)) << what;
                break;
            case Kind::Index: // built again from the games that read
                // Both the match game and the practice game are ongoing, so a rebuilt index must
                // list two.
                EXPECT_EQ(Db().dBIndex()->gamesOnGoing().size(), 2u) << what;
                break;
            case Kind::Profile: // a fresh one, the damaged file kept aside first
                EXPECT_EQ(Profile().userId(), "1") << what;
                break;
            }
            Path aside = path;
            // The suffix goes after the full file name, so the original extension stays.
            aside += ".damaged-1";
            EXPECT_EQ(Files::ReadBytes(aside), damaged) << what;
            EXPECT_EQ(m_Log.Count("kept as " + aside.filename().string() + " and treated as absent"), 1u)
                << what;
            // The first count finds the line for this file, the second counts every such line, so
            // together they show that no other file was reported as damaged.
            EXPECT_EQ(m_Log.Count("Damaged file ("), 1u) << what;

            // Every other record is still there and reads.
            Profile();
            // Each check is skipped for the kind that was damaged. The practice game is checked in
            // every round, because damage of the game kind goes to the match game.
            EXPECT_TRUE(kind == Kind::Game || Db().FindGame(r.matchGame)) << what;
            EXPECT_TRUE(Db().FindGame(r.practiceGame)) << what;
            EXPECT_TRUE(kind == Kind::Match || Db().FindChallenge("m1")) << what;
            EXPECT_TRUE(kind == Kind::Player || Db().FindUser("1")) << what;
            EXPECT_TRUE(kind == Kind::Puzzle || Db().FindPuzzle(r.puzzle)) << what;
            // Looks at the files themselves as well, since a record found through the store
            // doesn't prove its file is intact. The index and profile files are left out.
            for (const auto& [otherKind, otherPath] : paths)
            {
                const bool checked =
                    otherKind != kind && otherKind != Kind::Index && otherKind != Kind::Profile;
                EXPECT_TRUE(!checked || Decipher(*Files::ReadBytes(otherPath)).has_value()) << what;
            }
            // One damaged record must not cause the whole data folder to be set aside.
            EXPECT_FALSE(Files::Exists(Files::DataFolder() / "DataCache.old-1")) << what;
        }
}

TEST_F(StoreDamage, AFolderWhereARecordFileShouldBeIsLoggedAndKept)
{
    const Records r = Populate();
    const Path game = Db().GetGamePath(r.matchGame);
    const Path player = *Db().GetUserPath("1");
    for (const Path& path : {game, player})
    {
        ASSERT_TRUE(Files::DeleteFile(path));
        // The inner folder serves as a marker: if it is still there at the end, the store has not
        // removed or replaced what it found.
        ASSERT_TRUE(Files::MakeFolders(path / "inside"));
    }
    m_Db.reset();
    m_Log.Clear();
    Open();
    EXPECT_FALSE(Db().FindGame(r.matchGame));
    EXPECT_FALSE(Db().FindUser("1"));
    EXPECT_TRUE(Db().FindGame(r.practiceGame));
    EXPECT_EQ(m_Log.Count("A folder stands where a record file should be, ignoring it: " + game.string()),
              1u);
    EXPECT_EQ(m_Log.Count("A folder stands where a record file should be, ignoring it: " + player.string()),
              1u);
    EXPECT_TRUE(Files::IsFolder(game / "inside"));
}

TEST_F(StoreDamage, AnOversizedRecordFileIsDamage)
{
    const Records r = Populate();
    const Path path = Db().GetPuzzlePath(r.puzzle);
    // One byte over the limit, the smallest size that must be refused.
    ASSERT_TRUE(Files::WriteText(path, std::string(DataCache::kMaxRecordFileBytes + 1, ' ')));
    m_Db.reset();
    m_Log.Clear();
    Open();
    EXPECT_FALSE(Db().FindPuzzle(r.puzzle));
    Path aside = path;
    aside += ".damaged-1";
    EXPECT_TRUE(Files::IsFile(aside));
    EXPECT_TRUE(m_Log.Contains("larger than"));
}

TEST_F(StoreDamage, AGameFileTheIndexDoesNotListIsListedAgain)
{
    const Records r = Populate();
    // An index that parses but lost one of the two games: every start
    // would hide it from the hub though its file is on disk.
    Platform::Json index = *Platform::ParseJson(Db().dBIndex()->ToJsonText());
    // Takes the match game's id out of every list in the index but the championship one, leaving
    // valid JSON that no longer mentions the game. The practice game stays listed, which is why
    // exactly one file is reported below.
    for (auto& [key, list] : index.items())
        if (list.is_array() && key != "m_ChampionshipGames")
            list.erase(std::remove(list.begin(), list.end(), Platform::Json(r.matchGame)), list.end());
    ASSERT_TRUE(Db().SaveFile(Db().GetDatabaseIndexPath(), Platform::ToJsonText(index)));
    m_Db.reset();
    m_Log.Clear();
    Open();
    const auto& ongoing = Db().dBIndex()->gamesOnGoing();
    EXPECT_NE(std::find(ongoing.begin(), ongoing.end(), r.matchGame), ongoing.end());
    EXPECT_TRUE(m_Log.Contains("did not list 1 game file(s) on disk"));
    // Listed once: the next start finds the index whole.
    m_Db.reset();
    m_Log.Clear();
    Open();
    EXPECT_FALSE(m_Log.Contains("did not list"));
}

TEST_F(StoreDamage, WideRecordsReadInTimeAndKeepTheirFields)
{
    const Records r = Populate();
    // Far more members than any record holds: read in time linear in the
    // text, the known fields kept.
    std::optional<std::string> game;
    // The text is loaded and saved through the store, so the file stays correctly encrypted and
    // only its width is unusual.
    ASSERT_TRUE(Db().LoadFile(Db().GetGamePath(r.practiceGame), game) && game);
    // Inserts before the last character, the closing brace, so the extra member becomes the last
    // one of the same object.
    game->insert(game->size() - 1, "," + Platform::Testing::WideObject(200000, R"("extra":)"));
    ASSERT_TRUE(Db().SaveFile(Db().GetGamePath(r.practiceGame), *game));
    std::string profile = R"({"m_Entries":[)";
    for (int i = 0; i < 100000; ++i)
        profile += std::string(i ? "," : "") + R"({"key":"k)" + std::to_string(i) + R"(","value":"1"})";
    // The user id comes after 100000 other entries, so it is only found if the reader goes through
    // to the end.
    profile += R"(,{"key":"UserId","value":"1"}]})";
    ASSERT_TRUE(Db().SaveFile(Db().GamePlayerProfilePath(), profile));
    m_Db.reset();
    // Without this the profile already in memory would answer and the wide file would not be read.
    GamePlayerProfile::ResetInstance();
    Open();
    EXPECT_TRUE(Db().FindGame(r.practiceGame));
    EXPECT_EQ(Profile().userId(), "1");
}

} // namespace
} // namespace Sudoku::Testing
