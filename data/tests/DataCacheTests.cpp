/*
 * Checks how the encrypted record store writes, reads and protects its files. Helpers build a
 * container byte by byte, so the tests can compare the store's output with an independent
 * construction and feed it wrong lengths or foreign keys. The tests save through a cache, alter
 * files, preferences or the device id behind its back, then load again or open another cache on
 * the same folder. Opening has a fixed order: the key check runs first, and its result tells
 * whether the existing files belong to the current key. Files, preferences, settings, the captured
 * log and the write fault hook are shared state that outlives a single cache object.
 */
#include "data/DataCache.h"

#include <csignal>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/tests/DataTestSupport.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/Crypto.h"

namespace Sudoku::Testing
{
namespace
{

namespace Files = Platform::Files;
namespace Crypto = Platform::Crypto;
using Platform::Bytes;
using Path = DataCache::Path;

// Appends the value as four bytes, lowest first, whatever the byte order of the machine: 1000
// becomes E8 03 00 00.
void PutInt32(Bytes& out, std::int32_t v)
{
    // The cast to unsigned makes the shifts well defined for negative values, so -1 comes out as
    // FF FF FF FF.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}

// A container built by hand: the store key's encipherment of `inner`.
Bytes Container(const DataCache::KeyBytes& key, const Bytes& inner)
{
    // The vector is stored in the clear because decryption needs it. The result is 4 signature
    // bytes, 4 zero bytes, 16 vector bytes, then the ciphertext from offset 24.
    const Bytes iv = Crypto::RandomIv();
    Bytes file(DataCacheFormat::kSignature.begin(), DataCacheFormat::kSignature.end());
    PutInt32(file, 0);
    file.insert(file.end(), iv.begin(), iv.end());
    const auto cipher = Crypto::AesCbcEncrypt(key, iv, inner);
    file.insert(file.end(), cipher->begin(), cipher->end());
    return file;
}

// Builds the plaintext that gets enciphered: signature, length, payload. The length is a separate
// argument and is not checked against the payload, which lets a test claim -1 or 1000 bytes for a
// payload of two.
Bytes Inner(std::int32_t length, std::string_view payload)
{
    Bytes inner(DataCacheFormat::kSignature.begin(), DataCacheFormat::kSignature.end());
    PutInt32(inner, length);
    inner.insert(inner.end(), payload.begin(), payload.end());
    return inner;
}

// Derives the key a given seed yields with the salt in force at the time of the call. The salt
// setting must be readable, as the optional is dereferenced directly.
DataCache::KeyBytes KeyFor(const std::string& seed)
{
    return DataCache::DeriveKey(seed, *DataCache::ReadSaltSetting());
}

// Folds a refused load and an unset text into one empty result, so a test can compare with a
// string or with nullopt in a single expectation.
std::optional<std::string> Load(DataCache& cache, const Path& path)
{
    std::optional<std::string> text;
    if (!cache.LoadFile(path, text))
        return std::nullopt;
    return text;
}

// Tests may hold several caches from Open at once. They work on the same folder, so a later one
// stands for the next start of the app while the earlier one still exists.
class DataCacheFile : public DataTest
{
  protected:
    // A cache as the store opens it.
    std::unique_ptr<DataCache> Open(DataCache::KeyCheck* check = nullptr)
    {
        auto cache = std::make_unique<DataCache>();
        // The key check has to come before OpenDatabase, since it may move the whole old cache
        // away and the folders must be there for the records that follow.
        const auto result = cache->InitDataCache(true);
        if (check)
            *check = result;
        cache->OpenDatabase();
        return cache;
    }

    // An index, a profile and one game, as a store leaves them.
    void Populate(DataCache& cache)
    {
        ASSERT_TRUE(cache.SaveFile(cache.GetDatabaseIndexPath(), R"({"index":1})"));
        ASSERT_TRUE(cache.SaveFile(cache.GamePlayerProfilePath(), R"({"profile":1})"));
        ASSERT_TRUE(cache.SaveFile(cache.GetGamePath(42), R"({"m_Id":42})"));
    }
};

// The size is 24 header bytes plus the padded inner text of 8 + n bytes. Padding adds 1 to 16
// bytes, so a full block grows by another: n = 7 gives 15, padded to 16, file 40; n = 8 gives 16,
// padded to 32, file 56.
TEST_F(DataCacheFile, ContainerSizeFollowsThePayloadLength)
{
    auto cache = Open();
    const struct
    {
        std::size_t n;
        std::uintmax_t size;
    } cases[] = {{0, 40}, {7, 40}, {8, 56}, {23, 56}, {24, 72}};
    for (const auto& c : cases)
    {
        const Path path = cache->GetGamePath(static_cast<std::int64_t>(c.n));
        const std::string text(c.n, 'x');
        ASSERT_TRUE(cache->SaveFile(path, text));
        EXPECT_EQ(std::filesystem::file_size(path), c.size) << "n = " << c.n;
        EXPECT_EQ(DataCacheFormat::FileSizeForPayload(c.n), c.size);
        EXPECT_EQ(Load(*cache, path), text);
    }
}

// Key and text are the same for both files, so the difference must come from a new vector for each
// save. The non-ASCII name also has to survive the round trip unchanged.
TEST_F(DataCacheFile, TwoSavesDifferInBytesButLoadEqual)
{
    auto cache = Open();
    const Path a = cache->GetGamePath(1);
    const Path b = cache->GetGamePath(2);
    const std::string json = R"({"m_Id":1,"name":"Zoë"})";
    ASSERT_TRUE(cache->SaveFile(a, json));
    ASSERT_TRUE(cache->SaveFile(b, json));
    EXPECT_NE(*Files::ReadBytes(a), *Files::ReadBytes(b));
    EXPECT_EQ(Load(*cache, a), json);
    EXPECT_EQ(Load(*cache, b), json);
}

// Pins the key derivation to fixed results. If these values changed, files already written under
// the old derivation could no longer be read. The second seed covers bytes outside ASCII.
TEST_F(DataCacheFile, KeyDerivationKnownAnswerAndFileLayout)
{
    const auto salt = DataCache::ReadSaltSetting();
    ASSERT_TRUE(salt);
    EXPECT_EQ(Crypto::ToHex(DataCache::DeriveKey("device-123", *salt)),
              "66feb5db8ce2cb9aa3dffcd2feec50c6b079dcc162a509bd08dfd1193108c7d2");
    EXPECT_EQ(Crypto::ToHex(DataCache::DeriveKey("Spieler-Gerät", *salt)),
              "07816f7757a8caefa1f8d8f573965567a5b8991edf62e33b073b9b269c35d3a9");

    // The store's files decipher by hand under SHA-256(device id || salt).
    auto cache = Open();
    const Path path = cache->GetDatabaseIndexPath();
    ASSERT_TRUE(cache->SaveFile(path, "{}"));
    const Bytes file = *Files::ReadBytes(path);
    // Two payload bytes make an inner text of 10, padded to 16; with the 24 header bytes that is
    // 40.
    ASSERT_EQ(file.size(), 40u);
    EXPECT_TRUE(
        std::equal(DataCacheFormat::kSignature.begin(), DataCacheFormat::kSignature.end(), file.begin()));
    EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 8), Bytes(4, 0));
    // Bytes 8 to 23 are the vector and everything from 24 on is ciphertext. Decrypting here
    // without the cache proves the format itself, which a save and load through the same class
    // could not.
    const auto inner = Crypto::AesCbcDecrypt(KeyFor("device-123"), Platform::ByteView(file.data() + 8, 16),
                                             Platform::ByteView(file.data() + 24, file.size() - 24));
    ASSERT_TRUE(inner);
    EXPECT_EQ(*inner, Inner(2, "{}"));
}

// A file that does not begin with the signature is still returned as plain text. The two numbers
// in the log are the first bytes compared: 123 is the opening brace, 137 the first signature byte.
TEST_F(DataCacheFile, PlainJsonLoadsAfterTheSignatureIsLogged)
{
    auto cache = Open();
    const Path path = cache->GetUserPath("player-1").value();
    ASSERT_TRUE(Files::WriteText(path, R"({"m_Id":"player-1"})"));
    EXPECT_EQ(Load(*cache, path), R"({"m_Id":"player-1"})");
    EXPECT_TRUE(
        m_Log.Contains("[Database] Invalid file signature: 123 vs 137, ignoring file: " + path.string()));
}

TEST_F(DataCacheFile, ShortAndDamagedFilesNeverWipeTheStore)
{
    auto cache = Open();
    Populate(*cache);
    const Bytes good = *Files::ReadBytes(cache->GetGamePath(42));
    const auto key = KeyFor("device-123");

    // Flipping the last byte of the next-to-last block garbles that block and
    // breaks the padding of the last one.
    Bytes flippedTail = good;
    // Offset size - 17 is the last byte of the block before the final one, and CBC XORs it into
    // the last padding byte. The 11-byte payload leaves 13 padding bytes, and 13 XOR 0x5A is 87,
    // which is no valid padding length.
    flippedTail[flippedTail.size() - 17] ^= 0x5A;
    // The cases fail at different stages: no full header, no ciphertext, 15 bytes of ciphertext
    // where a block needs 16, bad padding, and two containers that decipher properly but carry an
    // impossible length.
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"3 bytes", Bytes(good.begin(), good.begin() + 3)}, // plain, not UTF-8
        {"header only", Bytes(good.begin(), good.begin() + 24)},
        {"39 bytes", Bytes(good.begin(), good.begin() + 39)},
        {"damaged tail", flippedTail},
        {"negative length", Container(key, Inner(-1, "{}"))},
        {"length past the end", Container(key, Inner(1000, "{}"))},
    };
    for (const auto& c : cases)
    {
        const Path path = cache->GetGamePath(7);
        ASSERT_TRUE(Files::WriteBytes(path, c.bytes));
        std::optional<std::string> text;
        m_Log.Clear();
        EXPECT_FALSE(cache->LoadFile(path, text)) << c.name;
        EXPECT_FALSE(text) << c.name;
        // Kept aside byte for byte, with one line saying so.
        EXPECT_FALSE(Files::Exists(path)) << c.name;
        Path aside = path;
        aside += ".damaged-1";
        EXPECT_EQ(Files::ReadBytes(aside), c.bytes) << c.name;
        EXPECT_EQ(m_Log.Count("kept as 7.damaged-1 and treated as absent"), 1u) << c.name;
        // Frees the name, so that the next case can expect the suffix .damaged-1 again.
        Files::DeleteFile(aside);
        // Everything else is untouched and readable.
        EXPECT_EQ(Load(*cache, cache->GetDatabaseIndexPath()), R"({"index":1})") << c.name;
        EXPECT_EQ(Load(*cache, cache->GetGamePath(42)), R"({"m_Id":42})") << c.name;
    }

    // A damaged index alone, the profile still fine: no wipe at start-up.
    ASSERT_TRUE(
        Files::WriteBytes(cache->GetDatabaseIndexPath(), Container(KeyFor("someone else"), Inner(2, "{}"))));
    // The index is now enciphered under a foreign key, but the profile still opens with the
    // current one. That is enough to keep the key, and the empty "uid" shows that no new seed was
    // stored.
    DataCache::KeyCheck check{};
    auto reopened = Open(&check);
    EXPECT_EQ(check, DataCache::KeyCheck::KeyMatches);
    EXPECT_EQ(Load(*reopened, reopened->GetGamePath(42)), R"({"m_Id":42})");
    EXPECT_EQ(Load(*reopened, reopened->GamePlayerProfilePath()), R"({"profile":1})");
    EXPECT_EQ(Platform::Prefs::GetString("uid"), "");
}

// Once the store is open, a file that does not decipher counts as a fault of that file alone. It
// is set aside under a numbered name, while the other records, the key and the "uid" preference
// stay as they were.
TEST_F(DataCacheFile, AFileUnderAnotherKeyLaterOnIsOneDamagedFile)
{
    auto cache = Open();
    Populate(*cache);
    const Path stray = cache->GetGamePath(9);
    ASSERT_TRUE(Files::WriteBytes(stray, Container(KeyFor("someone else"), Inner(2, "{}"))));
    EXPECT_EQ(Load(*cache, stray), std::nullopt);
    EXPECT_TRUE(m_Log.Contains("[Database] Decrypt failed - signature mismatch 2: "));
    EXPECT_FALSE(Files::Exists(stray));
    EXPECT_TRUE(Files::IsFile(cache->GamesDirectory() / "9.damaged-1"));
    EXPECT_EQ(Load(*cache, cache->GetGamePath(42)), R"({"m_Id":42})");
    EXPECT_EQ(Platform::Prefs::GetString("uid"), "");
}

// Follows the key check through its results: NoIndex on an empty store, MovedAside when the device
// id changes, KeyMatches on the next start, and KeyRecovered after the stored seed is lost.
TEST_F(DataCacheFile, ARealKeyChangeWipesOnceThenReadsWithTheNewSeed)
{
    {
        DataCache::KeyCheck check{};
        auto cache = Open(&check);
        EXPECT_EQ(check, DataCache::KeyCheck::NoIndex);
        Populate(*cache);
    }

    // From here on neither index nor profile deciphers under the key of the new device id, which
    // is what separates a changed key from a single bad file.
    SetDeviceId("device-456");
    DataCache::KeyCheck check{};
    auto cache = Open(&check);
    EXPECT_EQ(check, DataCache::KeyCheck::MovedAside);
    EXPECT_TRUE(m_Log.Contains("[Database] Decrypt failed - signature mismatch 2: "));
    const std::string uid = SudokuUtils::Encrypt("device-456");
    ASSERT_FALSE(uid.empty());
    // Flushed before anything else was written.
    Platform::Prefs::Store().Reload();
    EXPECT_EQ(Platform::Prefs::GetString("uid"), uid);
    EXPECT_FALSE(Files::Exists(cache->GetGamePath(42)));
    EXPECT_FALSE(Files::Exists(cache->GamePlayerProfilePath()));
    EXPECT_TRUE(Files::IsFolder(cache->GamesDirectory()));
    // The old cache is moved aside whole, never deleted.
    const Path old1 = Files::DataFolder() / "DataCache.old-1";
    EXPECT_TRUE(Files::IsFile(old1 / "games" / "42"));
    EXPECT_TRUE(Files::IsFile(old1 / "profile.dat"));
    // Gives the next start an index to test its key against; the very first open, without one,
    // could only report NoIndex.
    ASSERT_TRUE(cache->SaveFile(cache->GetDatabaseIndexPath(), R"({"fresh":1})"));
    ASSERT_TRUE(cache->SaveFile(cache->GetGamePath(43), R"({"m_Id":43})"));

    // The next start reads what was written since, with the key from "uid".
    m_Log.Clear();
    auto next = Open(&check);
    EXPECT_EQ(check, DataCache::KeyCheck::KeyMatches);
    EXPECT_EQ(Load(*next, next->GetDatabaseIndexPath()), R"({"fresh":1})");
    EXPECT_EQ(Load(*next, next->GetGamePath(43)), R"({"m_Id":43})");
    EXPECT_FALSE(m_Log.Contains("signature mismatch"));

    // Losing the preference does not cost the store: the seed is found again.
    Platform::Prefs::DeleteKey("uid");
    auto recovered = Open(&check);
    EXPECT_EQ(check, DataCache::KeyCheck::KeyRecovered);
    // The recovered seed is also written back, so the preference again holds the same value as
    // before it was deleted.
    EXPECT_EQ(Platform::Prefs::GetString("uid"), uid);
    EXPECT_EQ(Load(*recovered, recovered->GetGamePath(43)), R"({"m_Id":43})");
}

// Both files that normally vouch for the key are spoiled at once, though the key is unchanged. The
// check must not conclude from their unreadable headers that the key is wrong, or it would move a
// good store aside.
TEST_F(DataCacheFile, DamagedHeadersOfIndexAndProfileNeverTakeTheKeyForChanged)
{
    auto cache = Open();
    Populate(*cache);
    ASSERT_TRUE(cache->SaveFile(cache->GetGamePath(43), R"({"m_Id":43})"));
    for (const Path& path : {cache->GetDatabaseIndexPath(), cache->GamePlayerProfilePath()})
    {
        Bytes bytes = *Files::ReadBytes(path);
        // The vector is XORed into the first plaintext block, so this flips one bit in the last
        // byte of the inner signature. The change to the ciphertext below then scrambles that
        // whole block, which holds both signature and length.
        bytes[8 + 3] ^= 0x01;  // the vector
        bytes[24 + 1] ^= 0x80; // the first enciphered block
        ASSERT_TRUE(Files::WriteBytes(path, bytes));
    }
    DataCache::KeyCheck check{};
    auto reopened = Open(&check);
    EXPECT_EQ(check, DataCache::KeyCheck::KeyMatches);
    EXPECT_EQ(Platform::Prefs::GetString("uid"), "");
    EXPECT_FALSE(Files::Exists(Files::DataFolder() / "DataCache.old-1"));
    EXPECT_EQ(Load(*reopened, reopened->GetGamePath(42)), R"({"m_Id":42})");
    EXPECT_EQ(Load(*reopened, reopened->GetGamePath(43)), R"({"m_Id":43})");
    EXPECT_EQ(Load(*reopened, reopened->GamePlayerProfilePath()), std::nullopt);
    EXPECT_TRUE(Files::IsFile(reopened->GetDatabaseDirectory() / "profile.dat.damaged-1"));
}

// The first pass starts with an empty store and has nothing to move. The remaining kMaxOldCaches +
// 1 passes each meet an index under a foreign key, one more than may be kept. Only the folder
// names are checked, not which change each one holds.
TEST_F(DataCacheFile, KeyChangesKeepABoundedNumberOfOldCaches)
{
    const Path data = Files::DataFolder();
    for (int change = 1; change <= DataCache::kMaxOldCaches + 2; ++change)
    {
        SetDeviceId("device-" + std::to_string(change));
        // A seed stored by an earlier change would otherwise stay in use, and the new device id
        // would not lead to a new key.
        Platform::Prefs::DeleteKey("uid");
        auto cache = Open();
        ASSERT_TRUE(
            cache->SaveFile(cache->GetDatabaseIndexPath(), "{\"change\":" + std::to_string(change) + "}"));
    }
    for (int n = 1; n <= DataCache::kMaxOldCaches; ++n)
        EXPECT_TRUE(Files::IsFile(data / ("DataCache.old-" + std::to_string(n)) / "index.dat")) << n;
    EXPECT_FALSE(Files::Exists(data / ("DataCache.old-" + std::to_string(DataCache::kMaxOldCaches + 1))));
}

TEST_F(DataCacheFile, AKilledWriteLeavesTheOldFileAndItsTemporaryIsRemovedAtOpen)
{
    auto cache = Open();
    const Path path = cache->GetGamePath(5);
    ASSERT_TRUE(cache->SaveFile(path, R"({"version":"old"})"));
    // A child process killed between the complete temporary file and the
    // rename, as a crash or SIGKILL there would leave it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Set after the fork, so the hook exists only in the child's copy of memory and the
        // parent's own writes are unaffected. If the hook were not reached, the child would exit
        // normally and the WIFSIGNALED assertion would fail.
        Files::SetWriteFaultHookForTests(
            [](const Path&, const Path&)
            {
                ::raise(SIGKILL);
                return true;
            });
        cache->SaveFile(path, R"({"version":"new"})");
        ::_exit(0);
    }
    int status = 0;
    // Waiting also reaps the child. Until then its process id still exists, and temporaries of a
    // running process are left alone, as the next test shows.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto temporaries = [&]
    {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(cache->GamesDirectory()))
            n += Files::IsTemporaryName(entry.path().filename().string()) ? 1 : 0;
        return n;
    };
    // Confirms that the kill really left a temporary behind; without this, the zero expected after
    // reopening would prove nothing.
    ASSERT_EQ(temporaries(), 1u);

    m_Log.Clear();
    auto reopened = Open();
    EXPECT_EQ(temporaries(), 0u);
    EXPECT_EQ(m_Log.Count("Removed 1 temporary files left by interrupted writes"), 1u);
    EXPECT_EQ(Load(*reopened, path), R"({"version":"old"})");
}

// The process id in a temporary's name tells whether its writer may still be busy with it. The
// test's own process and its parent are two that are sure to be running, so neither file may be
// removed at open.
TEST_F(DataCacheFile, ATemporaryFileOfARunningProcessIsLeftAlone)
{
    auto cache = Open();
    const Path mine = cache->GamesDirectory() / (".7.landora-tmp-" + std::to_string(::getpid()) + "-0");
    const Path parent = cache->GamesDirectory() / (".8.landora-tmp-" + std::to_string(::getppid()) + "-3");
    ASSERT_TRUE(Files::WriteText(mine, "{}"));
    ASSERT_TRUE(Files::WriteText(parent, "{}"));
    auto reopened = Open();
    EXPECT_TRUE(Files::IsFile(mine));
    EXPECT_TRUE(Files::IsFile(parent));
}

TEST_F(DataCacheFile, ACrashMidWriteLeavesTheOldFileWhole)
{
    auto cache = Open();
    const Path path = cache->GetGamePath(5);
    ASSERT_TRUE(cache->SaveFile(path, R"({"version":"old"})"));
    // Returning true makes the write stop before the rename, as a failure the caller gets to see:
    // SaveFile reports false and the process lives on, unlike in the test with the killed child.
    Files::SetWriteFaultHookForTests([](const Path&, const Path&) { return true; });
    EXPECT_FALSE(cache->SaveFile(path, R"({"version":"new"})"));
    // The hook is global, so it has to be cleared or later saves would fail too.
    Files::SetWriteFaultHookForTests(nullptr);
    EXPECT_TRUE(m_Log.Contains("[Database] Could not write "));
    EXPECT_EQ(Load(*cache, path), R"({"version":"old"})");
    // The leftover temporary file is not taken for a record.
    EXPECT_EQ(cache->ListGameIds(), std::vector<std::int64_t>{5});
}

TEST_F(DataCacheFile, LeadingMagicDamageIsRepairedOnRead)
{
    auto cache = Open();
    const Path path = cache->GetGamePath(3);
    ASSERT_TRUE(cache->SaveFile(path, R"({"m_Id":3})"));
    Bytes bytes = *Files::ReadBytes(path);
    // Only the first of the four signature bytes is changed. The rest of the container is intact,
    // so the text can still be deciphered and the file is not set aside.
    bytes[0] = 0x00;
    ASSERT_TRUE(Files::WriteBytes(path, bytes));
    EXPECT_EQ(Load(*cache, path), R"({"m_Id":3})");
    EXPECT_TRUE(m_Log.Contains("Recovered a file with a damaged signature"));
    // Written again once: the next read is clean.
    EXPECT_NE(*Files::ReadBytes(path), bytes);
    m_Log.Clear();
    EXPECT_EQ(Load(*cache, path), R"({"m_Id":3})");
    EXPECT_FALSE(m_Log.Contains("signature"));
}

// Without a key the cache must neither write nor treat existing files as foreign. The record stays
// in place byte for byte, ready for a start with a proper salt, and the setting's value must not
// appear in the log.
TEST_F(DataCacheFile, WithoutAUsableSaltNothingIsWrittenOrLogged)
{
    auto cache = Open();
    const Path path = cache->GetGamePath(8);
    ASSERT_TRUE(cache->SaveFile(path, R"({"m_Id":8})"));
    const Bytes before = *Files::ReadBytes(path);

    Platform::Settings::Set("dataCache.salt", "c7c0e257");
    DataCache::KeyCheck check{};
    auto broken = Open(&check);
    EXPECT_EQ(check, DataCache::KeyCheck::Unusable);
    EXPECT_FALSE(broken->writable());
    EXPECT_FALSE(broken->SaveFile(path, R"({"m_Id":8,"lost":true})"));
    EXPECT_EQ(*Files::ReadBytes(path), before);
    EXPECT_EQ(Load(*broken, path), std::nullopt);
    EXPECT_FALSE(m_Log.Contains("c7c0e257"));
}

// The same text saved again is already on disk and is not rewritten; a file
// changed, deleted or replaced since, or another enciphering, is written.
TEST_F(DataCacheFile, ASaveOfTheSameTextRewritesOnlyAFileChangedSince)
{
    auto cache = Open();
    const Path path = cache->GetGamePath(7);
    const std::string json = R"({"m_Id":7})";
    ASSERT_TRUE(cache->SaveFile(path, json));
    const auto firstBytes = *Files::ReadBytes(path);
    const auto isFile = [&]
    { return std::filesystem::status(path).type() == std::filesystem::file_type::regular; };
    ASSERT_TRUE(cache->SaveFile(path, json));
    // Each real write uses a new vector, so equal bytes prove that the file was not written again.
    EXPECT_EQ(*Files::ReadBytes(path), firstBytes) << "an unchanged save wrote the file again";

    // The cache's own memory of the last text is not enough to skip a save; the file on disk has
    // to be unchanged as well.
    ASSERT_TRUE(Files::WriteText(path, "tampered"));
    ASSERT_TRUE(cache->SaveFile(path, json));
    EXPECT_EQ(Load(*cache, path), json);

    std::filesystem::remove(path);
    ASSERT_TRUE(cache->SaveFile(path, json));
    EXPECT_TRUE(isFile());
    EXPECT_EQ(Load(*cache, path), json);

    // The text is the same but its form on disk is not, so this save must replace the container
    // with plain text.
    cache->SetEncrypt(false);
    ASSERT_TRUE(cache->SaveFile(path, json));
    EXPECT_EQ(Files::ReadText(path), json);
}

// The switch governs writing only. Reading goes by what the file contains, so a store may hold
// plain and enciphered records side by side.
TEST_F(DataCacheFile, EncipheringOffWritesPlainAndStillReadsContainers)
{
    auto cache = Open();
    const Path enciphered = cache->GetGamePath(1);
    ASSERT_TRUE(cache->SaveFile(enciphered, R"({"m_Id":1})"));
    cache->SetEncrypt(false);
    const Path plain = cache->GetGamePath(2);
    ASSERT_TRUE(cache->SaveFile(plain, R"({"m_Id":2})"));
    EXPECT_EQ(Files::ReadText(plain), R"({"m_Id":2})");
    EXPECT_EQ(Load(*cache, plain), R"({"m_Id":2})");
    EXPECT_EQ(Load(*cache, enciphered), R"({"m_Id":1})");
}

TEST_F(DataCacheFile, RecordNamesAndFolderScans)
{
    // Accepted names use ASCII letters, digits, dot, underscore and hyphen, up to 128 bytes. The
    // two dot names consist of allowed characters but are refused, because they would point at a
    // folder.
    const struct
    {
        std::string name;
        bool valid;
    } names[] = {{"abc_1.2-3", true},
                 {"", false},
                 {".", false},
                 {"..", false},
                 {"a/b", false},
                 {"../x", false},
                 {"a b", false},
                 {"a\\b", false},
                 {"fb?x#y", false},
                 {"ü", false},
                 {std::string(128, 'a'), true},
                 {std::string(129, 'a'), false}};
    for (const auto& n : names)
        EXPECT_EQ(DataCache::IsValidRecordName(n.name), n.valid) << n.name;

    auto cache = Open();
    // An unsafe name yields no path at all, so a caller cannot reach a file outside the record
    // folders with it.
    EXPECT_FALSE(cache->GetUserPath("../../preferences.json"));
    EXPECT_FALSE(cache->GetChallengeInfoPath(".."));
    EXPECT_TRUE(m_Log.Contains("Refusing an unsafe"));
    EXPECT_EQ(cache->GetChallengeInfoPath("m-1").value(), cache->ChallengesDirectory() / "m-1" / "info");
    EXPECT_EQ(cache->GetGamePath(-5), cache->GamesDirectory() / "-5");

    // Just the spelling that printing the number would give is accepted, so an id and its file
    // name map to each other one to one. "007" would otherwise stand for file "7", and one more
    // than INT64_MAX is refused rather than wrapped.
    const struct
    {
        std::string name;
        std::optional<std::int64_t> id;
    } ids[] = {{"123", 123},
               {"-5", -5},
               {"0", 0},
               {"9223372036854775807", INT64_MAX},
               {"9223372036854775808", std::nullopt},
               {"007", std::nullopt},
               {"+1", std::nullopt},
               {"12a", std::nullopt},
               {"123.tmp", std::nullopt},
               {"", std::nullopt}};
    for (const auto& i : ids)
        EXPECT_EQ(DataCache::ParseRecordId(i.name), i.id) << i.name;

    // Of these five files just two have names that are proper ids, and they are listed in
    // ascending order; the others are skipped without failing the scan.
    for (const char* name : {"123", "-5", "007", "abc", "123.tmp"})
        ASSERT_TRUE(Files::WriteText(cache->GamesDirectory() / name, "{}"));
    EXPECT_EQ(cache->ListGameIds(), (std::vector<std::int64_t>{-5, 123}));
    ASSERT_TRUE(Files::MakeFolders(cache->ChallengesDirectory() / "match-1"));
    // The space makes this an invalid record name, so the folder is passed over.
    ASSERT_TRUE(Files::MakeFolders(cache->ChallengesDirectory() / "bad name"));
    EXPECT_EQ(cache->ListChallengeIds(), std::vector<std::string>{"match-1"});
}

// A reset removes the records, index and profile but leaves the four record folders in place and
// empty, at the same location.
TEST_F(DataCacheFile, ResetDatabaseLeavesEmptyRecordFolders)
{
    auto cache = Open();
    Populate(*cache);
    cache->ResetDatabase();
    for (const Path& folder : {cache->ChallengesDirectory(), cache->PuzzlesDirectory(),
                               cache->GamesDirectory(), cache->UsersDirectory()})
    {
        EXPECT_TRUE(Files::IsFolder(folder));
        EXPECT_TRUE(Files::ListFiles(folder).empty());
    }
    EXPECT_FALSE(Files::Exists(cache->GamePlayerProfilePath()));
    EXPECT_FALSE(Files::Exists(cache->GetDatabaseIndexPath()));
    EXPECT_EQ(cache->GetDatabaseDirectory(), Files::DataFolder() / "DataCache");
}

} // namespace
} // namespace Sudoku::Testing
