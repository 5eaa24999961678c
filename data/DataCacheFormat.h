#pragma once
// The fixed constants of the data-cache file format and layout. Every build
// that shares files with another must use the same values: changing any of
// them makes existing files unreadable.
//
// The files are obfuscated, not protected: the salt ships with the app (in
// the settings) and the key seed is the device id, so anyone with the app can
// read and forge them, and CBC carries no integrity check. Nothing secret
// (credentials, tokens) may ever be written to the data cache.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Sudoku::DataCacheFormat
{

// Leading magic of an enciphered file, repeated as the first four bytes of
// the enciphered block (which is what proves the key deciphers the file).
// 0x89 can never start UTF-8 text, so a plain JSON file is never mistaken for
// an enciphered one.
inline constexpr std::array<std::uint8_t, 4> kSignature = {0x89, 'L', 'D', 'C'};

inline constexpr std::size_t kAesIvSize = 16;
inline constexpr std::size_t kAesBlockSize = 16;
inline constexpr std::size_t kSaltSize = 32;
inline constexpr std::size_t kKeySize = 32;

// [0] signature, [4] int32 0, [8] vector, [24] enciphered block.
inline constexpr std::size_t kHeaderSize = 4 + 4 + kAesIvSize;
// Inner block: signature, int32 payload length, payload.
inline constexpr std::size_t kInnerHeaderSize = 8;

// Size of the file holding a payload of n bytes.
constexpr std::size_t FileSizeForPayload(std::size_t n)
{
    return kHeaderSize + kAesBlockSize * ((n + kInnerHeaderSize) / kAesBlockSize + 1);
}

// The setting holding the 32-byte salt as 64 hexadecimal digits. Its value
// is never logged.
inline constexpr std::string_view kSaltSetting = "dataCache.salt";

// Preference holding the key seed after a key change.
inline constexpr std::string_view kUidPref = "uid";

// Folder and file names under the persistent data folder.
inline constexpr std::string_view kRootFolder = "DataCache";
inline constexpr std::string_view kIndexFile = "index.dat";
inline constexpr std::string_view kProfileFile = "profile.dat";
inline constexpr std::string_view kChampionshipFile = "championship.dat";
inline constexpr std::string_view kChallengesFolder = "challenges";
inline constexpr std::string_view kPuzzlesFolder = "puzzles";
inline constexpr std::string_view kGamesFolder = "games";
inline constexpr std::string_view kUsersFolder = "users";
inline constexpr std::string_view kChallengeInfoFile = "info";

// Longest id accepted as a file or folder name.
inline constexpr std::size_t kMaxRecordNameLength = 128;

} // namespace Sudoku::DataCacheFormat
