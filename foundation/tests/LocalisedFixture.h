#pragma once
// FoundationTest with the logger started and the texts loaded in British
// English: for the helpers that name difficulties, dates and times.

#include "foundation/M.h"
#include "platform/services/Localisation.h"
#include "testing/FoundationFixture.h"

#include <gtest/gtest.h>

namespace Zel::Testing
{

class LocalisedTest : public Platform::Testing::FoundationTest
{
  protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        Zel::Debugging::M::Init("");
        ASSERT_TRUE(Platform::Localisation::Load());
        ASSERT_TRUE(Platform::Localisation::SetCurrentLanguage("en-GB", false));
    }
};

} // namespace Zel::Testing
