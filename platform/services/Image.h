#pragma once
// Pictures as plain RGBA pixels, decoded from PNG or JPEG bytes and encoded
// to PNG bytes (libpng and libjpeg-turbo).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/services/Bytes.h"

namespace Platform
{

// width x height pixels, 4 bytes each (red, green, blue, alpha, straight
// alpha), rows from the top row down.
struct Bitmap
{
    int width = 0;
    int height = 0;
    Bytes rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Valid() const
    {
        return !Empty() &&
               rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

namespace Images
{

// Larger pictures are refused: nothing in the app needs them, and a hostile
// header must not make us allocate gigabytes.
constexpr int kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = 64ll * 1024 * 1024;

bool IsPng(ByteView bytes);
bool IsJpeg(ByteView bytes);

// Decodes PNG or JPEG bytes (told apart by their signature). std::nullopt
// for anything else, damaged data or a picture above the limits; the reason
// goes to *reason when given. Never logs, never throws.
std::optional<Bitmap> Decode(ByteView bytes, std::string* reason = nullptr);

// PNG bytes of an image (8-bit RGBA); std::nullopt for an invalid image.
std::optional<Bytes> EncodePng(const Bitmap& image, std::string* reason = nullptr);

} // namespace Images
} // namespace Platform
