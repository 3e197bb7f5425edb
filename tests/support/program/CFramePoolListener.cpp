// Every test ends the way a frame does: what was handed to the autorelease
// pool is released, so that a test which never steps a frame (a rule checked
// on plain values) leaves nothing behind for the leak checker or the next
// test. Compiled into each test program.
#include "platform/base/CAutoreleasePool.h"

#include <gtest/gtest.h>

namespace {

class CFramePoolListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& /*info*/) override { CAutoreleasePool::getInstance()->drain(); }
};

const bool g_isRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CFramePoolListener);
    return true;
}();

} // namespace
