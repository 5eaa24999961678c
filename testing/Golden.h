#pragma once
// Tolerant golden pictures. Fonts and edge coverage differ a little between
// machines, so a pixel counts as different only beyond a per-channel
// tolerance, and a frame passes while few pixels differ; a rendering fault
// (a flipped or missing texture, wrong colours, lost text, a misplaced
// widget) changes far more.
//
// With LANDORA_UPDATE_GOLDEN=1 in the environment the reference is written
// from the frame instead. On a mismatch the frame and a map of the differing
// pixels (red) are kept as <failures>/<name>-actual.png and -diff.png.
//
//   ExpectMatchesGolden(*app.Capture(), GoldenDir() / "home.png");

#include "platform/services/Image.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace Platform::Testing
{

struct GoldenTolerance
{
    int channel = 48;                 // per colour channel, 0..255
    double maxDifferentShare = 0.015; // of all pixels
};

enum class GoldenOutcome
{
    Matches,
    Updated,     // LANDORA_UPDATE_GOLDEN=1: the reference was (re)written
    Missing,     // no reference file
    Unreadable,  // the reference is no picture
    SizeDiffers, // reference and frame differ in size
    Differs      // too many pixels beyond the tolerance
};

struct GoldenResult
{
    GoldenOutcome outcome = GoldenOutcome::Missing;
    std::size_t differentPixels = 0;
    double differentShare = 0;
    std::string message; // what failed and where to look; empty on a match
    bool ok() const { return outcome == GoldenOutcome::Matches || outcome == GoldenOutcome::Updated; }
};

// True when LANDORA_UPDATE_GOLDEN=1.
bool UpdatingGoldens();

// Compares frame with the reference picture (a PNG file). The failure files
// go to failures (the working folder's "golden-failures" when empty).
GoldenResult CompareWithGolden(const Bitmap& frame, const std::filesystem::path& reference,
                               const std::filesystem::path& failures = {}, GoldenTolerance tolerance = {});

inline void ExpectMatchesGolden(const Bitmap& frame, const std::filesystem::path& reference,
                                GoldenTolerance tolerance = {})
{
    const GoldenResult r = CompareWithGolden(frame, reference, {}, tolerance);
    EXPECT_TRUE(r.ok()) << r.message;
}

} // namespace Platform::Testing
