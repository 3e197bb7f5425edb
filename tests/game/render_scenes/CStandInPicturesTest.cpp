// The desktop host's stand-in pictures (drawn by the build, read after the
// real assets folder): with their folder as the second assets root, the
// status bar's figures are drawn from digit pictures instead of being left
// out, and the bottom bar's buttons are told apart by colour. Without the
// root (every other test) the same names stay placeholders.
#include "support/CDriver.h"
#include "support/CFixtureWorld.h"

#include "app/CGameApp.h"
#include "app/CGameTitle.h"
#include "kit/CDrawNumberFont.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMain.h"
#include "platform/files/CFileUtils.h"
#include "platform/files/CTexture.h"
#include "platform/files/CTextureCache.h"
#include "platform/render/CRenderer.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

const std::string kStandIns = VC_STANDIN_DIR;

// What a subtree draws alone over magenta: the pixels it changed and their
// mean colour.
struct CInk {
    long pixels = 0;
    double r = 0;
    double g = 0;
    double b = 0;
};

CInk inkOf(CNode* node)
{
    CRenderer* renderer = CRenderer::getInstance();
    const CColor3B clear = renderer->getClearColor();
    renderer->setClearColor(CColor3B(255, 0, 255));
    const bool drawn = renderer->renderNode(node);
    renderer->setClearColor(clear);
    CInk ink;
    if (!drawn) {
        return ink;
    }
    for (int y = 0; y < renderer->getHeight(); ++y) {
        for (int x = 0; x < renderer->getWidth(); ++x) {
            const CColor4B c = renderer->getPixel(x, y);
            if (c.r < 247 || c.g > 8 || c.b < 247) {
                ++ink.pixels;
                ink.r += c.r;
                ink.g += c.g;
                ink.b += c.b;
            }
        }
    }
    if (ink.pixels > 0) {
        ink.r /= ink.pixels;
        ink.g /= ink.pixels;
        ink.b /= ink.pixels;
    }
    return ink;
}

class CStandInPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CFileUtils::getInstance()->setFallbackAssetsRoot(kStandIns);
        ASSERT_TRUE(m_Driver.boot());
        m_App = m_Driver.app();
        ASSERT_NE(m_App, nullptr);
        CRenderer::getInstance()->reset();
        CRenderer::getInstance()->setEnabled(true);
    }
    void TearDown() override
    {
        CRenderer::getInstance()->setEnabled(false);
        m_Driver.shutdown();
        CRenderer::getInstance()->reset();
        CFileUtils::getInstance()->setFallbackAssetsRoot("");
        CTextureCache::getInstance()->removeAll();
    }

    // The sample world's first look, as scripts/run shows it: two notices
    // closed, the title tapped, the main scene with its bars.
    bool reachMainScene()
    {
        m_Driver.server().clearReplies();
        if (!m_World.init(std::string(VC_TEST_FIXTURES) + "/world")) {
            return false;
        }
        m_World.attach(&m_Driver.server());
        for (int notice = 0; notice < 2; ++notice) {
            if (!m_Driver.stepUntil([this] { return m_Driver.isShown("close_button"); }, 600)) {
                return false;
            }
            m_Driver.step(10);
            m_Driver.tap("close_button");
            m_Driver.step(10);
        }
        if (!m_Driver.stepUntil(
                [this] {
                    CGameTitle* title = CGameTitle::getInstance();
                    return title && !title->isLoading() && m_App->m_GameScene == CGameApp::kSceneTitle &&
                           !CDirector::getInstance()->isTransitioning();
                },
                600)) {
            return false;
        }
        m_Driver.step(30);
        m_Driver.tapAt(CPoint(320, 480));
        if (!m_Driver.stepUntil(
                [this] {
                    CGameMain* main = CGameMain::getInstance();
                    return m_App->m_GameScene == CGameApp::kSceneMain && main && main->m_FrameUserInfo &&
                           !CDirector::getInstance()->isTransitioning();
                },
                900)) {
            return false;
        }
        m_Driver.stepSeconds(1.0);
        return m_Driver.settle();
    }

    vctest::CDriver m_Driver;
    CFixtureWorld m_World;
    CGameApp* m_App = nullptr;
};

} // namespace

TEST_F(CStandInPicturesTest, StatusBarFiguresAreDrawnFromStandInDigits)
{
    ASSERT_TRUE(reachMainScene());
    CDrawNumberFont* gold = CGameMain::getInstance()->m_FrameUserInfo->getNumberFont(CFrameUserInfo::kGoldTag);
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(gold->m_Glyph[0], nullptr) << "the digit 0 was left out";
    for (int glyph = 0; glyph < CDrawNumberFont::kGlyphCount; ++glyph) {
        const CTexture* texture = gold->m_Glyph[glyph] ? gold->m_Glyph[glyph]->getTexture() : nullptr;
        ASSERT_NE(texture, nullptr) << glyph;
        EXPECT_FALSE(texture->isPlaceholder()) << glyph;
        EXPECT_EQ(texture->getPath(),
                  kStandIns + "/" + CDrawNumberFont::getGlyphFileName(gold->m_Style, glyph));
    }
    // A digit cell is the style's advance wide; the number has a height and
    // puts ink on the screen.
    EXPECT_EQ(gold->m_Glyph[0]->getTexture()->getPixelsWide(), gold->m_DigitAdvance);
    EXPECT_GT(gold->getContentSize().height, 0);
    EXPECT_GT(inkOf(gold).pixels, 20 * static_cast<long>(std::strlen(gold->getText())));

    // The same glyph without the stand-in root is a placeholder, as every
    // other test sees it.
    CFileUtils::getInstance()->setFallbackAssetsRoot("");
    EXPECT_TRUE(CTextureCache::getInstance()->addImage(CDrawNumberFont::getGlyphFileName(gold->m_Style, 0))
                    ->isPlaceholder());
}

TEST_F(CStandInPicturesTest, TwoBottomBarButtonsDifferInColour)
{
    ASSERT_TRUE(reachMainScene());
    auto* hunt = m_Driver.find<CButton>("quest_button");
    auto* shop = m_Driver.find<CButton>("shop_button");
    ASSERT_NE(hunt, nullptr);
    ASSERT_NE(shop, nullptr);
    for (const char* name : {"img/MainUi/bt_hunt.png", "img/MainUi/bt_shop.png"}) {
        EXPECT_FALSE(CTextureCache::getInstance()->addImage(name)->isPlaceholder()) << name;
    }
    const CInk a = inkOf(hunt);
    const CInk b = inkOf(shop);
    ASSERT_GT(a.pixels, 1000);
    ASSERT_GT(b.pixels, 1000);
    const double distance = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    EXPECT_GT(distance, 40) << "hunt (" << a.r << ", " << a.g << ", " << a.b << ") shop (" << b.r << ", " << b.g
                            << ", " << b.b << ")";
}
