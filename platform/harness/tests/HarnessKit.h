#pragma once
// The harness tests' fixture: a headless app booted into the widget gallery
// (the test kit's HeadlessApp), its folder and its labels.

#include "Gallery.h"
#include "testing/HarnessFixture.h"

#include <gtest/gtest.h>

namespace HarnessTest
{
using namespace Platform;
using namespace Platform::Testing;

class GalleryFixture : public ::testing::Test
{
  protected:
    GalleryFixture()
        : gallery([](Engine& e) { GalleryScene::Register(e, 0); }), app(gallery.app()),
          folder(gallery.folder())
    {
    }
    std::string Label(const std::string& path) { return gallery.Label(path); }

    HeadlessApp gallery;
    AppHarness& app;
    const TempFolder& folder;
};

} // namespace HarnessTest
