/*
 * Judges a frame against a stored PNG in stages: the file must exist, decode and have the frame's
 * size before pixels are compared. Each stage that fails returns at once with its own outcome and
 * message. In update mode the old reference is not read at all. Pictures are written only in
 * update mode or when too many pixels differ.
 */
#include "testing/Golden.h"

#include "platform/services/Files.h"

#include <cstdlib>
#include <sstream>

namespace Platform::Testing
{
namespace
{
// Encodes before touching the disk, so a picture that cannot be encoded leaves no folder or file
// behind.
bool WritePng(const std::filesystem::path& file, const Bitmap& img)
{
    auto png = Images::EncodePng(img);
    return png && Files::MakeFolders(file.parent_path()) && Files::WriteBytes(file, *png);
}
} // namespace

bool UpdatingGoldens()
{
    // The null test must come first, as an unset variable gives a null pointer. Only the exact
    // text "1" counts, not "true" or "01".
    const char* update = std::getenv("LANDORA_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

GoldenResult CompareWithGolden(const Bitmap& frame, const std::filesystem::path& reference,
                               const std::filesystem::path& failures, GoldenTolerance tolerance)
{
    GoldenResult r;
    const std::string name = reference.stem().string();
    if (UpdatingGoldens())
    {
        // Unreadable also stands for a reference that could not be written.
        r.outcome = WritePng(reference, frame) ? GoldenOutcome::Updated : GoldenOutcome::Unreadable;
        if (r.outcome != GoldenOutcome::Updated)
            r.message = "could not write the reference picture " + reference.string();
        return r;
    }
    auto bytes = Files::ReadBytes(reference);
    if (!bytes)
    {
        r.outcome = GoldenOutcome::Missing;
        r.message =
            "no reference picture " + reference.string() + " (run with LANDORA_UPDATE_GOLDEN=1 to make it)";
        return r;
    }
    auto golden = Images::Decode(*bytes);
    if (!golden)
    {
        r.outcome = GoldenOutcome::Unreadable;
        r.message = "the reference " + reference.string() + " is not a picture";
        return r;
    }
    if (golden->width != frame.width || golden->height != frame.height)
    {
        std::ostringstream m;
        m << name << ": the frame is " << frame.width << " x " << frame.height << ", the reference "
          << golden->width << " x " << golden->height;
        r.outcome = GoldenOutcome::SizeDiffers;
        r.message = m.str();
        return r;
    }
    // Starts as a copy so that the map keeps the frame's size and alpha; the loop overwrites only
    // the three colour channels.
    Bitmap diff = frame;
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    for (std::size_t i = 0; i < pixels; ++i)
    {
        bool same = true;
        // Alpha is left out. With a tolerance of 48, a channel off by 48 still counts as the same
        // and one off by 49 does not.
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(frame.rgba[i * 4 + c]) - int(golden->rgba[i * 4 + c])) > tolerance.channel)
                same = false;
        r.differentPixels += same ? 0 : 1;
        // Matching pixels are dimmed to a quarter (200 becomes 50) so that the pure red ones stand
        // out.
        for (int c = 0; c < 3; ++c)
            diff.rgba[i * 4 + c] =
                same ? static_cast<uint8_t>(frame.rgba[i * 4 + c] / 4) : (c == 0 ? 255 : 0);
    }
    // A frame without pixels has share 0 instead of a division by zero. At 200 x 200 and a limit
    // of 0.015, 600 differing pixels pass and 601 fail.
    r.differentShare = pixels ? static_cast<double>(r.differentPixels) / static_cast<double>(pixels) : 0;
    if (r.differentShare <= tolerance.maxDifferentShare)
    {
        r.outcome = GoldenOutcome::Matches;
        return r;
    }
    const std::filesystem::path out =
        failures.empty() ? std::filesystem::current_path() / "golden-failures" : failures;
    WritePng(out / (name + "-actual.png"), frame);
    WritePng(out / (name + "-diff.png"), diff);
    std::ostringstream m;
    m << name << ": " << r.differentPixels << " pixels (" << r.differentShare * 100 << "%) differ from "
      << reference.string() << "; see " << out.string();
    r.outcome = GoldenOutcome::Differs;
    r.message = m.str();
    return r;
}

} // namespace Platform::Testing
