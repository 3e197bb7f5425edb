#pragma once

#include "platform/base/CAutoreleasePool.h"
#include "activity/CActivityStandIn.h"
#include "activity/CJavaVMHost.h"
#include "platform/jni/CJniHelper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

// The one JVM of this test program, started on first use, with JNI checks on
// so that a pending exception or a misused reference is reported.
inline bool startBridgeJvm()
{
    static const bool s_isStarted = [] {
        CJavaVMSettings settings;
        settings.m_Options.push_back("-Xcheck:jni");
        return CJavaVMHost::getInstance()->start(settings);
    }();
    return s_isStarted;
}

// Every test starts from a fresh stand-in and the real activity class.
class CBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startBridgeJvm()) << "the JVM or the stand-in activity did not start";
        m_StandIn = CActivityStandIn::getInstance();
        ASSERT_TRUE(m_StandIn->reset());
        CJniHelper::getInstance()->clearClassRedirects();
    }

    void TearDown() override
    {
        CJniHelper::getInstance()->clearClassRedirects();
        if (m_StandIn) {
            m_StandIn->reset();
        }
        // Texts handed out "until the end of the frame" end with the test.
        CAutoreleasePool::getInstance()->drain();
    }

    std::vector<std::string> takeCalls() { return m_StandIn->takeCalls(); }

    // No Java exception may be left behind by the native side.
    static bool isExceptionPending()
    {
        JNIEnv* env = CJniHelper::getInstance()->getEnv();
        return env && env->ExceptionCheck();
    }

    CActivityStandIn* m_StandIn = nullptr;
};

// Sends this process's standard output to a file for a while (the JVM
// writes its JNI check reports there) and hands back what arrived.
class CStdoutCapture {
public:
    CStdoutCapture()
    {
        char path[] = "/tmp/vc-bridge-stdout-XXXXXX";
        m_File = mkstemp(path);
        if (m_File >= 0) {
            unlink(path);
            fflush(stdout);
            m_Saved = dup(STDOUT_FILENO);
            dup2(m_File, STDOUT_FILENO);
        }
    }
    ~CStdoutCapture() { finish(); }
    CStdoutCapture(const CStdoutCapture&) = delete;
    CStdoutCapture& operator=(const CStdoutCapture&) = delete;

    std::string finish()
    {
        if (m_Saved >= 0) {
            fflush(stdout);
            dup2(m_Saved, STDOUT_FILENO);
            close(m_Saved);
            m_Saved = -1;
            lseek(m_File, 0, SEEK_SET);
            char chunk[4096];
            ssize_t got = 0;
            while ((got = read(m_File, chunk, sizeof(chunk))) > 0) {
                m_Text.append(chunk, static_cast<size_t>(got));
            }
            close(m_File);
            m_File = -1;
        }
        return m_Text;
    }

private:
    int m_File = -1;
    int m_Saved = -1;
    std::string m_Text;
};
