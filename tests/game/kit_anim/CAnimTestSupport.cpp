/*
 * Gives animation tests a throwaway asset folder, a running scene under a fixed clock, and sprite
 * snapshots that can be compared by value. SetUp fills the folder and points the shared file
 * utilities at it before the scene starts; TearDown resets those shared singletons and deletes the
 * folder. In between, looksOf turns a node's sprites into CLook values, which expectLooks checks
 * field by field against a expected list. COwner separately logs named notifications with the
 * director's frame count.
 */
#include "CAnimTestSupport.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vcanimtest {

std::string fixturePath(const std::string& name)
{
    return std::string(VC_TEST_FIXTURES) + "/anim/" + name;
}

CLook lookOf(const CSprite* sprite)
{
    CLook look;
    look.texture = sprite->getTexture();
    look.rect = sprite->getTextureRect();
    look.position = sprite->getPosition();
    look.scaleX = sprite->getScaleX();
    look.scaleY = sprite->getScaleY();
    look.rotation = sprite->getRotation();
    look.opacity = sprite->getOpacity();
    look.flipX = sprite->isFlipX();
    look.flipY = sprite->isFlipY();
    look.blend = sprite->getBlendFunc();
    look.color = sprite->getColor();
    look.z = sprite->getLocalZOrder();
    return look;
}

// Takes direct children only, in getChildren() order, and skips those that are not sprites.
// Indexes therefore count sprites: children sprite, plain node, sprite give two looks, and the
// last one is index 1.
std::vector<CLook> looksOf(const CNode* node)
{
    std::vector<CLook> looks;
    for (const CNode* child : node->getChildren()) {
        if (const CSprite* sprite = dynamic_cast<const CSprite*>(child)) {
            looks.push_back(lookOf(sprite));
        }
    }
    return looks;
}

CBlendFunc blend(uint32_t src, uint32_t dst)
{
    CBlendFunc b;
    b.src = src;
    b.dst = dst;
    return b;
}

void expectLooks(const std::vector<CLook>& actual, const std::vector<CLook>& expected, const std::string& where)
{
    // ASSERT leaves the function on a size mismatch, so the loop cannot index past the shorter
    // list. The EXPECT checks below carry on after a failure, so one run reports every differing
    // field.
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (size_t i = 0; i < actual.size(); ++i) {
        const CLook& a = actual[i];
        const CLook& e = expected[i];
        const std::string at = where + ", sprite " + std::to_string(i);
        EXPECT_EQ(a.texture, e.texture) << at;
        EXPECT_EQ(a.rect, e.rect) << at;
        EXPECT_EQ(a.position, e.position) << at << ": " << a.position.x << ", " << a.position.y;
        EXPECT_FLOAT_EQ(a.scaleX, e.scaleX) << at;
        EXPECT_FLOAT_EQ(a.scaleY, e.scaleY) << at;
        EXPECT_FLOAT_EQ(a.rotation, e.rotation) << at;
        EXPECT_EQ(a.opacity, e.opacity) << at;
        EXPECT_EQ(a.flipX, e.flipX) << at;
        EXPECT_EQ(a.flipY, e.flipY) << at;
        EXPECT_EQ(a.blend, e.blend) << at << ": " << std::hex << a.blend.src << " " << a.blend.dst;
        EXPECT_EQ(a.color, e.color) << at << ": " << int(a.color.r) << " " << int(a.color.g) << " "
                                    << int(a.color.b);
        EXPECT_EQ(a.z, e.z) << at;
    }
}

void CAnimTest::SetUp()
{
    // Must be a writable array: mkdtemp replaces the six trailing X characters in place, and the
    // result becomes the asset root.
    char pattern[] = "/tmp/vc_kit_anim_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_Assets = pattern;
    // Read before the root is overwritten, because TearDown restores this value.
    m_OldAssets = CFileUtils::getInstance()->getAssetsRoot();
    CFileUtils::getInstance()->setAssetsRoot(m_Assets);
    CTextureCache::getInstance()->removeAll();

    copyFixture("effect.ans.lz", kEffectFile);
    copyFixture("monster.ans.lz", kMonsterFile);
    // The effect fixture's textures (effect rule: "monster/" + path).
    writePng("monster/effect/fx_a.png", 64, 32);
    writePng("monster/effect/fx_b.png", 8, 8);
    writePng("shared/fx_c.png", 16, 16);
    // The monster fixture's (monster rule).
    writePng("monster/common/shadow.png", 16, 8);
    writePng("monster/battle/body.png", 64, 32);
    writePng("monster/battle/parts/arm.png", 10, 20);

    CDirector::getInstance()->reset();
    CScissorClip::getInstance()->reset();
    CClock::setFixed(1000000);
    m_Scene = CScene::create();
    CDirector::getInstance()->runWithScene(m_Scene);
    // The running scene is checked only after one step has followed runWithScene.
    step(1);
    ASSERT_EQ(CDirector::getInstance()->getRunningScene(), m_Scene);
}

void CAnimTest::TearDown()
{
    CDirector::getInstance()->reset();
    CScissorClip::getInstance()->reset();
    CClock::setSystem();
    CTextureCache::getInstance()->removeAll();
    CFileUtils::getInstance()->setAssetsRoot(m_OldAssets);
    // Passing an error_code selects the overload that reports a failed delete through it instead
    // of throwing a filesystem error.
    std::error_code ignored;
    std::filesystem::remove_all(m_Assets, ignored);
}

void CAnimTest::writeAsset(const std::string& asset, const std::vector<unsigned char>& bytes) const
{
    const std::filesystem::path path = std::filesystem::path(m_Assets) / asset;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << asset;
}

void CAnimTest::copyFixture(const std::string& fixture, const std::string& asset) const
{
    std::ifstream in(fixturePath(fixture), std::ios::binary);
    ASSERT_TRUE(in.good()) << fixture;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    writeAsset(asset, bytes);
}

void CAnimTest::writePng(const std::string& asset, int width, int height) const
{
    const std::filesystem::path path = std::filesystem::path(m_Assets) / asset;
    std::filesystem::create_directories(path.parent_path());
    // Four bytes per RGBA pixel, all 0xC0, alpha included; a 64 by 32 image takes 8192 bytes.
    // Widening before multiplying keeps the product out of int arithmetic.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xC0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The second zero is the row stride, which tells libpng that rows are tightly packed.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << asset;
}

std::vector<std::string> COwner::names() const
{
    std::vector<std::string> result;
    for (const CEntry& entry : m_Entries) {
        result.push_back(entry.name);
    }
    return result;
}

void COwner::record(const char* name, CRef* object)
{
    CEntry entry;
    entry.name = name;
    entry.frame = static_cast<int>(CDirector::getInstance()->getTotalFrames());
    entry.object = object;
    // The callback runs before the entry is stored, so names() called from inside it does not list
    // this notification yet, and a nested record() would be stored ahead of it.
    if (m_OnNotified) {
        m_OnNotified(name, object, entry);
    }
    m_Entries.push_back(entry);
}

} // namespace vcanimtest
