#include "data/AvatarPicture.h"

#include <mutex>

#include "platform/services/Resources.h"

namespace Sudoku::AvatarPictures
{

namespace
{
std::mutex s_Mutex;
DefaultProvider s_Provider;

AvatarPicturePtr Placeholder()
{
    static const AvatarPicturePtr picture = []
    {
        Platform::Bitmap image;
        image.width = 64;
        image.height = 64;
        image.rgba.resize(64 * 64 * 4);
        for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        {
            image.rgba[i] = 0x9E;
            image.rgba[i + 1] = 0xA4;
            image.rgba[i + 2] = 0xAE;
            image.rgba[i + 3] = 0xFF;
        }
        return FromImage(std::move(image));
    }();
    return picture;
}
} // namespace

AvatarPicturePtr FromImage(Platform::Bitmap image)
{
    if (!image.Valid())
        return nullptr;
    auto picture = std::make_shared<AvatarPicture>();
    picture->image = std::move(image);
    return picture;
}

AvatarPicturePtr Decode(Platform::ByteView bytes)
{
    auto image = Platform::Images::Decode(bytes);
    if (!image)
        return nullptr;
    return FromImage(std::move(*image));
}

std::optional<Platform::Bytes> EncodePng(const AvatarPicture* picture)
{
    if (!picture)
        return std::nullopt;
    return Platform::Images::EncodePng(picture->image);
}

AvatarPicturePtr Default()
{
    DefaultProvider provider;
    {
        std::lock_guard lock(s_Mutex);
        provider = s_Provider;
    }
    if (provider)
        if (auto picture = provider())
            return picture;
    return Placeholder();
}

bool IsPlaceholder(const AvatarPicturePtr& picture)
{
    return picture && picture == Placeholder();
}

void SetDefaultProvider(DefaultProvider provider)
{
    std::lock_guard lock(s_Mutex);
    s_Provider = std::move(provider);
}

AvatarPicturePtr LoadResource(std::string_view resourcePath)
{
    const auto bytes = Platform::Resources::LoadBytes(resourcePath);
    if (!bytes)
        return nullptr;
    return Decode(*bytes);
}

} // namespace Sudoku::AvatarPictures
