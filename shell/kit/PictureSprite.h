#pragma once
// A player's picture (a record's avatar, a social-network picture) as a
// sprite for an Image: the picture's rows run top to bottom, a texture's
// bottom to top.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/AvatarPicture.h"
#include "platform/ui/Sprite.h"

namespace Sudoku::Kit
{

// nullptr for no picture or an empty one.
inline std::shared_ptr<Platform::Sprite> PictureSprite(const AvatarPicturePtr& picture)
{
    if (!picture || !picture->image.Valid())
        return nullptr;
    const Platform::Bitmap& b = picture->image;
    std::vector<std::uint8_t> rows(b.rgba.size());
    const std::size_t stride = static_cast<std::size_t>(b.width) * 4;
    for (int y = 0; y < b.height; ++y)
        std::copy_n(
            b.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride), stride,
            rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(b.height - 1 - y) * stride));
    auto texture = std::make_shared<Platform::Texture>("", b.width, b.height);
    texture->SetPixels(std::move(rows));
    return Platform::Sprite::Create(texture);
}

} // namespace Sudoku::Kit
