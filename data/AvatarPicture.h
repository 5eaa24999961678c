#pragma once
// Player pictures as the records hold them: a whole decoded image with its
// pivot at the lower-left corner (what the UI draws as the avatar), and the
// app's default ("unknown player") picture.
//
// The default picture comes from the navigation root once it stands (it
// installs a provider); until then a plain generated placeholder is used.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/services/Bytes.h"
#include "platform/services/Image.h"

namespace Sudoku
{

struct AvatarPicture
{
    // The image the picture covers whole.
    Platform::Bitmap image;
    // Pivot as a fraction of the size, from the lower-left corner.
    float pivotX = 0.0f;
    float pivotY = 0.0f;
};

using AvatarPicturePtr = std::shared_ptr<const AvatarPicture>;

namespace AvatarPictures
{

// A picture covering the whole image, pivot at the lower-left corner.
AvatarPicturePtr FromImage(Platform::Bitmap image);

// Decodes PNG (or JPEG) bytes; nullptr when they are not a usable picture.
AvatarPicturePtr Decode(Platform::ByteView bytes);

// The PNG encoding of the picture's whole image; std::nullopt for none.
std::optional<Platform::Bytes> EncodePng(const AvatarPicture* picture);

// The default picture: the installed provider's, else the placeholder.
AvatarPicturePtr Default();
// Whether a picture is the placeholder (a flat grey square): what a record
// holds when no provider gave art; a view keeps its own art instead.
bool IsPlaceholder(const AvatarPicturePtr& picture);
using DefaultProvider = std::function<AvatarPicturePtr()>;
// nullptr goes back to the placeholder.
void SetDefaultProvider(DefaultProvider provider);

// A packaged picture by resource path ("UI/Avatars/3"); nullptr when there
// is none or it does not decode.
AvatarPicturePtr LoadResource(std::string_view resourcePath);

} // namespace AvatarPictures
} // namespace Sudoku
