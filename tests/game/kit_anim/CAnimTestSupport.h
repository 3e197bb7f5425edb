#pragma once

#include "platform/anim/CScissorClip.h"
#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/base/CGeometry.h"
#include "platform/files/CFileUtils.h"
#include "platform/files/CTexture.h"
#include "platform/files/CTextureCache.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CNode.h"
#include "platform/scene/CNotificationCenter.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vcanimtest {

constexpr float kFrame = 1.0f / 30;

// The fixture animation files, made from the XML beside them with
// tools/ans_pack.
std::string fixturePath(const std::string& name);

// What a drawn cell looks like: everything the drawing rule sets.
struct CLook {
    CTexture* texture = nullptr;
    CRect rect;
    CPoint position;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    uint8_t opacity = 255;
    bool flipX = false;
    bool flipY = false;
    CBlendFunc blend;
    CColor3B color;
    int z = 0;
};
CLook lookOf(const CSprite* sprite);
// The looks of a node's sprite children, in drawing order.
std::vector<CLook> looksOf(const CNode* node);
void expectLooks(const std::vector<CLook>& actual, const std::vector<CLook>& expected, const std::string& where);
CBlendFunc blend(uint32_t src, uint32_t dst);

// Every test runs with a clean director, a running scene, a fixed clock and
// a package of its own: a temporary assets folder holding the fixture files
// under the names the game asks for and the textures they name.
class CAnimTest : public ::testing::Test {
protected:
    // Where the package holds the two fixture files.
    static constexpr const char* kEffectFile = "monster/critical.ans.lz";
    static constexpr const char* kMonsterFile = "monster/battle/n_0_44.ans.lz";

    void SetUp() override;
    void TearDown() override;

    static void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            CDirector::getInstance()->stepFrame(kFrame);
        }
    }
    static int frame() { return static_cast<int>(CDirector::getInstance()->getTotalFrames()); }
    // A texture of the package (the cache hands out one object per file).
    static CTexture* texture(const std::string& asset) { return CTextureCache::getInstance()->addImage(asset); }
    // Writes a file into the package.
    void writeAsset(const std::string& asset, const std::vector<unsigned char>& bytes) const;
    void copyFixture(const std::string& fixture, const std::string& asset) const;
    void writePng(const std::string& asset, int width, int height) const;

    CScene* m_Scene = nullptr;
    std::string m_Assets;
    std::string m_OldAssets;
};

// An owner that records the notifications it is registered for, with the
// frame they came in and the object they carried.
class COwner : public CNode {
public:
    static COwner* create() { return vcCreate<COwner>(); }

    void cbEnd(CRef* object) { record("end", object); }
    void cbAttack(CRef* object) { record("attack", object); }
    void cbSound(CRef* object) { record("sound", object); }
    void cbBack(CRef* object) { record("back", object); }

    struct CEntry {
        std::string name;
        int frame = 0;
        CRef* object = nullptr;
        int detail = 0;
    };
    std::vector<CEntry> m_Entries;
    std::vector<std::string> names() const;
    // Run inside a notification before it is recorded; may fill `detail`.
    std::function<void(const std::string&, CRef*, CEntry&)> m_OnNotified;

private:
    void record(const char* name, CRef* object);
};

} // namespace vcanimtest
