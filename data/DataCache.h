#pragma once
// DataCache: the file layer of the local store. Every record the app keeps
// (players, games, matches, puzzles, the game index, the settings profile)
// is one file under <persistent data folder>/DataCache/:
//
//   index.dat                 the game index
//   profile.dat               the settings profile
//   challenges/<matchId>/info a match
//   games/<gameId>            a game (64-bit id in decimal)
//   puzzles/<puzzleId>        a puzzle (64-bit id in decimal)
//   users/<playerId>          a player
//
// Each file is the record's JSON text in an enciphered container (see
// DataCacheFormat.h; all integers little-endian):
//   [0] signature  [4] int32 0  [8] 16-byte random vector
//   [24] AES-256-CBC-PKCS7( signature, int32 n, n bytes of UTF-8 JSON )
// or, where enciphering failed, the plain JSON text. The loader reads both.
// The key is SHA-256(UTF-8 seed || 32-byte salt); the seed is the preference
// "uid" when set, else the device id. This obfuscates the files, it does not
// protect them (see DataCacheFormat.h).
//
// Robustness rules:
// - Writes are atomic (temporary file, fsync, rename, folder fsync): a crash
//   leaves the old file or the new one, never a torn one. SaveFile reports
//   the real outcome; on failure the old file stays.
// - Whether the key changed is decided once, at start-up (InitDataCache),
//   on "index.dat", and only on positive evidence: the index does not
//   decipher and neither does any other enciphered file of the cache. Damage
//   to a few files is never taken for a key change. On a change the whole
//   folder is moved aside as "DataCache.old-1" (the older ones shift up to
//   "DataCache.old-3", the oldest beyond that is dropped), never deleted, and
//   the new seed is stored in "uid" and flushed before anything is written.
// - A file that cannot be read (does not decipher, is not UTF-8, does not
//   parse, is too large) is damage: renamed "<name>.damaged-N" beside it with
//   one log line naming it and the reason, and reported absent. The store
//   deletes only the records its rules remove.
// - Opening removes the temporary files of writes that were interrupted (the
//   process that made them no longer runs), with one log line counting them.
// - Ids used as file or folder names must match [A-Za-z0-9_.-]{1,128} and
//   not be "." or ".."; others are logged and never joined into a path.
// - Nothing is deleted when the root folder cannot be built safely.
//
// The store (Database) derives from this class, calls InitDataCache and
// then its own OpenDatabase, and overrides OpenDatabase to load or create
// its index after the folders exist. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/DataCacheFormat.h"
#include "platform/services/Bytes.h"
#include "platform/services/Files.h"

namespace Sudoku
{

class DataCache
{
  public:
    using Path = Platform::Files::Path;
    using KeyBytes = std::array<std::uint8_t, DataCacheFormat::kKeySize>;
    using SaltBytes = std::array<std::uint8_t, DataCacheFormat::kSaltSize>;

    static constexpr std::string_view kLogChannel = "Database";

    // How deciphering one file ended.
    enum class DecryptOutcome
    {
        Read,          // contents set (null when the payload was not UTF-8)
        NotEnciphered, // no signature: the caller reads the file as plain text
        Damaged        // our container, but it does not decipher: report absent
    };

    // How enciphering and writing one file ended.
    enum class EncryptOutcome
    {
        Written,       // the enciphered file replaced the old one
        NotEnciphered, // enciphering was not possible; nothing was written
        WriteFailed    // the write failed; the old file stays
    };

    // What the start-up key check found.
    enum class KeyCheck
    {
        NoIndex,      // no enciphered index yet: nothing to check
        KeyMatches,   // the key deciphers the index (or the index alone is damaged)
        KeyRecovered, // the index was written under the device's stored seed, now adopted
        MovedAside,   // a confirmed key change: the folder was moved aside as DataCache.old-1
        Unusable      // no usable key: the cache is read-only for this run
    };

    DataCache();
    virtual ~DataCache() = default;
    DataCache(const DataCache&) = delete;
    DataCache& operator=(const DataCache&) = delete;

    // Start-up: switches enciphering, derives the key from the current seed
    // and checks it against the stored index (wiping the folder once on a
    // confirmed key change). Does not create folders or open anything; the
    // store calls OpenDatabase afterwards.
    KeyCheck InitDataCache(bool encrypt = true);

    // ---- paths (rebuilt from the persistent data folder on every call) ----

    Path GetDatabaseDirectory() const;
    Path GetDatabaseIndexPath() const;
    Path GamePlayerProfilePath() const;
    Path ChallengesDirectory() const;
    Path PuzzlesDirectory() const;
    Path GamesDirectory() const;
    Path UsersDirectory() const;
    // std::nullopt (logged) for an id that is not a safe record name.
    std::optional<Path> GetChallengeDirectory(std::string_view matchId) const;
    std::optional<Path> GetChallengeInfoPath(std::string_view matchId) const;
    Path GetGamePath(std::int64_t gameId) const;
    Path GetPuzzlePath(std::int64_t puzzleId) const;
    std::optional<Path> GetUserPath(std::string_view playerId) const;
    // Layout helpers no record uses.
    Path GetDatabaseChampRulesPath() const;
    std::optional<Path> GetDatabasePath(std::string_view name) const;
    // The match folder (created when missing) + playerId + ".dat".
    std::optional<Path> GetChallengeUserPath(std::string_view matchId, std::string_view playerId) const;

    static bool EnsureDirectoryExists(const Path& folder);
    // Deletes the file when it exists; true when it did.
    static bool DeleteCacheFile(const Path& file);

    // [A-Za-z0-9_.-]{1,128}, not "." or "..".
    static bool IsValidRecordName(std::string_view name);
    // The id a game or puzzle file name stands for: the canonical decimal
    // form of a signed 64-bit number, else std::nullopt (temporary files,
    // stray names, "007").
    static std::optional<std::int64_t> ParseRecordId(std::string_view name);

    // Record names found in the folders, skipping anything that is not one.
    std::vector<std::int64_t> ListGameIds() const;
    std::vector<std::int64_t> ListPuzzleIds() const;
    std::vector<std::string> ListChallengeIds() const;

    // ---- key ----

    // SHA-256(UTF-8 seed || salt).
    static KeyBytes DeriveKey(std::string_view seed, const SaltBytes& salt);
    // Derives m_MasterKey from the seed and the configured salt; false (and
    // no key) when the salt setting is unusable.
    bool GenerateMasterKey(std::string_view seed);
    // The preference "uid" when non-empty, else the device id.
    static std::string CurrentSeed();
    // The configured salt, or std::nullopt (logged, value never written)
    // when the setting is missing or not 64 hexadecimal digits.
    static std::optional<SaltBytes> ReadSaltSetting();

    // ---- files ----

    // Writes the contents as the whole file, enciphered when enciphering is
    // on (plain when enciphering is not possible). True when the file now
    // holds the contents; false (logged on "Database") otherwise, the old
    // file left as it was.
    bool SaveFile(const Path& path, std::string_view contents);
    EncryptOutcome EncryptString(const Path& path, std::string_view contents);

    // True when the file was read: contents hold its text, or null when the
    // file held no usable text (a plain file that is not UTF-8 is deleted).
    // False when there is no file or it is damaged (logged, kept on disk).
    bool LoadFile(const Path& path, std::optional<std::string>& contents);
    DecryptOutcome DecryptFile(const Path& path, std::optional<std::string>& contents);

    // Renames a damaged file "<name>.damaged-N" (the first free N) beside it
    // and logs one line naming the file and the reason. False (logged, the
    // file left where it is) when it cannot be moved: read-only run, outside
    // the cache, no such file.
    bool SetAsideDamaged(const Path& path, std::string_view reason);

    // Largest record file read; a larger one is damage.
    static constexpr std::size_t kMaxRecordFileBytes = std::size_t{16} << 20;
    // How many moved-aside caches are kept ("DataCache.old-1" the newest).
    static constexpr int kMaxOldCaches = 3;

    // Deletes the whole folder, profile included. False (nothing deleted)
    // when the folder cannot be built safely or could not be deleted.
    bool DeleteDatabase();
    // DeleteDatabase, then OpenDatabase.
    void ResetDatabase();
    // Creates the root and the four record folders when missing. The store
    // overrides it to load or create its index afterwards.
    virtual void OpenDatabase();

    bool encrypt() const { return m_Encrypt; }
    void SetEncrypt(bool encrypt) { m_Encrypt = encrypt; }
    bool hasKey() const { return m_MasterKey.has_value(); }
    // False when writes are refused for this run (no usable key).
    bool writable() const { return !m_WritesRefused; }

  protected:
    bool m_Encrypt = false;
    std::optional<KeyBytes> m_MasterKey;
    bool m_WritesRefused = false;

    // Read once, when a store object is created.
    static std::optional<SaltBytes> s_Salt;

  private:
    enum class KeyProbe
    {
        NoFile,
        NotEnciphered,
        Damaged,
        Matches,
        Mismatch
    };

    // Logs, once per path for this store, a folder standing where a record
    // file should be.
    void ReportFolderInPlace(const Path& path) const;
    // True when at least one enciphered record file deciphers under the key.
    bool AnyRecordFileDeciphers(const KeyBytes& key) const;
    // Moves the cache folder aside as DataCache.old-1; false when it could
    // not (nothing deleted then).
    bool MoveCacheAside();
    // Removes temporary files of interrupted writes in every store folder.
    void RemoveStrayTemporaryFiles();

    // Why the last DecryptBytes answered Damaged.
    // The last file read had its outer signature damaged and was recovered.
    bool m_RecoveredSignature = false;
    std::string m_LastDamage;
    mutable std::set<std::string> m_ReportedFolders;

    // What this store last wrote to a file, and the file as it stood just
    // after: a save of the same text, with the same enciphering, to a file
    // nobody has touched since (same inode, size and modification time) is
    // already on disk and is not written (and fsynced) again.
    struct WrittenFile
    {
        std::string contents;
        bool encrypted = false;
        std::optional<KeyBytes> key;
        std::uint64_t inode = 0;
        std::int64_t size = -1;
        std::int64_t modifiedNs = 0;
    };
    std::unordered_map<std::string, WrittenFile> m_Written;
    bool AlreadyOnDisk(const Path& path, std::string_view contents, bool encrypted) const;
    void RememberWritten(const Path& path, std::string_view contents, bool encrypted);

    DecryptOutcome DecryptBytes(const Platform::Bytes& bytes, const Path& path,
                                std::optional<std::string>& contents, bool logMismatch);
    static KeyProbe ProbeKey(const Path& path, const KeyBytes& key, int* foundByte = nullptr,
                             int* expectedByte = nullptr);
    KeyCheck VerifyStoreKey();
    bool InsideRoot(const Path& path) const;
};

} // namespace Sudoku
