/*
 * Builds the package from links and two copied fixtures, then switches the asset root to it. A
 * non-empty m_Folder marks a package as made, which lets remove be called at any time and create
 * begin with it.
 */
#include "support/CAssetPackage.h"

#include "platform/files/CFileUtils.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace vctest {

namespace fs = std::filesystem;

bool CAssetPackage::create()
{
    remove();
    char folder[] = "/tmp/vc_package_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return false;
    }
    // Both members are set before the steps that can fail, so remove can also clear up a half-made
    // package.
    m_Folder = folder;
    m_OldAssets = CFileUtils::getInstance()->getAssetsRoot();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(m_OldAssets, error)) {
        fs::create_directory_symlink(entry.path(), fs::path(m_Folder) / entry.path().filename(), error);
        if (error) {
            return false;
        }
    }
    fs::create_directories(fs::path(m_Folder) / "monster/battle", error);
    const std::string fixtures = std::string(VC_TEST_FIXTURES) + "/anim/";
    if (error || !fs::copy_file(fixtures + "monster.ans.lz", fs::path(m_Folder) / "monster/battle/n_0_44.ans.lz", error) ||
        !fs::copy_file(fixtures + "effect.ans.lz", fs::path(m_Folder) / "monster/critical.ans.lz", error)) {
        return false;
    }
    CFileUtils::getInstance()->setAssetsRoot(m_Folder);
    return true;
}

void CAssetPackage::remove()
{
    if (m_Folder.empty()) {
        return;
    }
    CFileUtils::getInstance()->setAssetsRoot(m_OldAssets);
    std::error_code ignored;
    // Deletes the links themselves, not the folders they point to.
    fs::remove_all(m_Folder, ignored);
    m_Folder.clear();
}

} // namespace vctest
