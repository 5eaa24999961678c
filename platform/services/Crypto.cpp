#include "platform/services/Crypto.h"

#include <cstdlib>
#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "platform/core/Log.h"

namespace Platform::Crypto
{
namespace
{
ByteView View(std::string_view s)
{
    return ByteView(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

struct CtxDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<Bytes> RunCipher(const EVP_CIPHER* cipher, bool encrypt, ByteView key, ByteView iv,
                               ByteView input, Padding padding)
{
    if (key.size() != kAesKeySize)
    {
        Log::Error("crypto: an AES-256 key must be 32 bytes, got " + std::to_string(key.size()));
        return std::nullopt;
    }
    if (cipher == EVP_aes_256_cbc() && iv.size() != kAesBlockSize)
    {
        Log::Error("crypto: a CBC vector must be 16 bytes, got " + std::to_string(iv.size()));
        return std::nullopt;
    }
    if (!encrypt && input.size() % kAesBlockSize != 0)
        return std::nullopt;
    if (encrypt && padding == Padding::None && input.size() % kAesBlockSize != 0)
        return std::nullopt;

    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                          encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::Pkcs7 ? 1 : 0);

    Bytes out(input.size() + kAesBlockSize);
    int written = 0;
    if (!input.empty() &&
        EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The whole of data through one of OpenSSL's digests, into a digest as long as
// it gives.
template <class D> D Digest(ByteView data, const EVP_MD* md)
{
    D d{};
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), d.data(), &len, md, nullptr);
    return d;
}
} // namespace

Sha1Digest Sha1(ByteView data)
{
    return Digest<Sha1Digest>(data, EVP_sha1());
}

Sha1Digest Sha1(std::string_view data)
{
    return Sha1(View(data));
}

Sha256Digest Sha256(ByteView data)
{
    return Digest<Sha256Digest>(data, EVP_sha256());
}

Sha256Digest Sha256(std::string_view data)
{
    return Sha256(View(data));
}

std::string ToHex(ByteView data)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data)
    {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Base64Encode(ByteView data)
{
    if (data.empty())
        return {};
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                            static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Base64Encode(std::string_view data)
{
    return Base64Encode(View(data));
}

std::optional<Bytes> Base64Decode(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
    {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        clean.push_back(c);
    }
    if (clean.size() % 4 != 0)
        return std::nullopt;
    size_t pad = 0;
    while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=')
        ++pad;
    for (size_t i = 0; i + pad < clean.size(); ++i)
    {
        if (Base64Value(clean[i]) < 0)
            return std::nullopt;
    }
    Bytes out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4)
    {
        const bool last = i + 4 == clean.size();
        const size_t padHere = last ? pad : 0;
        std::uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k)
        {
            int digit = k < 4 - padHere ? Base64Value(clean[i + k]) : 0;
            v = (v << 6) | static_cast<std::uint32_t>(digit);
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (padHere < 2)
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (padHere < 1)
            out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

Bytes RandomBytes(std::size_t count)
{
    Bytes out(count);
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
    {
        Log::Error("crypto: the secure random generator failed");
        std::abort();
    }
    return out;
}

Bytes RandomIv()
{
    return RandomBytes(kAesBlockSize);
}

std::optional<Bytes> AesCbcEncrypt(ByteView key, ByteView iv, ByteView plain, Padding padding)
{
    return RunCipher(EVP_aes_256_cbc(), true, key, iv, plain, padding);
}

std::optional<Bytes> AesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher, Padding padding)
{
    return RunCipher(EVP_aes_256_cbc(), false, key, iv, cipher, padding);
}

std::optional<Bytes> AesEcbEncrypt(ByteView key, ByteView plain, Padding padding)
{
    return RunCipher(EVP_aes_256_ecb(), true, key, {}, plain, padding);
}

std::optional<Bytes> AesEcbDecrypt(ByteView key, ByteView cipher, Padding padding)
{
    return RunCipher(EVP_aes_256_ecb(), false, key, {}, cipher, padding);
}

std::optional<std::string> EncryptTextEcb(std::string_view key, std::string_view text)
{
    std::optional<Bytes> cipher = AesEcbEncrypt(View(key), View(text));
    if (!cipher)
        return std::nullopt;
    return Base64Encode(*cipher);
}

std::optional<std::string> DecryptTextEcb(std::string_view key, std::string_view base64)
{
    std::optional<Bytes> cipher = Base64Decode(base64);
    if (!cipher)
        return std::nullopt;
    std::optional<Bytes> plain = AesEcbDecrypt(View(key), *cipher);
    if (!plain)
        return std::nullopt;
    return ToText(*plain);
}

} // namespace Platform::Crypto
