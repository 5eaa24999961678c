#include "platform/services/Files.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "testing/TempFolder.h"

using namespace Platform;
using Platform::Testing::TempFolder;
namespace fs = std::filesystem;

TEST(FilesConfinedJoin, AcceptsNamesInsideTheBase)
{
    const fs::path base = "/data/app";
    EXPECT_EQ(Files::JoinConfined(base, "games/123"), fs::path("/data/app/games/123"));
    EXPECT_EQ(Files::JoinConfined(base, "games/../users/7"), fs::path("/data/app/users/7"));
    EXPECT_EQ(Files::JoinConfined("/data/app/", "./a//b/"), fs::path("/data/app/a/b"));
    EXPECT_EQ(Files::JoinConfined(base, "..."), fs::path("/data/app/..."));
    EXPECT_EQ(Files::JoinConfined(base, ".", true), fs::path("/data/app"));
}

TEST(FilesConfinedJoin, RefusesEveryWayOut)
{
    const fs::path base = "/data/app";
    for (std::string_view bad : {"", "..", "../app2/x", "../app", "a/../../x", "/etc/passwd", "//etc", ".",
                                 "a/..", "../../../../../../etc/passwd", "x/../../app2"})
        EXPECT_FALSE(Files::JoinConfined(base, bad)) << bad;
    EXPECT_FALSE(Files::JoinConfined(base, std::string_view("a\0b", 3)));
    EXPECT_FALSE(Files::JoinConfined("", "a"));
    // A sibling whose name starts with the base's name is not inside it.
    EXPECT_FALSE(Files::IsInside("/data/app", "/data/app2/file"));
    EXPECT_FALSE(Files::IsInside("/data/app", "/data/app"));
    EXPECT_TRUE(Files::IsInside("/data/app", "/data/app/x"));
    EXPECT_TRUE(Files::IsInside("/data/app/", "/data/app/x/../y"));
}

TEST(Files, WritesReadsAndReplacesWholeFiles)
{
    TempFolder tmp;
    const fs::path f = tmp / "a.txt";
    EXPECT_FALSE(Files::ReadText(f));
    EXPECT_TRUE(Files::WriteText(f, "first version, long"));
    EXPECT_TRUE(Files::WriteText(f, "second"));
    EXPECT_EQ(Files::ReadText(f), "second");
    EXPECT_EQ((fs::status(f).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);

    Bytes bin{0, 1, 2, 255, 0};
    EXPECT_TRUE(Files::WriteBytes(tmp / "b.bin", bin));
    EXPECT_EQ(Files::ReadBytes(tmp / "b.bin"), bin);
    EXPECT_TRUE(Files::WriteBytes(tmp / "empty", {}));
    EXPECT_EQ(Files::ReadBytes(tmp / "empty"), Bytes{});

    EXPECT_TRUE(Files::AppendText(tmp / "log.txt", "one\n"));
    EXPECT_TRUE(Files::AppendText(tmp / "log.txt", "two\n"));
    EXPECT_EQ(Files::ReadText(tmp / "log.txt"), "one\ntwo\n");

    LogCapture log;
    EXPECT_FALSE(Files::WriteText(tmp / "missing-folder" / "x", "y"));
    EXPECT_TRUE(log.Contains("missing-folder"));
    EXPECT_FALSE(Files::ReadBytes(tmp.Path())); // a folder is not a file
}

TEST(Files, CrashBetweenTemporaryWriteAndRenameLeavesTheOldFileWhole)
{
    TempFolder tmp;
    const fs::path f = tmp / "index.dat";
    ASSERT_TRUE(Files::WriteText(f, "old contents"));

    fs::path seenTemp;
    Files::SetWriteFaultHookForTests(
        [&](const fs::path& temp, const fs::path& target)
        {
            seenTemp = temp;
            EXPECT_EQ(target, f);
            EXPECT_EQ(Files::ReadText(temp), "new contents that never land"); // complete before the rename
            return true;
        });
    EXPECT_FALSE(Files::WriteText(f, "new contents that never land"));
    Files::SetWriteFaultHookForTests(nullptr);

    EXPECT_EQ(Files::ReadText(f), "old contents");
    EXPECT_EQ(seenTemp.parent_path(), tmp.Path()); // same folder, so the rename is atomic
    EXPECT_TRUE(fs::exists(seenTemp));
    // The leftover does not show up as a record file, and the next write succeeds.
    EXPECT_EQ(Files::ListFiles(tmp.Path()), std::vector<std::string>{"index.dat"});
    EXPECT_TRUE(Files::WriteText(f, "newer"));
    EXPECT_EQ(Files::ReadText(f), "newer");
}

TEST(Files, FoldersListMoveCopyAndDelete)
{
    TempFolder tmp;
    const fs::path root = tmp / "DataCache";
    EXPECT_TRUE(Files::MakeFolders(root / "challenges" / "m1"));
    EXPECT_TRUE(Files::MakeFolders(root / "games"));
    EXPECT_TRUE(Files::WriteText(root / "games" / "2", "g2"));
    EXPECT_TRUE(Files::WriteText(root / "games" / "10", "g10"));
    EXPECT_TRUE(Files::WriteText(root / "index.dat", "i"));

    EXPECT_EQ(Files::ListFolders(root), (std::vector<std::string>{"challenges", "games"}));
    EXPECT_EQ(Files::ListFiles(root), std::vector<std::string>{"index.dat"});
    EXPECT_EQ(Files::ListFiles(root / "games"), (std::vector<std::string>{"10", "2"}));
    EXPECT_TRUE(Files::ListFiles(root / "nope").empty());

    EXPECT_TRUE(Files::Copy(root / "games" / "2", root / "games" / "3"));
    EXPECT_EQ(Files::ReadText(root / "games" / "3"), "g2");
    EXPECT_TRUE(Files::Move(root / "games" / "3", root / "games" / "4"));
    EXPECT_FALSE(Files::Exists(root / "games" / "3"));
    EXPECT_EQ(Files::ReadText(root / "games" / "4"), "g2");

    EXPECT_TRUE(Files::DeleteFile(root / "games" / "4"));
    EXPECT_FALSE(Files::DeleteFile(root / "games" / "4"));
    EXPECT_FALSE(Files::DeleteFile(root / "games")); // not a file

    EXPECT_TRUE(Files::DeleteFolder(root));
    EXPECT_FALSE(Files::Exists(root));
    EXPECT_TRUE(Files::DeleteFolder(root)); // already gone
}

TEST(Files, DeleteFolderRefusesEmptyRelativeAndTopLevelPaths)
{
    // The guard alone is checked on dangerous paths; DeleteFolder itself only
    // ever sees harmless ones here, so a broken guard cannot do damage.
    for (const char* bad : {"", "relative/DataCache", "/", "/tmp", "/home/", "/DataCache/", "/a/.."})
        EXPECT_FALSE(Files::IsSafeToDelete(bad)) << bad;
    if (const char* home = std::getenv("HOME"); home && *home)
    {
        EXPECT_FALSE(Files::IsSafeToDelete(std::string(home) + "/"));
    }
    EXPECT_TRUE(Files::IsSafeToDelete("/data/app/DataCache"));

    LogCapture log;
    EXPECT_FALSE(Files::DeleteFolder(""));
    EXPECT_FALSE(Files::DeleteFolder("no-such-relative-folder-landora"));
    EXPECT_FALSE(Files::DeleteFile(""));
    EXPECT_TRUE(log.Contains("refusing"));
}

TEST(Files, DataFolderFollowsTheSettingThenTheEnvironment)
{
    TempFolder tmp;
    Files::SetDataFolder(tmp / "explicit");
    EXPECT_EQ(Files::DataFolder(), tmp / "explicit");
    EXPECT_TRUE(fs::is_directory(tmp / "explicit"));

    const char* oldEnv = std::getenv("LANDORA_DATA_DIR");
    std::string saved = oldEnv ? oldEnv : "";
    ::setenv("LANDORA_DATA_DIR", (tmp / "from-env").c_str(), 1);
    Files::SetDataFolder({});
    EXPECT_EQ(Files::DataFolder(), tmp / "from-env");
    ::unsetenv("LANDORA_DATA_DIR");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = xdg ? xdg : "";
    ::setenv("XDG_DATA_HOME", tmp.Path().c_str(), 1);
    EXPECT_EQ(Files::DefaultDataFolder(), tmp / "landora-sudoku");
    if (xdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    if (oldEnv)
        ::setenv("LANDORA_DATA_DIR", saved.c_str(), 1);
    Files::SetDataFolder({});
}
