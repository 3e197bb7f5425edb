#pragma once

// An asset package for the screens that play monster animations: the
// repository's asset folders (linked, not copied) plus the animation of
// monster kind 1 ("monster/battle/n_0_44.ans.lz") and the hit effect
// ("monster/critical.ans.lz") from tests/fixtures/anim. While it exists the
// platform reads its assets from it.

#include <string>

namespace vctest {

class CAssetPackage {
public:
    CAssetPackage() = default;
    CAssetPackage(const CAssetPackage&) = delete;
    CAssetPackage& operator=(const CAssetPackage&) = delete;
    ~CAssetPackage() { remove(); }

    // Makes the package in a fresh temporary folder and points the asset
    // root at it; false when the folder or a file could not be made.
    bool create();
    // The asset root goes back to what it was and the folder is removed.
    void remove();

    const std::string& getFolder() const { return m_Folder; }

private:
    std::string m_Folder;
    std::string m_OldAssets;
};

} // namespace vctest
