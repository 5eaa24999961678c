/*
 * Stores the game's records as files under one root folder, normally as AES-CBC containers whose
 * key is the SHA-256 of a seed and a configured salt. The constructor loads the salt, and
 * InitDataCache derives the key and tests it against the index, which may end in a recovered seed,
 * a store moved aside or a run that refuses writes. SaveFile and LoadFile then carry text to and
 * from disk, sharing the key, the refusal flag and a memory of what each file last held.
 * Unreadable files are renamed where possible, not deleted, and reported as absent.
 */
#include "data/DataCache.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include <sys/stat.h>

#include "foundation/M.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/Crypto.h"
#include "platform/services/Device.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "platform/services/Unicode.h"

namespace Sudoku
{

using Zel::Debugging::M;
namespace Files = Platform::Files;
namespace Crypto = Platform::Crypto;
namespace Fmt = DataCacheFormat;

// Shared by all instances and replaced whenever one is constructed. While it is empty
// GenerateMasterKey fails, so no key exists.
std::optional<DataCache::SaltBytes> DataCache::s_Salt;

namespace
{

// Appends the value as four bytes, lowest first, whatever the machine's byte order: 300 (0x12C)
// becomes 2C 01 00 00. GetInt32 is its inverse, and the two must change together or stored lengths
// become unreadable.
void PutInt32(Platform::Bytes& out, std::int32_t value)
{
    // Shifting the unsigned form keeps negative values well defined: -1 gives FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
}

// Reads four bytes with no bounds check, so the caller must have made sure that they exist.
std::int32_t GetInt32(const std::uint8_t* p)
{
    std::uint32_t u = 0;
    // Runs from the highest byte down: 2C 01 00 00 builds 0, 0, 1 and then 0x12C, which is 300.
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | p[i];
    return static_cast<std::int32_t>(u);
}

bool StartsWithSignature(const Platform::Bytes& bytes)
{
    // The size test must come first, because std::equal walks the whole signature and would read
    // past the end of a shorter file.
    return bytes.size() >= Fmt::kSignature.size() &&
           std::equal(Fmt::kSignature.begin(), Fmt::kSignature.end(), bytes.begin());
}

// Whole blocks after the header, at least one of them.
bool HasContainerShape(const Platform::Bytes& bytes)
{
    // The lower bound is tested first because the subtraction is unsigned and would wrap on a file
    // shorter than the header.
    return bytes.size() >= Fmt::kHeaderSize + Fmt::kAesBlockSize &&
           (bytes.size() - Fmt::kHeaderSize) % Fmt::kAesBlockSize == 0;
}

// The IV begins at byte 8, after the signature and the four-byte field that EncryptString writes.
// As in CipherOf, nothing is checked here: callers test HasContainerShape first.
Platform::ByteView IvOf(const Platform::Bytes& bytes)
{
    return Platform::ByteView(bytes.data() + 8, Fmt::kAesIvSize);
}

Platform::ByteView CipherOf(const Platform::Bytes& bytes)
{
    return Platform::ByteView(bytes.data() + Fmt::kHeaderSize, bytes.size() - Fmt::kHeaderSize);
}

// The first deciphered block, when the file has the container's shape.
std::optional<Platform::Bytes> FirstBlock(const Platform::Bytes& bytes, const DataCache::KeyBytes& key)
{
    if (!HasContainerShape(bytes))
        return std::nullopt;
    // In CBC the first plain block depends only on the key, the IV and the first cipher block, so
    // one block is enough to test a key. Padding must be off, since it sits at the end of the
    // message and not in this block.
    return Crypto::AesCbcDecrypt(key, IvOf(bytes),
                                 Platform::ByteView(bytes.data() + Fmt::kHeaderSize, Fmt::kAesBlockSize),
                                 Crypto::Padding::None);
}

// Index of the first byte of `block` that differs from the signature, or -1.
int SignatureMismatchAt(const Platform::Bytes& block)
{
    // A block that ends early counts as a mismatch at its end, so -1 means that the whole
    // signature was found.
    for (std::size_t i = 0; i < Fmt::kSignature.size(); ++i)
        if (i >= block.size() || block[i] != Fmt::kSignature[i])
            return static_cast<int>(i);
    return -1;
}

std::string PathText(const Files::Path& path)
{
    return path.string();
}

void LogUnsafeName(std::string_view what, std::string_view name)
{
    // Logs the length of the rejected name but not its text.
    M::LogError(DataCache::kLogChannel, "Refusing an unsafe " + std::string(what) + " as a file name (" +
                                            std::to_string(name.size()) + " bytes)");
}

} // namespace

DataCache::DataCache()
{
    s_Salt = ReadSaltSetting();
}

// ---- key ------------------------------------------------------------------

std::optional<DataCache::SaltBytes> DataCache::ReadSaltSetting()
{
    const std::string hex = Platform::Settings::GetString(Fmt::kSaltSetting);
    SaltBytes salt{};
    // Two digits are needed for each salt byte. A wrong length clears ok at once, so the loop
    // never indexes past the end of the text.
    bool ok = hex.size() == 2 * salt.size();
    for (std::size_t i = 0; ok && i < salt.size(); ++i)
    {
        const int hi = Crypto::HexDigit(hex[2 * i]);
        const int lo = Crypto::HexDigit(hex[2 * i + 1]);
        ok = hi >= 0 && lo >= 0;
        // "3f" gives hi 3 and lo 15, stored as 0x3F. If a digit was invalid the byte written here
        // is meaningless, but ok is already false and the whole salt is dropped below.
        salt[i] = static_cast<std::uint8_t>((hi << 4) | (lo & 0xF));
    }
    if (!ok)
    {
        M::LogError(kLogChannel,
                    "The setting " + std::string(Fmt::kSaltSetting) +
                        " is missing or not 64 hexadecimal digits; the data cache cannot be used");
        return std::nullopt;
    }
    return salt;
}

// Hashes the seed's bytes followed by the salt's. The same pair gives the same key on each run;
// changing the order, the seed or the salt makes existing containers undecipherable.
DataCache::KeyBytes DataCache::DeriveKey(std::string_view seed, const SaltBytes& salt)
{
    Platform::Bytes material(seed.begin(), seed.end());
    material.insert(material.end(), salt.begin(), salt.end());
    const auto digest = SudokuUtils::SHA256(material);
    KeyBytes key{};
    std::copy(digest.begin(), digest.end(), key.begin());
    return key;
}

bool DataCache::GenerateMasterKey(std::string_view seed)
{
    if (!s_Salt)
    {
        // An earlier key is dropped too, so a failed call cannot leave the cache enciphering under
        // an old seed.
        m_MasterKey.reset();
        return false;
    }
    m_MasterKey = DeriveKey(seed, *s_Salt);
    return true;
}

// A stored seed wins over the device's id. VerifyStoreKey relies on this: once it has saved a seed
// in the preference, later runs derive the same key from it.
std::string DataCache::CurrentSeed()
{
    std::string uid = Platform::Prefs::GetString(Fmt::kUidPref);
    if (!uid.empty())
        return uid;
    return Platform::Device::UniqueId();
}

// Has to run before containers are read or written, as it sets the key. It starts by lifting any
// earlier refusal of writes; the steps below may impose it again. A result of Unusable means that
// records can still be loaded where possible but not saved.
DataCache::KeyCheck DataCache::InitDataCache(bool encrypt)
{
    m_Encrypt = encrypt;
    m_WritesRefused = false;
    if (!GenerateMasterKey(CurrentSeed()))
    {
        // Without the salt no enciphered file can be read; writing would
        // replace them with files the next run could not tell apart.
        m_WritesRefused = true;
        M::LogError(kLogChannel, "No data-cache key: records are read-only for this run");
        return KeyCheck::Unusable;
    }
    return VerifyStoreKey();
}

// Tests a key on a file's first block without touching the instance's state or the file. foundByte
// and expectedByte may be null and are filled only for Mismatch. Damaged means that the file could
// not be read or has no whole block to test, which says nothing about the key.
DataCache::KeyProbe DataCache::ProbeKey(const Path& path, const KeyBytes& key, int* foundByte,
                                        int* expectedByte)
{
    if (!Files::IsFile(path))
        return KeyProbe::NoFile;
    const auto bytes = Files::ReadBytes(path, kMaxRecordFileBytes);
    if (!bytes)
        return KeyProbe::Damaged;
    if (!StartsWithSignature(*bytes))
        return KeyProbe::NotEnciphered;
    const auto block = FirstBlock(*bytes, key);
    if (!block)
        return KeyProbe::Damaged;
    const int at = SignatureMismatchAt(*block);
    if (at < 0)
        return KeyProbe::Matches;
    if (foundByte)
        *foundByte = (*block)[static_cast<std::size_t>(at)];
    if (expectedByte)
        *expectedByte = Fmt::kSignature[static_cast<std::size_t>(at)];
    return KeyProbe::Mismatch;
}

// Searches for one proof that the key is right: the profile first, then the flat folders, then
// each challenge's own folder, stopping at the first match. The index is left out because the
// caller has already seen it fail. Plain files prove nothing and do not count.
bool DataCache::AnyRecordFileDeciphers(const KeyBytes& key) const
{
    auto deciphers = [&key](const Path& p) { return ProbeKey(p, key) == KeyProbe::Matches; };
    if (deciphers(GamePlayerProfilePath()))
        return true;
    for (const Path& folder : {GamesDirectory(), UsersDirectory(), PuzzlesDirectory()})
        for (const auto& name : Files::ListFiles(folder))
            if (deciphers(folder / name))
                return true;
    for (const auto& id : ListChallengeIds())
    {
        const Path folder = ChallengesDirectory() / id;
        for (const auto& name : Files::ListFiles(folder))
            if (deciphers(folder / name))
                return true;
    }
    return false;
}

// Decides from the index whether the key still fits the store. It dereferences m_MasterKey, so
// GenerateMasterKey must have succeeded first. Gentler explanations are tried before the store is
// moved: no evidence, a damaged index, a lost preference, then damage to the index alone.
DataCache::KeyCheck DataCache::VerifyStoreKey()
{
    const Path index = GetDatabaseIndexPath();
    int found = 0;
    int expected = 0;
    const KeyProbe probe = ProbeKey(index, *m_MasterKey, &found, &expected);
    // A missing or plain index holds nothing enciphered, so it can neither confirm nor refute the
    // key.
    if (probe == KeyProbe::NoFile || probe == KeyProbe::NotEnciphered)
        return KeyCheck::NoIndex;
    // Damaged counts as a match because a truncated or unreadable index is no sign of another key,
    // and moving the whole store for it would hide good files.
    if (probe == KeyProbe::Matches || probe == KeyProbe::Damaged)
        return KeyCheck::KeyMatches;

    // The seed the device would hold after a key change: if the index was
    // written under it, only the preference was lost. Adopt it, wipe nothing.
    const std::string deviceSeed = SudokuUtils::Encrypt(Platform::Device::UniqueId());
    // If this seed is already the current one, its key has just failed and a second probe would
    // give the same answer.
    if (!deviceSeed.empty() && deviceSeed != CurrentSeed())
    {
        const KeyBytes candidate = DeriveKey(deviceSeed, *s_Salt);
        if (ProbeKey(index, candidate) == KeyProbe::Matches)
        {
            // Saving the seed makes CurrentSeed return it on the next start. Without this the same
            // recovery would be needed again each time.
            Platform::Prefs::SetString(Fmt::kUidPref, deviceSeed);
            if (!Platform::Prefs::Save())
                M::LogError(kLogChannel, "Could not save the preference uid");
            m_MasterKey = candidate;
            M::LogWarning(kLogChannel,
                          "The store was written under the device's stored seed; using it again");
            return KeyCheck::KeyRecovered;
        }
    }

    // Files that fail could be damage, however many: the key changed only
    // when no enciphered file of the cache deciphers under it.
    if (AnyRecordFileDeciphers(*m_MasterKey))
    {
        M::LogError(kLogChannel,
                    "The index does not decipher but other files of the store do: treating the index as "
                    "damaged");
        return KeyCheck::KeyMatches;
    }

    // Only a Mismatch gets this far, so ProbeKey has filled both numbers.
    M::Log(kLogChannel, "Decrypt failed - signature mismatch 2: " + std::to_string(found) + " vs " +
                            std::to_string(expected));
    if (deviceSeed.empty())
    {
        // Without a stable new seed a wipe would repeat on every start.
        m_WritesRefused = true;
        M::LogError(kLogChannel,
                    "The store key changed but no new seed can be made: records are read-only for "
                    "this run");
        return KeyCheck::Unusable;
    }
    Platform::Prefs::SetString(Fmt::kUidPref, deviceSeed);
    // The new seed must be on disk before any file is written under it.
    if (!Platform::Prefs::Save())
        M::LogError(kLogChannel, "Could not save the preference uid");
    // From here on new files use the new key. The old files cannot be read with it, which is why
    // they are moved out of the way before this method returns normally.
    GenerateMasterKey(deviceSeed);
    M::LogWarning(kLogChannel,
                  "The store key changed (no file of the store deciphers): moving the data cache "
                  "aside as " +
                      std::string(Fmt::kRootFolder) + ".old-1");
    if (!MoveCacheAside())
    {
        // Nothing may be written over files that could still be recovered.
        m_WritesRefused = true;
        M::LogError(kLogChannel, "Could not move the data cache aside: records are read-only for this run");
        return KeyCheck::Unusable;
    }
    return KeyCheck::MovedAside;
}

// Renames the store to ".old-1" and shifts earlier copies up by one, deleting the oldest. If
// kMaxOldCaches were 3, old-3 would be deleted, old-2 would become old-3, old-1 would become old-2
// and the store old-1. False means that a step failed; the steps already done are not undone.
bool DataCache::MoveCacheAside()
{
    const Path root = GetDatabaseDirectory();
    // Guards the moves and deletions below against an empty or relative root, and against one
    // directly under the file system's root: for "/x" the parent "/" equals the root path, so it
    // is refused.
    if (root.empty() || !root.is_absolute() || root.parent_path().empty() ||
        root.parent_path() == root.root_path())
        return false;
    // With no store there is nothing to preserve, so this counts as success.
    if (!Files::Exists(root))
        return true;
    auto old = [&root](int n)
    { return root.parent_path() / (root.filename().string() + ".old-" + std::to_string(n)); };
    if (Files::Exists(old(kMaxOldCaches)) && !Files::DeleteFolder(old(kMaxOldCaches)))
        return false;
    // Goes from the highest number down so that each target name is already free. Counting upwards
    // would move old-1 onto old-2 before old-2 had been moved.
    for (int n = kMaxOldCaches - 1; n >= 1; --n)
        if (Files::Exists(old(n)) && !Files::Move(old(n), old(n + 1)))
            return false;
    return Files::Move(root, old(1));
}

// ---- paths ------------------------------------------------------------------

DataCache::Path DataCache::GetDatabaseDirectory() const
{
    const Path base = Files::DataFolder();
    // Without a data folder the result is empty and the paths built on it are relative. InsideRoot
    // turns those down, so SaveFile writes nothing.
    if (base.empty())
        return {};
    return base / std::string(Fmt::kRootFolder);
}

DataCache::Path DataCache::GetDatabaseIndexPath() const
{
    return GetDatabaseDirectory() / std::string(Fmt::kIndexFile);
}
DataCache::Path DataCache::GamePlayerProfilePath() const
{
    return GetDatabaseDirectory() / std::string(Fmt::kProfileFile);
}
DataCache::Path DataCache::ChallengesDirectory() const
{
    return GetDatabaseDirectory() / std::string(Fmt::kChallengesFolder);
}
DataCache::Path DataCache::PuzzlesDirectory() const
{
    return GetDatabaseDirectory() / std::string(Fmt::kPuzzlesFolder);
}
DataCache::Path DataCache::GamesDirectory() const
{
    return GetDatabaseDirectory() / std::string(Fmt::kGamesFolder);
}
DataCache::Path DataCache::UsersDirectory() const
{
    return GetDatabaseDirectory() / std::string(Fmt::kUsersFolder);
}

// Accepts ASCII letters, digits, '_', '.' and '-', up to the length limit. Path separators are
// thereby excluded, and since dots are allowed, "." and ".." need their own test or they would
// name a folder.
bool DataCache::IsValidRecordName(std::string_view name)
{
    if (name.empty() || name.size() > Fmt::kMaxRecordNameLength || name == "." || name == "..")
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c)
                       {
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                  (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
                       });
}

std::optional<std::int64_t> DataCache::ParseRecordId(std::string_view name)
{
    // The longest 64-bit number, -9223372036854775808, has 20 characters, so longer names can be
    // turned away before parsing.
    if (name.empty() || name.size() > 20)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The whole name must be consumed: "12.damaged-1" stops at the dot and is rejected, which
    // keeps files set aside by SetAsideDamaged out of the id lists.
    if (ec != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    // Demands the spelling that std::to_string gives, as GetGamePath and GetPuzzlePath do. "007"
    // would parse as 7, but the path built for 7 would not lead back to that file.
    if (std::to_string(value) != name)
        return std::nullopt;
    return value;
}

std::optional<DataCache::Path> DataCache::GetChallengeDirectory(std::string_view matchId) const
{
    if (!IsValidRecordName(matchId))
    {
        LogUnsafeName("match id", matchId);
        return std::nullopt;
    }
    return Files::JoinConfined(ChallengesDirectory(), matchId);
}

std::optional<DataCache::Path> DataCache::GetChallengeInfoPath(std::string_view matchId) const
{
    auto folder = GetChallengeDirectory(matchId);
    if (!folder)
        return std::nullopt;
    return *folder / std::string(Fmt::kChallengeInfoFile);
}

DataCache::Path DataCache::GetGamePath(std::int64_t gameId) const
{
    return GamesDirectory() / std::to_string(gameId);
}

DataCache::Path DataCache::GetPuzzlePath(std::int64_t puzzleId) const
{
    return PuzzlesDirectory() / std::to_string(puzzleId);
}

std::optional<DataCache::Path> DataCache::GetUserPath(std::string_view playerId) const
{
    if (!IsValidRecordName(playerId))
    {
        LogUnsafeName("player id", playerId);
        return std::nullopt;
    }
    return Files::JoinConfined(UsersDirectory(), playerId);
}

DataCache::Path DataCache::GetDatabaseChampRulesPath() const
{
    return GetDatabaseDirectory() / std::string(Fmt::kChampionshipFile);
}

std::optional<DataCache::Path> DataCache::GetDatabasePath(std::string_view name) const
{
    if (!IsValidRecordName(name))
    {
        LogUnsafeName("name", name);
        return std::nullopt;
    }
    return Files::JoinConfined(GetDatabaseDirectory(), name);
}

// Unlike the other path getters this one creates the match's folder, even when the caller only
// wants to read. The player id is checked first, so a rejected id leaves no folder behind.
std::optional<DataCache::Path> DataCache::GetChallengeUserPath(std::string_view matchId,
                                                               std::string_view playerId) const
{
    auto folder = GetChallengeDirectory(matchId);
    if (!folder)
        return std::nullopt;
    if (!IsValidRecordName(playerId))
    {
        LogUnsafeName("player id", playerId);
        return std::nullopt;
    }
    EnsureDirectoryExists(*folder);
    return *folder / (std::string(playerId) + ".dat");
}

bool DataCache::EnsureDirectoryExists(const Path& folder)
{
    return Files::MakeFolders(folder);
}

// False for a missing file as well as for a failed deletion; folders are left alone.
bool DataCache::DeleteCacheFile(const Path& file)
{
    return Files::IsFile(file) && Files::DeleteFile(file);
}

void DataCache::ReportFolderInPlace(const Path& path) const
{
    // insert reports true only for a path not seen before, so a folder that stays in place is
    // logged once per instance and not on each listing or load.
    if (m_ReportedFolders.insert(path.string()).second)
        M::LogError(kLogChannel,
                    "A folder stands where a record file should be, ignoring it: " + PathText(path));
}

std::vector<std::int64_t> DataCache::ListGameIds() const
{
    std::vector<std::int64_t> ids;
    for (const auto& name : Files::ListFiles(GamesDirectory()))
        if (auto id = ParseRecordId(name))
            ids.push_back(*id);
    // Folders named like an id are reported but not returned, because a record must be a file.
    for (const auto& name : Files::ListFolders(GamesDirectory()))
        if (ParseRecordId(name))
            ReportFolderInPlace(GamesDirectory() / name);
    return ids;
}

std::vector<std::int64_t> DataCache::ListPuzzleIds() const
{
    std::vector<std::int64_t> ids;
    for (const auto& name : Files::ListFiles(PuzzlesDirectory()))
        if (auto id = ParseRecordId(name))
            ids.push_back(*id);
    for (const auto& name : Files::ListFolders(PuzzlesDirectory()))
        if (ParseRecordId(name))
            ReportFolderInPlace(PuzzlesDirectory() / name);
    return ids;
}

// Each challenge is a folder, so plain files are ignored, as are names that GetChallengeDirectory
// would refuse.
std::vector<std::string> DataCache::ListChallengeIds() const
{
    std::vector<std::string> ids;
    for (const auto& name : Files::ListFolders(ChallengesDirectory()))
        if (IsValidRecordName(name))
            ids.push_back(name);
    return ids;
}

bool DataCache::InsideRoot(const Path& path) const
{
    const Path root = GetDatabaseDirectory();
    // An empty or relative root contains nothing, which blocks writing when there is no persistent
    // data folder.
    return !root.empty() && root.is_absolute() && Files::IsInside(root, path);
}

// ---- writing ------------------------------------------------------------------

DataCache::EncryptOutcome DataCache::EncryptString(const Path& path, std::string_view contents)
{
    // The stored length is a signed 32-bit number, so larger contents cannot be described by the
    // container. NotEnciphered means that nothing has been written yet, which lets SaveFile fall
    // back to plain text.
    if (!m_MasterKey || contents.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return EncryptOutcome::NotEnciphered;

    // The enciphered part is the signature, the length and the text; for "hello" the length bytes
    // are 05 00 00 00. The signature comes first so that FirstBlock can reveal a wrong key without
    // deciphering the rest.
    Platform::Bytes inner;
    inner.reserve(Fmt::kInnerHeaderSize + contents.size());
    inner.insert(inner.end(), Fmt::kSignature.begin(), Fmt::kSignature.end());
    PutInt32(inner, static_cast<std::int32_t>(contents.size()));
    inner.insert(inner.end(), contents.begin(), contents.end());

    // A fresh IV makes the same text encipher differently each time, so two files cannot be
    // compared by their bytes. AlreadyOnDisk compares the plain text instead.
    const Platform::Bytes iv = Crypto::RandomIv();
    const auto cipher = Crypto::AesCbcEncrypt(*m_MasterKey, iv, inner);
    if (!cipher)
        return EncryptOutcome::NotEnciphered;

    Platform::Bytes file;
    file.reserve(Fmt::kHeaderSize + cipher->size());
    file.insert(file.end(), Fmt::kSignature.begin(), Fmt::kSignature.end());
    // Fills the four bytes before the IV, which IvOf expects at offset 8. The reading code here
    // does not look at this value.
    PutInt32(file, 0);
    file.insert(file.end(), iv.begin(), iv.end());
    file.insert(file.end(), cipher->begin(), cipher->end());
    return Files::WriteBytes(path, file) ? EncryptOutcome::Written : EncryptOutcome::WriteFailed;
}

// Writes the text, enciphered when m_Encrypt is set, and returns true when the file holds it
// afterwards, including when no write was needed. The refusal and the root check come before the
// folder is created, so a rejected save leaves no trace on disk.
bool DataCache::SaveFile(const Path& path, std::string_view contents)
{
    if (m_WritesRefused)
    {
        M::LogError(kLogChannel,
                    "Not writing " + PathText(path.filename()) + ": the data cache is read-only");
        return false;
    }
    if (!InsideRoot(path))
    {
        M::LogError(kLogChannel, "Not writing outside the data cache: " + PathText(path));
        return false;
    }
    if (!EnsureDirectoryExists(path.parent_path()))
    {
        M::LogError(kLogChannel, "Could not create the folder of " + PathText(path));
        return false;
    }
    if (AlreadyOnDisk(path, contents, m_Encrypt))
        return true;
    if (m_Encrypt)
    {
        // Only NotEnciphered goes on to the plain write. A failed write ends here, since the text
        // was enciphered and the trouble lies with the disk.
        switch (EncryptString(path, contents))
        {
        case EncryptOutcome::Written:
            RememberWritten(path, contents, true);
            return true;
        case EncryptOutcome::WriteFailed:
            M::LogError(kLogChannel, "Could not write " + PathText(path));
            return false;
        case EncryptOutcome::NotEnciphered:
            M::LogWarning(kLogChannel,
                          "Could not encipher " + PathText(path.filename()) + "; writing it plain");
            break;
        }
    }
    if (!Files::WriteText(path, contents))
    {
        // After a failed write the file's state is unknown, so its entry is dropped and the next
        // save of the same text writes again.
        m_Written.erase(path.string());
        M::LogError(kLogChannel, "Could not write " + PathText(path));
        return false;
    }
    RememberWritten(path, contents, false);
    return true;
}

namespace
{
bool StatFile(const std::filesystem::path& path, struct stat& st)
{
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
std::int64_t ModifiedNs(const struct stat& st)
{
    // Whole nanoseconds let two writes within one second be told apart: 2 s and 5 ns give
    // 2000000005.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}
} // namespace

// True when writing would change nothing: same text, same form, same key if enciphered, and a file
// whose inode, size and time are still those recorded. The last part catches files replaced,
// edited or deleted behind the cache's back. The comparisons in memory come first and spare the
// stat call when the text differs.
bool DataCache::AlreadyOnDisk(const Path& path, std::string_view contents, bool encrypted) const
{
    const auto it = m_Written.find(path.string());
    if (it == m_Written.end())
        return false;
    const WrittenFile& w = it->second;
    struct stat st
    {
    };
    return w.encrypted == encrypted && (!encrypted || w.key == m_MasterKey) && w.contents == contents &&
           StatFile(path, st) && static_cast<std::uint64_t>(st.st_ino) == w.inode && st.st_size == w.size &&
           ModifiedNs(st) == w.modifiedNs;
}

// Call it only when the file is known to hold these contents, since a wrong entry would make
// SaveFile skip a needed write. If the file cannot be examined the entry is removed, and the next
// save simply writes.
void DataCache::RememberWritten(const Path& path, std::string_view contents, bool encrypted)
{
    struct stat st
    {
    };
    if (!StatFile(path, st))
    {
        m_Written.erase(path.string());
        return;
    }
    WrittenFile& w = m_Written[path.string()];
    w.contents.assign(contents);
    w.encrypted = encrypted;
    // A plain file does not depend on the key, so none is kept for it.
    w.key = encrypted ? m_MasterKey : std::nullopt;
    w.inode = static_cast<std::uint64_t>(st.st_ino);
    w.size = static_cast<std::int64_t>(st.st_size);
    w.modifiedNs = ModifiedNs(st);
}

// ---- reading ------------------------------------------------------------------

DataCache::DecryptOutcome DataCache::DecryptBytes(const Platform::Bytes& bytes, const Path& path,
                                                  std::optional<std::string>& contents, bool logMismatch)
{
    // Cleared first so that no failure can hand back older text. Read with empty contents is a
    // case of its own: the file deciphered, but its text is not UTF-8.
    contents.reset();
    const std::string where = PathText(path);

    if (!StartsWithSignature(bytes))
    {
        // Finds the byte to report. The signature did not match, so the walk stops inside it,
        // either at a differing byte or at the end of a short file, which is shown as -1.
        std::size_t at = 0;
        while (at < Fmt::kSignature.size() && at < bytes.size() && bytes[at] == Fmt::kSignature[at])
            ++at;
        const int fileByte = at < bytes.size() ? bytes[at] : -1;
        M::LogError(kLogChannel, "Invalid file signature: " + std::to_string(fileByte) + " vs " +
                                     std::to_string(static_cast<int>(Fmt::kSignature[at])) +
                                     ", ignoring file: " + where);
        // A container whose leading magic alone was damaged still carries a
        // readable block: recover it rather than lose the record.
        if (m_MasterKey && HasContainerShape(bytes))
        {
            const auto block = FirstBlock(bytes, *m_MasterKey);
            if (block && SignatureMismatchAt(*block) < 0)
            {
                // Works on a copy with the signature restored. The nested call sees a valid start
                // and cannot enter this branch again, so the recursion is one level deep.
                Platform::Bytes repaired = bytes;
                std::copy(Fmt::kSignature.begin(), Fmt::kSignature.end(), repaired.begin());
                const auto outcome = DecryptBytes(repaired, path, contents, logMismatch);
                if (outcome == DecryptOutcome::Read)
                {
                    M::LogWarning(kLogChannel, "Recovered a file with a damaged signature: " + where);
                    m_RecoveredSignature = true;
                    return outcome;
                }
                contents.reset();
            }
        }
        return DecryptOutcome::NotEnciphered;
    }

    if (!m_MasterKey)
    {
        M::LogError(kLogChannel, "Decrypt failed - no key for " + where);
        m_LastDamage.clear(); // not damage: no key to read it with
        return DecryptOutcome::Damaged;
    }
    if (!HasContainerShape(bytes))
    {
        M::LogError(kLogChannel, "Decrypt failed - truncated file of " + std::to_string(bytes.size()) +
                                     " bytes, treating it as absent: " + where);
        m_LastDamage = "truncated container of " + std::to_string(bytes.size()) + " bytes";
        return DecryptOutcome::Damaged;
    }
    // Testing the first block separately tells a wrong key from later damage: if the signature is
    // right and the full pass below fails, the key was good and the rest of the file is not.
    const auto block = FirstBlock(bytes, *m_MasterKey);
    const int at = block ? SignatureMismatchAt(*block) : 0;
    if (!block || at >= 0)
    {
        if (logMismatch && block)
            M::Log(kLogChannel,
                   "Decrypt failed - signature mismatch 2: " +
                       std::to_string(static_cast<int>((*block)[static_cast<std::size_t>(at)])) + " vs " +
                       std::to_string(static_cast<int>(Fmt::kSignature[static_cast<std::size_t>(at)])));
        M::LogError(kLogChannel,
                    "Decrypt failed - the file does not decipher with the store key, treating it as "
                    "absent: " +
                        where);
        m_LastDamage = "does not decipher with the store key";
        return DecryptOutcome::Damaged;
    }
    const auto plain = Crypto::AesCbcDecrypt(*m_MasterKey, IvOf(bytes), CipherOf(bytes));
    // The plain text must at least hold the signature and the length. This also keeps the
    // subtraction in the length check from wrapping below zero.
    if (!plain || plain->size() < Fmt::kInnerHeaderSize)
    {
        M::LogError(kLogChannel, "Decrypt failed - damaged padding, treating the file as absent: " + where);
        m_LastDamage = "damaged padding";
        return DecryptOutcome::Damaged;
    }
    const std::int32_t n = GetInt32(plain->data() + 4);
    // The sign is tested before the cast, which would turn -1 into a huge number. With 13 plain
    // bytes and an 8-byte inner header, lengths 0 to 5 are accepted.
    if (n < 0 || static_cast<std::size_t>(n) > plain->size() - Fmt::kInnerHeaderSize)
    {
        M::LogError(kLogChannel, "Decrypt failed - payload length " + std::to_string(n) +
                                     " out of range, treating the file as absent: " + where);
        m_LastDamage = "payload length out of range";
        return DecryptOutcome::Damaged;
    }
    std::string text(reinterpret_cast<const char*>(plain->data()) + Fmt::kInnerHeaderSize,
                     static_cast<std::size_t>(n));
    if (!Platform::Strings::IsValidUtf8(text))
    {
        M::LogError(kLogChannel, "File content is not UTF8 " + where);
        return DecryptOutcome::Read;
    }
    contents = std::move(text);
    return DecryptOutcome::Read;
}

// Only reads: unlike LoadFile it neither sets a damaged file aside nor records what the file
// holds.
DataCache::DecryptOutcome DataCache::DecryptFile(const Path& path, std::optional<std::string>& contents)
{
    contents.reset();
    const auto bytes = Files::ReadBytes(path, kMaxRecordFileBytes);
    if (!bytes)
    {
        M::LogError(kLogChannel, "Decrypt failed - file was null");
        return DecryptOutcome::NotEnciphered;
    }
    return DecryptBytes(*bytes, path, contents, true);
}

// Returns true only with contents set. A container is deciphered, anything else is tried as UTF-8
// text, and what fits neither is set aside. It can change the disk: damaged files are renamed and
// recovered ones rewritten.
bool DataCache::LoadFile(const Path& path, std::optional<std::string>& contents)
{
    contents.reset();
    if (!Files::IsFile(path))
    {
        if (Files::IsFolder(path))
            ReportFolderInPlace(path);
        return false;
    }
    const auto bytes = Files::ReadBytes(path, kMaxRecordFileBytes);
    if (!bytes)
    {
        if (!Files::LastReadError().empty())
            SetAsideDamaged(path, Files::LastReadError());
        else
            M::LogError(kLogChannel, "Decrypt failed - file was null");
        return false;
    }
    // Files in our container are deciphered whatever m_Encrypt says (it only
    // decides how files are written), so switching it never loses a file.
    m_RecoveredSignature = false;
    switch (DecryptBytes(*bytes, path, contents, true))
    {
    case DecryptOutcome::Read:
        if (!contents)
        {
            SetAsideDamaged(path, "the deciphered content is not UTF-8");
            return false;
        }
        // Written again once, whole, so that the next start reads it clean.
        if (m_RecoveredSignature && SaveFile(path, *contents))
            M::Log(kLogChannel, "Rewrote the recovered file: " + PathText(path));
        else if (!m_RecoveredSignature)
            RememberWritten(path, *contents, true); // a save of the same text need not write
        // Lowered even if the rewrite failed. The text was read either way, so the load still
        // succeeds.
        m_RecoveredSignature = false;
        return true;
    case DecryptOutcome::Damaged:
        // An empty reason means that there was no key. The file may be sound, so it stays in place
        // for a run that has one.
        if (!m_LastDamage.empty())
            SetAsideDamaged(path, m_LastDamage);
        return false;
    case DecryptOutcome::NotEnciphered:
        break;
    }

    std::string text = Platform::ToText(*bytes);
    // A UTF-8 byte order mark is three bytes long and is not part of the record, so it is removed
    // before the text is checked and returned.
    const bool bom = text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0;
    if (bom)
        text.erase(0, 3);
    if (!Platform::Strings::IsValidUtf8(text))
    {
        SetAsideDamaged(path, "neither a readable container nor UTF-8 text");
        return false;
    }
    // With a mark the file differs from the text returned, so it is not recorded as written; the
    // next save then replaces it instead of being skipped.
    if (!bom)
        RememberWritten(path, text, false);
    contents = std::move(text);
    return true;
}

// Renames the file so that its record reads as absent while its bytes survive. True only when it
// was moved; in a read-only run, or outside the root, it stays where it is.
bool DataCache::SetAsideDamaged(const Path& path, std::string_view reason)
{
    const std::string why(reason);
    if (m_WritesRefused || !InsideRoot(path) || !Files::IsFile(path))
    {
        M::LogError(kLogChannel,
                    "Damaged file (" + why + "), treated as absent and left in place: " + PathText(path));
        return false;
    }
    for (int n = 1; n <= 10000; ++n)
    {
        // Takes the first free number, so earlier copies are kept: "12" becomes "12.damaged-1",
        // and the next time "12.damaged-2". A failed move ends the search, as another number is
        // unlikely to help.
        Path aside = path;
        aside += ".damaged-" + std::to_string(n);
        if (Files::Exists(aside))
            continue;
        if (!Files::Move(path, aside))
            break;
        M::LogError(kLogChannel, "Damaged file (" + why + "), kept as " + PathText(aside.filename()) +
                                     " and treated as absent: " + PathText(path));
        return true;
    }
    M::LogError(kLogChannel, "Damaged file (" + why +
                                 "), treated as absent; it could not be set aside: " + PathText(path));
    return false;
}

void DataCache::RemoveStrayTemporaryFiles()
{
    std::vector<Path> folders = {GetDatabaseDirectory(), ChallengesDirectory(), PuzzlesDirectory(),
                                 GamesDirectory(), UsersDirectory()};
    // Challenge files sit one level deeper, in a folder for each match, so those folders are added
    // one by one.
    for (const auto& id : ListChallengeIds())
        folders.push_back(ChallengesDirectory() / id);
    std::size_t removed = 0;
    for (const Path& folder : folders)
        removed += Files::RemoveStrayTemporaries(folder);
    if (removed > 0)
        M::LogWarning(kLogChannel,
                      "Removed " + std::to_string(removed) + " temporary files left by interrupted writes");
}

// ---- wipes ------------------------------------------------------------------

bool DataCache::DeleteDatabase()
{
    const Path root = GetDatabaseDirectory();
    // The same guard as in MoveCacheAside, needed here because the folder is deleted with all it
    // holds.
    if (root.empty() || !root.is_absolute() || root.parent_path().empty() ||
        root.parent_path() == root.root_path())
    {
        M::LogError(kLogChannel, "Not deleting the data cache: no persistent data folder");
        return false;
    }
    if (!Files::Exists(root))
        return true;
    if (!Files::DeleteFolder(root))
    {
        M::LogError(kLogChannel, "Could not delete the data cache");
        return false;
    }
    return true;
}

// The folders are created again even if the deletion failed. m_Written keeps its entries, but
// AlreadyOnDisk examines the file itself, so a deleted record is written again on its next save.
void DataCache::ResetDatabase()
{
    DeleteDatabase();
    OpenDatabase();
}

void DataCache::OpenDatabase()
{
    for (const Path& folder : {GetDatabaseDirectory(), ChallengesDirectory(), PuzzlesDirectory(),
                               GamesDirectory(), UsersDirectory()})
        if (!EnsureDirectoryExists(folder))
            M::LogError(kLogChannel, "Could not create the folder " + PathText(folder));
    // A read-only run leaves the files as they are, leftovers of interrupted writes included.
    if (!m_WritesRefused)
        RemoveStrayTemporaryFiles();
}

} // namespace Sudoku
