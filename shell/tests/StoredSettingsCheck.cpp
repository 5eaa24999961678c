// Reads the settings profile a script run left in its data folder and
// checks stored keys: stored-settings-check DATA_DIR KEY=VALUE...
// Exit 0 when every key holds its value, 1 otherwise (each difference is
// printed), 2 when the store cannot be read.
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/M.h"
#include "platform/services/Files.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR KEY=VALUE...\n", argv[0]);
        return 2;
    }
    Platform::Files::SetDataFolder(argv[1]);
    Zel::Debugging::M::Init("");
    Sudoku::Database db;
    db.Init();
    db.LoadGamePlayerProfile();
    Sudoku::GamePlayerProfile* profile = Sudoku::GamePlayerProfile::Instance();
    if (!profile)
        return 2;
    int failures = 0;
    for (int i = 2; i < argc; ++i)
    {
        const std::string pair = argv[i];
        const auto eq = pair.find('=');
        const std::string key = pair.substr(0, eq);
        const std::string expected = eq == std::string::npos ? "" : pair.substr(eq + 1);
        const std::string stored = profile->GetString(key, "<missing>");
        if (stored != expected)
        {
            std::fprintf(stderr, "%s: stored %s, expected %s\n", key.c_str(), stored.c_str(),
                         expected.c_str());
            ++failures;
        }
        else
            std::printf("%s = %s\n", key.c_str(), stored.c_str());
    }
    return failures == 0 ? 0 : 1;
}
