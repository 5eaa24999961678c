#pragma once
// Cryptographic primitives over OpenSSL's libcrypto: SHA-1, SHA-256, standard
// Base64, secure random bytes, AES-256 in CBC and ECB mode with PKCS7 padding.
//
// Nothing here throws or logs the data it handles (keys and texts may be
// secret). Failures answer std::nullopt; the reason goes to the platform log
// only where it is not about the data (e.g. a key of the wrong size).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/Bytes.h"

namespace Platform::Crypto
{

using Sha1Digest = std::array<std::uint8_t, 20>;
using Sha256Digest = std::array<std::uint8_t, 32>;

constexpr std::size_t kAesKeySize = 32;   // AES-256
constexpr std::size_t kAesBlockSize = 16; // also the size of a CBC vector

Sha1Digest Sha1(ByteView data);
Sha1Digest Sha1(std::string_view data);
Sha256Digest Sha256(ByteView data);
Sha256Digest Sha256(std::string_view data);

// Lower-case hexadecimal of the bytes.
std::string ToHex(ByteView data);
// The value of one hexadecimal digit (either case), or -1 for any other
// character.
int HexDigit(char c);

// Standard Base64 (RFC 4648 alphabet "+/", "=" padding, no line breaks).
std::string Base64Encode(ByteView data);
std::string Base64Encode(std::string_view data);

// Decodes standard Base64. Blanks, tabs and line breaks are skipped; the
// remaining length must be a multiple of 4 with at most two "=" at the end.
// Anything else (another alphabet, a stray character, bad padding) answers
// std::nullopt.
std::optional<Bytes> Base64Decode(std::string_view text);

// Bytes from the operating system's secure generator. Aborts the process if
// the generator fails: no caller can do anything sound with weak randomness.
Bytes RandomBytes(std::size_t count);

// A fresh random 16-byte CBC vector.
Bytes RandomIv();

enum class Padding
{
    Pkcs7, // the default: any length in, whole blocks out
    None   // whole blocks only; used to look at the first block of a ciphertext
};

// AES-256-CBC. The key must be 32 bytes and the vector 16, else std::nullopt
// (logged). Deciphering answers std::nullopt for a ciphertext that is not a
// whole number of blocks or whose padding is wrong: note that a wrong key
// usually shows up as wrong padding. To tell "wrong key" from "damaged
// data", decipher just the first block with Padding::None and check a known
// value there first.
std::optional<Bytes> AesCbcEncrypt(ByteView key, ByteView iv, ByteView plain,
                                   Padding padding = Padding::Pkcs7);
std::optional<Bytes> AesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher,
                                   Padding padding = Padding::Pkcs7);

// AES-256-ECB (no vector: equal texts give equal ciphertexts, which is what
// lets an enciphered preference key be found again). Same rules as above.
std::optional<Bytes> AesEcbEncrypt(ByteView key, ByteView plain, Padding padding = Padding::Pkcs7);
std::optional<Bytes> AesEcbDecrypt(ByteView key, ByteView cipher, Padding padding = Padding::Pkcs7);

// The text helpers the app uses for enciphered preferences and ids:
// Base64(AES-256-ECB-PKCS7(UTF-8 bytes of text)) and its inverse. The key is
// the UTF-8 bytes of a 32-character text. std::nullopt on a key of the wrong
// size, text that is not Base64 or does not decipher.
std::optional<std::string> EncryptTextEcb(std::string_view key, std::string_view text);
std::optional<std::string> DecryptTextEcb(std::string_view key, std::string_view base64);

} // namespace Platform::Crypto
