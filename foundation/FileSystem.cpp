#include "foundation/FileSystem.h"

#include "platform/services/Files.h"

namespace Zel::FileSystem
{

bool Directory::Exists(const Path& path)
{
    return Platform::Files::IsFolder(path);
}
bool Directory::CreateDirectory(const Path& path)
{
    return Platform::Files::MakeFolders(path);
}

std::vector<Path> Directory::GetDirectories(const Path& path)
{
    std::vector<Path> out;
    for (const std::string& name : Platform::Files::ListFolders(path))
        out.push_back(path / name);
    return out;
}

std::vector<Path> Directory::GetFiles(const Path& path)
{
    std::vector<Path> out;
    for (const std::string& name : Platform::Files::ListFiles(path))
        out.push_back(path / name);
    return out;
}

bool File::Exists(const Path& path)
{
    return Platform::Files::IsFile(path);
}
bool File::WriteAllText(const Path& path, std::string_view contents)
{
    return Platform::Files::WriteText(path, contents);
}
bool File::AppendAllText(const Path& path, std::string_view contents)
{
    return Platform::Files::AppendText(path, contents);
}
bool File::WriteAllBytes(const Path& path, Platform::ByteView bytes)
{
    return Platform::Files::WriteBytes(path, bytes);
}
std::optional<Platform::Bytes> File::ReadAllBytes(const Path& path)
{
    return Platform::Files::ReadBytes(path);
}
std::optional<std::string> File::ReadAllText(const Path& path)
{
    return Platform::Files::ReadText(path);
}
bool File::Move(const Path& sourceFileName, const Path& destFileName)
{
    return Platform::Files::Move(sourceFileName, destFileName);
}
bool File::Copy(const Path& sourceFileName, const Path& destFileName)
{
    return Platform::Files::Copy(sourceFileName, destFileName);
}
bool File::Delete(const Path& path)
{
    return Platform::Files::DeleteFile(path);
}

} // namespace Zel::FileSystem
