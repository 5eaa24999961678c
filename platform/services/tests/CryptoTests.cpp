/*
 * Checks hashing, hex, Base64 and AES against published or independently computed values, then by
 * round trips with random keys. Known answers catch a cipher that is wrong in both directions
 * alike, which a round trip would not show. The failing cases expect an empty optional rather than
 * an exception.
 */
#include "platform/services/Crypto.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Crypto;

namespace
{
// Takes two digits at a time, so "0a10" gives 0x0a and 0x10. An odd last digit is dropped, and
// std::stoi throws when a pair starts with no hex digit.
Bytes Hex(std::string_view hex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}
} // namespace

TEST(Crypto, ShaKnownAnswers)
{
    EXPECT_EQ(ToHex(Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(ToHex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(ToHex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room in a 64-byte block for the padding bit and the eight-byte
    // length, so the hash has to run over a second block.
    EXPECT_EQ(ToHex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Crypto, HexDigitsInEitherCaseAndNothingElse)
{
    // Includes the neighbours of the digit ranges in ASCII, such as "/" and ":" around 0 to 9 and
    // "@" before A, where a wrong bound would show.
    const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10},
                                          {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1}, {':', -1},
                                          {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}};
    for (const auto& [c, value] : cases)
        EXPECT_EQ(HexDigit(c), value) << static_cast<int>(c);
}

TEST(Crypto, Base64KnownAnswersAndStrictDecoding)
{
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (auto [plain, encoded] : cases)
    {
        EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
        EXPECT_EQ(Base64Decode(encoded), ToBytes(plain));
    }
    // The bits 111110 111111 1111(00) are 62, 63 and 60, which read "+", "/" and "8", so this pins
    // the two non-alphanumeric signs of the standard alphabet.
    EXPECT_EQ(Base64Encode(Bytes{0xfb, 0xff}), "+/8=");
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), ToBytes("foobar"));
    // Covers missing or excess padding, a foreign character, the URL-safe alphabet, data after the
    // padding, and padding in front.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v!", "-_8=", "Zg==Zg==", "=Zg="})
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Crypto, AesKnownAnswers)
{
    // NIST SP 800-38A, F.2.5 (CBC-AES256) and F.1.5 (ECB-AES256), first two blocks, no padding.
    const Bytes key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const Bytes iv = Hex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    // Padding::None is needed for an exact match: the input is two whole blocks, and the default
    // padding would append a third.
    EXPECT_EQ(ToHex(*AesCbcEncrypt(key, iv, plain, Padding::None)),
              "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");
    EXPECT_EQ(ToHex(*AesEcbEncrypt(key, plain, Padding::None)),
              "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870");
    EXPECT_EQ(AesCbcDecrypt(key, iv, *AesCbcEncrypt(key, iv, plain, Padding::None), Padding::None), plain);

    // PKCS7: a whole block of padding after 16 bytes; values from `openssl enc -aes-256-ecb/-cbc`.
    EXPECT_EQ(ToHex(*AesEcbEncrypt(key, ByteView(plain).first(16))),
              "f3eed1bdb5d2a03c064b5a7e3db181f84c45dfb3b3b484ec35b0512dc8c1c4d6");
    EXPECT_EQ(ToHex(*AesCbcEncrypt(key, iv, ToBytes("abc"))), "83286afe49594ce405a251bdb203750f");
}

TEST(Crypto, AesRoundTripsAndRejectsBadInput)
{
    const Bytes key = RandomBytes(32);
    const Bytes iv = RandomIv();
    // The lengths sit on both sides of the block size, where padding errors show.
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 100u})
    {
        Bytes plain(n, 0x5a);
        auto cbc = AesCbcEncrypt(key, iv, plain);
        ASSERT_TRUE(cbc);
        // Padding adds at least one byte: 15 bytes give 16, while 16 give 32 and an empty text
        // gives 16.
        EXPECT_EQ(cbc->size(), 16 * (n / 16 + 1));
        EXPECT_EQ(AesCbcDecrypt(key, iv, *cbc), plain);
        EXPECT_EQ(AesEcbDecrypt(key, *AesEcbEncrypt(key, plain)), plain);
    }
    auto cipher = *AesCbcEncrypt(key, iv, ToBytes("some record"));
    Bytes otherKey = key;
    otherKey[0] ^= 1;
    EXPECT_FALSE(AesCbcDecrypt(key, iv, ByteView(cipher).first(cipher.size() - 1))); // not whole blocks
    // A wrong key can by chance leave padding that looks valid, so the test does not demand a
    // failure, only that the original text does not come back.
    EXPECT_EQ(AesCbcDecrypt(otherKey, iv, cipher).value_or(ToBytes("x")) == ToBytes("some record"), false);
    EXPECT_FALSE(AesCbcEncrypt(ByteView(key).first(16), iv, cipher)); // AES-128 key refused
    // The initial vector must be a full 16-byte block.
    EXPECT_FALSE(AesCbcEncrypt(key, ByteView(iv).first(8), cipher));
    EXPECT_NE(RandomIv(), RandomIv());
}

TEST(Crypto, TextCipherIsDeterministicAndReversible)
{
    const std::string key = "41972630158429360715824903617295";
    auto a = EncryptTextEcb(key, "zel_channels");
    ASSERT_TRUE(a);
    // ECB takes no initial vector, so equal texts under one key give equal results.
    EXPECT_EQ(EncryptTextEcb(key, "zel_channels"), a);
    EXPECT_EQ(DecryptTextEcb(key, *a), "zel_channels");
    EXPECT_FALSE(DecryptTextEcb(key, "not base64!"));
    // A key of the wrong length is refused, not padded or cut to fit.
    EXPECT_FALSE(EncryptTextEcb("short", "x"));
}
