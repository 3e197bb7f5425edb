#pragma once

#include "platform/files/CFileUtils.h"
#include "activity/CActivityStandIn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

// A fresh documents folder under /tmp for one test. The game takes its
// documents folder from the activity, or from the engine while no activity
// runs: both point at it while the test runs, and the folder goes with the
// test.
class CDocumentsFolder {
public:
    CDocumentsFolder()
    {
        char pattern[] = "/tmp/vc_app_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        if (made != nullptr) {
            m_Path = made;
        }
        m_Previous = CFileUtils::getInstance()->getDocumentsPath();
        CFileUtils::getInstance()->setDocumentsPath(m_Path);
        m_hasActivity = CActivityStandIn::getInstance()->isReady();
        if (m_hasActivity) {
            EXPECT_TRUE(CActivityStandIn::getInstance()->setDocumentsPath(m_Path));
        }
    }
    ~CDocumentsFolder()
    {
        CFileUtils::getInstance()->setDocumentsPath(m_Previous);
        if (m_hasActivity)
            CActivityStandIn::getInstance()->reset();
        std::error_code ignored;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ignored);
    }
    CDocumentsFolder(const CDocumentsFolder&) = delete;
    CDocumentsFolder& operator=(const CDocumentsFolder&) = delete;

    // The folder without a trailing slash.
    const std::string& path() const { return m_Path; }
    std::string file(const std::string& name) const { return m_Path + "/" + name; }

    void write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        FILE* out = std::fopen(file(name).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        if (!bytes.empty()) {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
        }
        std::fclose(out);
    }
    std::vector<unsigned char> read(const std::string& name) const
    {
        std::vector<unsigned char> bytes;
        FILE* in = std::fopen(file(name).c_str(), "rb");
        if (in == nullptr)
            return bytes;
        int c;
        while ((c = std::fgetc(in)) != EOF)
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(in);
        return bytes;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::string m_Path;
    std::string m_Previous;
    bool m_hasActivity = false;
};

} // namespace apptest
