/*
 * Turns PNG or JPEG bytes into RGBA pixels and RGBA pixels back into PNG bytes. Decode looks at
 * the leading bytes, not at a file name, and hands the data to the matching libpng or libjpeg
 * path. Both paths read the header first, check its size against the shared limits, and only then
 * allocate the pixel buffer. Failures come back as an empty optional plus a text for callers that
 * passed a reason pointer; libjpeg errors arrive there through a longjmp.
 */
#include "platform/services/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace Platform::Images
{
namespace
{
void SetReason(std::string* reason, std::string text)
{
    if (reason)
        *reason = std::move(text);
}

// Takes 64-bit sides so that the product cannot overflow once both have passed the kMaxSide test.
// The two limits work separately: 8192 x 8192 is exactly kMaxPixels and passes, while 16384 x
// 16384 has allowed sides but four times too many pixels.
bool WithinLimits(std::int64_t w, std::int64_t h)
{
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

std::optional<Bitmap> DecodePng(ByteView bytes, std::string* reason)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    {
        SetReason(reason, std::string("damaged PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    if (!WithinLimits(png.width, png.height))
    {
        SetReason(reason, "the PNG picture is too large");
        png_image_free(&png);
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE below, which computes the buffer size from the format: 4
    // bytes per pixel here, whatever the file itself stores.
    png.format = PNG_FORMAT_RGBA;
    Bitmap image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
    {
        SetReason(reason, std::string("damaged PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    return image;
}

struct JpegError
{
    // Must stay the first member: OnJpegError gets a pointer to this manager and casts it to the
    // whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    // libjpeg requires error_exit not to return, and its default handler ends the process. The
    // jump lands at the setjmp in DecodeJpegInto, which must still be running.
    std::longjmp(err->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {} // warnings are not printed

// Decodes into `out`; false with `message` set on failure. Kept free of C++
// objects with destructors between setjmp and the calls that may jump.
bool DecodeJpegInto(ByteView bytes, Bitmap& out, JpegError& err)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = OnJpegError;
    err.manager.emit_message = OnJpegMessage;
    err.message[0] = '\0';
    // Returns 0 when first called and 1 after a jump from OnJpegError, so this branch is the
    // shared cleanup for libjpeg errors raised further down.
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!WithinLimits(info.image_width, info.image_height))
    {
        std::snprintf(err.message, sizeof err.message, "the JPEG picture is too large");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Goes between jpeg_read_header, which sets a default colour space, and jpeg_start_decompress,
    // which fixes it. JPEG has no alpha, so libjpeg-turbo fills that byte as opaque.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row =
            out.rgba.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(out.width) * 4;
        // Advances output_scanline, which ends the loop and places the next row: at width 100, row
        // 2 starts at byte 800.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}
} // namespace

bool IsPng(ByteView bytes)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

bool IsJpeg(ByteView bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<Bitmap> Decode(ByteView bytes, std::string* reason)
{
    if (IsPng(bytes))
        return DecodePng(bytes, reason);
    if (IsJpeg(bytes))
    {
        // Both objects live in this frame, so a longjmp inside DecodeJpegInto does not skip their
        // destructors. A partly filled image is dropped on failure.
        Bitmap image;
        JpegError err;
        if (!DecodeJpegInto(bytes, image, err))
        {
            SetReason(reason, std::string("damaged JPEG: ") + err.message);
            return std::nullopt;
        }
        return image;
    }
    SetReason(reason, bytes.empty() ? "no data" : "not a PNG or JPEG picture");
    return std::nullopt;
}

std::optional<Bytes> EncodePng(const Bitmap& image, std::string* reason)
{
    // Valid() ties the buffer length to width x height x 4; libpng gets no length for the pixels
    // and relies on that.
    if (!image.Valid() || !WithinLimits(image.width, image.height))
    {
        SetReason(reason, "not a valid picture");
        return std::nullopt;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // One pass into a buffer of the largest size the picture can take
    // (asking for the size first would compress it twice).
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    Bytes out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr))
    {
        SetReason(reason, std::string("PNG encoding failed: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    // The write replaced size, the buffer's capacity, with the number of bytes produced, so the
    // unused tail is cut off.
    out.resize(size);
    png_image_free(&png);
    return out;
}

} // namespace Platform::Images
