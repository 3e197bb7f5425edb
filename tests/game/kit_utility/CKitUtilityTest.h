#pragma once

#include "platform/base/CAutoreleasePool.h"

#include <gtest/gtest.h>

#include <string>

// The utility texts are engine-managed: they live until the end of the
// frame. A test is one frame; its texts go with it.
class CKitUtilityTest : public ::testing::Test {
protected:
    void TearDown() override { CAutoreleasePool::getInstance()->drain(); }
};

// A text as the test's own copy (the utility texts are engine-managed).
inline std::string copyText(const char* text)
{
    return text ? std::string(text) : std::string("(null)");
}
