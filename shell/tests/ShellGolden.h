/*
 * Counts the pixels of a frame that lie too far from a stored PNG and fails the test when their
 * share is too large. One environment variable turns the same call into a write of the reference,
 * with no comparison. A failed ASSERT leaves this helper only, so the calling test goes on after
 * it.
 */
#pragma once
// Tolerant golden pictures of the shell's screens, kept in
// shell/tests/golden/ (the comparison is the kit's: a pixel differs beyond a
// per-channel tolerance, a frame passes while few differ).
// LANDORA_UPDATE_GOLDEN=1 rewrites the references.

#include "platform/services/Files.h"
#include "platform/services/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Sudoku::Testing
{

inline void ExpectMatchesShellGolden(const Platform::Bitmap& frame, const std::string& name)
{
    using namespace Platform;
    constexpr int kChannelTolerance = 48;
    // A 100 x 100 frame has 10,000 pixels: 150 may differ, the 151st fails it.
    constexpr double kMaxDifferentShare = 0.015;
    const auto file =
        std::filesystem::path(LANDORA_SOURCE_DIR) / "shell" / "tests" / "golden" / (name + ".png");
    auto write = [](const std::filesystem::path& f, const Bitmap& img)
    {
        // The order matters: a failed encoding stops before the disk is touched, and the folder
        // must exist before the file is written.
        auto png = Images::EncodePng(img);
        return png && Files::MakeFolders(f.parent_path()) && Files::WriteBytes(f, *png);
    };
    if (const char* update = std::getenv("LANDORA_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        ASSERT_TRUE(write(file, frame));
        return;
    }
    auto bytes = Files::ReadBytes(file);
    ASSERT_TRUE(bytes) << "no reference picture " << file << " (run with LANDORA_UPDATE_GOLDEN=1 to make it)";
    auto golden = Images::Decode(*bytes);
    ASSERT_TRUE(golden);
    // Both buffers are read with one index below, so a smaller reference would be read past its
    // end.
    ASSERT_EQ(golden->width, frame.width);
    ASSERT_EQ(golden->height, frame.height);
    Bitmap diff = frame;
    size_t different = 0;
    const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    for (size_t i = 0; i < pixels; ++i)
    {
        bool same = true;
        // Alpha is left out, and a channel that is off by exactly 48 still counts as the same.
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(frame.rgba[i * 4 + c]) - int(golden->rgba[i * 4 + c])) > kChannelTolerance)
                same = false;
        different += same ? 0 : 1;
        // Matching pixels keep a quarter of their brightness and differing ones turn pure red, so
        // the red stands out.
        for (int c = 0; c < 3; ++c)
            diff.rgba[i * 4 + c] =
                same ? static_cast<uint8_t>(frame.rgba[i * 4 + c] / 4) : (c == 0 ? 255 : 0);
    }
    const double share = static_cast<double>(different) / static_cast<double>(pixels);
    if (share > kMaxDifferentShare)
    {
        auto out = std::filesystem::current_path() / "golden-failures";
        write(out / (name + "-actual.png"), frame);
        write(out / (name + "-diff.png"), diff);
        ADD_FAILURE() << name << ": " << different << " pixels (" << share * 100 << "%) differ from " << file
                      << "; see " << out;
    }
}

} // namespace Sudoku::Testing
