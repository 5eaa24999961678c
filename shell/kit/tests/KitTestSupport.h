#pragma once
// A headless app showing one of the kit's templates (the test kit's
// HeadlessApp), and the kit's golden pictures under shell/kit/tests/golden.

#include "shell/kit/Examples.h"
#include "testing/Golden.h"
#include "testing/HarnessFixture.h"

#include <filesystem>
#include <string>

namespace KitTest
{
using namespace Platform;

inline void ExpectMatchesGolden(const Bitmap& frame, const std::string& name)
{
    Platform::Testing::ExpectMatchesGolden(frame, std::filesystem::path(LANDORA_SOURCE_DIR) / "shell" /
                                                      "kit" / "tests" / "golden" / (name + ".png"));
}

// A headless app whose scene 0 shows one of the registered templates.
class TemplateApp : public Platform::Testing::HeadlessApp
{
  public:
    explicit TemplateApp(const std::string& templateName, int width = 540, int height = 960)
        : HeadlessApp(
              [templateName](Engine& e)
              {
                  Sudoku::Kit::RegisterKitTemplates(e);
                  Sudoku::Kit::RegisterTemplateScene(e, 0, templateName);
              },
              width, height)
    {
    }
};

} // namespace KitTest
