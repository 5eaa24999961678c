// landora-golden-check SHOTS REFERENCES: every screenshot (NAME.png under
// SHOTS) must match its reference picture under REFERENCES within the
// tolerance of Golden.h, and every reference must have been shot. With
// LANDORA_UPDATE_GOLDEN=1 the references are written from the screenshots.
// Exit status 0 when all match, 1 otherwise, 2 on bad arguments.
#include "platform/services/Files.h"
#include "testing/Golden.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
// Returns paths relative to the folder, so that a screenshot and its reference in two different
// trees compare equal: "shots/menu/home.png" becomes "menu/home.png". The set is ordered, which
// keeps the reports in the same order from run to run. The extension must be exactly ".png".
std::set<fs::path> PicturesUnder(const fs::path& folder)
{
    std::set<fs::path> found;
    std::error_code ec;
    // A folder that does not exist counts as one without pictures, which main() then judges.
    if (!fs::is_directory(folder, ec))
        return found;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".png")
            found.insert(fs::relative(it->path(), folder));
    return found;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: landora-golden-check SHOTS REFERENCES\n");
        return 2;
    }
    const fs::path shots = argv[1];
    const fs::path references = argv[2];
    // For "out/shots" this is "out/shots-failures", beside the screenshots, so that a later run
    // does not take the kept pictures for new screenshots.
    const fs::path failures = shots.parent_path() / (shots.filename().string() + "-failures");
    const std::set<fs::path> shot = PicturesUnder(shots);
    const std::set<fs::path> wanted = PicturesUnder(references);
    int faults = 0;
    // Without this check a run that took no screenshots and has no references would end with
    // status 0.
    if (shot.empty())
    {
        std::fprintf(stderr, "golden check: no screenshot under %s\n", shots.string().c_str());
        ++faults;
    }
    for (const fs::path& name : shot)
    {
        auto bytes = Files::ReadBytes(shots / name);
        // A file that cannot be read and one that cannot be decoded end in the same report, and
        // the loop goes on so that one run lists all faults.
        auto frame = bytes ? Images::Decode(*bytes) : std::nullopt;
        if (!frame)
        {
            std::fprintf(stderr, "golden check: the screenshot %s is not a picture\n", name.string().c_str());
            ++faults;
            continue;
        }
        // In update mode this call writes the reference, and the Updated outcome passes ok().
        const GoldenResult r = CompareWithGolden(*frame, references / name, failures);
        if (!r.ok())
        {
            std::fprintf(stderr, "golden check: %s\n", r.message.c_str());
            ++faults;
        }
    }
    // In update mode a reference without a screenshot is no fault; it stays on disk as it was.
    if (!UpdatingGoldens())
        for (const fs::path& name : wanted)
            if (!shot.count(name))
            {
                std::fprintf(stderr, "golden check: the script took no screenshot %s\n",
                             name.string().c_str());
                ++faults;
            }
    if (faults == 0)
        std::printf("golden check: %zu screenshot(s) match their references\n", shot.size());
    // The count itself is not returned: 2 is kept for bad arguments, and a count of 256 would be
    // cut to status 0 on POSIX systems.
    return faults == 0 ? 0 : 1;
}
