/*
 * Compares a rendered frame with a stored PNG and reports the result through gtest. The
 * environment switch is read first, so an update run writes the file and returns before any
 * comparison. Otherwise the reference is read, decoded and checked for equal size, and the share
 * of differing pixels decides. Fatal assertions leave only this helper; the calling test goes on.
 */
#pragma once
// Tolerant golden pictures of the results-widget tests (challenges/tests/golden): a pixel
// counts as different only beyond a per-channel tolerance and a frame passes
// while few pixels differ. LANDORA_UPDATE_GOLDEN=1 rewrites the references.

#include "platform/services/Files.h"
#include "platform/services/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace Sudoku::Tests
{

inline void ExpectMatchesGolden(const Platform::Bitmap& frame, const std::string& name)
{
    using namespace Platform;
    // A channel that is off by exactly 48 still matches; 49 makes the pixel count.
    constexpr int kChannelTolerance = 48;
    constexpr double kMaxDifferentShare = 0.015;
    const auto file =
        std::filesystem::path(LANDORA_SOURCE_DIR) / "challenges" / "tests" / "golden" / (name + ".png");
    auto write = [](const std::filesystem::path& f, const Bitmap& img)
    {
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
    // Both buffers are indexed with the same i below, so unequal sizes must stop here.
    ASSERT_EQ(golden->width, frame.width);
    ASSERT_EQ(golden->height, frame.height);
    size_t different = 0;
    const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    // Alpha is not compared, and the break counts a pixel once however many channels differ.
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(frame.rgba[i * 4 + c]) - int(golden->rgba[i * 4 + c])) > kChannelTolerance)
            {
                ++different;
                break;
            }
    const double share = static_cast<double>(different) / static_cast<double>(pixels);
    if (share > kMaxDifferentShare)
    {
        write(std::filesystem::current_path() / "golden-failures" / (name + "-actual.png"), frame);
        ADD_FAILURE() << name << ": " << share * 100 << "% of the pixels differ from " << file;
    }
}

} // namespace Sudoku::Tests
