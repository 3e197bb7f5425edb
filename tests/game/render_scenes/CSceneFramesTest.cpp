// Frames of a player's first minutes as PNG files: the title, the loading
// scene, the main scene with the daily bonus window, and an error box over
// it. The module runs against the loopback server (scripted as the game and
// gate servers), the renderer draws the scenes where the player would see
// them, and the checks are those that need no reference picture: the size,
// that something was drawn, that the error box changed what lay under it,
// and that a label's ink stays in its box.
#include "support/CDriver.h"
#include "support/CFixtureWorld.h"

#include "app/CGameApp.h"
#include "app/CGameLoading.h"
#include "app/CGameTitle.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/render/CRenderer.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CNode.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kUid = 1001;
constexpr int kWidth = 640;
constexpr int kHeight = 960;
const char* const kGatePath = "/index_public.php";
const char* const kStatusPath = "/user_ability_value_dev.php";
const char* const kUserInfoPath = "/userinfo.php";
const char* const kNewsPath = "/news.php";

// A PNG file read back: straight RGBA rows, top to bottom.
struct CPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool load(const std::string& path)
    {
        cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return false;
        }
        cairo_surface_flush(surface);
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        rgba.resize(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < width; ++x) {
                const uint32_t p = row[x];
                uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                const uint32_t a = p >> 24;
                auto straight = [a](uint32_t c) { return a ? static_cast<uint8_t>(std::min<uint32_t>(255, c * 255 / a)) : 0; };
                out[0] = straight((p >> 16) & 0xFF);
                out[1] = straight((p >> 8) & 0xFF);
                out[2] = straight(p & 0xFF);
                out[3] = static_cast<uint8_t>(a);
            }
        }
        cairo_surface_destroy(surface);
        return true;
    }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Pixels that are not the black background.
    size_t inkedPixels() const
    {
        size_t inked = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            if (rgba[i] > 8 || rgba[i + 1] > 8 || rgba[i + 2] > 8) {
                ++inked;
            }
        }
        return inked;
    }
    // Distinct colours, counted coarsely (a blank or flat frame has one).
    size_t colourCount() const
    {
        std::set<uint32_t> colours;
        for (size_t i = 0; i < rgba.size(); i += 4 * 7) {
            colours.insert((static_cast<uint32_t>(rgba[i] >> 3) << 10) | (static_cast<uint32_t>(rgba[i + 1] >> 3) << 5) |
                           (rgba[i + 2] >> 3));
        }
        return colours.size();
    }
};

// Image pixels (origin top left), half-open.
struct CPixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

class CSceneFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // VC_SCENE_FRAMES names a folder to keep the frames in for a look.
        if (const char* keep = std::getenv("VC_SCENE_FRAMES"); keep && *keep) {
            m_Folder = keep;
            m_isKept = true;
            std::error_code ignored;
            std::filesystem::create_directories(m_Folder, ignored);
        } else {
            char pattern[] = "/tmp/vc_render_scenes_XXXXXX";
            const char* made = ::mkdtemp(pattern);
            ASSERT_NE(made, nullptr);
            m_Folder = made;
        }
        ASSERT_TRUE(m_Driver.boot());
        m_App = m_Driver.app();
        ASSERT_NE(m_App, nullptr);
        scriptServer();
        CRenderer::getInstance()->reset();
        CRenderer::getInstance()->setEnabled(true);
    }
    void TearDown() override
    {
        CRenderer::getInstance()->setEnabled(false);
        m_Driver.shutdown();
        CRenderer::getInstance()->reset();
        if (!m_isKept && !m_Folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_Folder, ignored);
        }
    }

    // The replies of a first look: the login, no notices, a player record,
    // three days of attendance and a quiet mailbox.
    void scriptServer()
    {
        CLoopbackServer& server = m_Driver.server();
        server.setReply(kGatePath, CLoopbackReply::xml("<result><stats>0</stats><domain>" + server.getHost() +
                                                       "</domain><port>" + std::to_string(server.getPort()) +
                                                       "</port><message></message><userinfo idx=\"" +
                                                       std::to_string(kUid) + "\"/></result>"));
        server.setReply(kGatePath, "mode=10", CLoopbackReply::ok("<notice_count>0</notice_count>"));
        server.setReply(kGatePath, "mode=11", CLoopbackReply::ok("<banner_count>0</banner_count>"));
        server.setReply(kStatusPath,
                        CLoopbackReply::ok("<entry name=\"Tamer\" level=\"8\" experience=\"2350\" exp_prev_level=\"2000\""
                                           " exp_next_level=\"3000\" hp=\"86\" hp_max=\"120\" energy=\"24\""
                                           " energy_max=\"40\" power=\"9\" power_max=\"12\" gold=\"48500\" gem=\"35\""
                                           " item_remove_ad=\"1\"/>"
                                           "<text item53=\"Auction\" item54=\"Bank\" item55=\"Clan\" item56=\"Build\""
                                           " item57=\"Boss\" item58=\"Tips\" item59=\"Hunt\" item60=\"Battle\""
                                           " item61=\"Home\" item62=\"Monster\" item63=\"Shop\"/>"
                                           "<game_environment theme=\"0\" weather=\"0\" wind=\"0\"/>"));
        std::string attendance = "<attendance_day>3</attendance_day><attendance_count>3</attendance_count>"
                                 "<attendance_nextday>43200</attendance_nextday>";
        for (int id = 0; id < 30; ++id) {
            attendance += "<attendance id=\"" + std::to_string(id) + "\" gold=\"" + std::to_string(500 * (id + 1)) +
                          "\" gem=\"" + std::to_string(id % 5 == 4 ? 5 : 0) + "\"/>";
        }
        attendance += "<attendance_uitext window_title=\"Daily bonus\" comment00=\"Days attended\""
                      " comment01=\"Next bonus in\"/>";
        server.setReply(kUserInfoPath, "mode=5", CLoopbackReply::ok(attendance));
        server.setReply(kNewsPath, "mode=0",
                        CLoopbackReply::ok("<news_count>0</news_count><achievement_count>0</achievement_count>"
                                           "<event_count>0</event_count>"));
    }

    // The scenes as they stand, drawn and written; the file read back.
    CPicture snapshot(const std::string& name)
    {
        const std::string path = m_Folder + "/" + name + ".png";
        CPicture picture;
        EXPECT_TRUE(CRenderer::getInstance()->writeSnapshot(path)) << name;
        EXPECT_TRUE(picture.load(path)) << name;
        return picture;
    }
    static void expectAFullFrame(const CPicture& picture, const std::string& what)
    {
        EXPECT_EQ(picture.width, kWidth) << what;
        EXPECT_EQ(picture.height, kHeight) << what;
        // More than a few labels on black: pictures or placeholders cover
        // much of the screen, in more than a handful of colours.
        EXPECT_GT(picture.inkedPixels(), static_cast<size_t>(kWidth) * kHeight / 10) << what;
        EXPECT_GT(picture.colourCount(), 8u) << what;
    }

    // Where a subtree draws: the pixels it changes when drawn alone over a
    // colour no picture of the game has.
    static CPixelBox inkOf(CNode* node)
    {
        CRenderer* renderer = CRenderer::getInstance();
        const CColor3B clear = renderer->getClearColor();
        renderer->setClearColor(CColor3B(255, 0, 255));
        const bool drawn = renderer->renderNode(node);
        renderer->setClearColor(clear);
        if (!drawn) {
            return CPixelBox();
        }
        CPixelBox box{renderer->getWidth(), renderer->getHeight(), 0, 0};
        for (int y = 0; y < renderer->getHeight(); ++y) {
            for (int x = 0; x < renderer->getWidth(); ++x) {
                const CColor4B c = renderer->getPixel(x, y);
                if (c.r < 247 || c.g > 8 || c.b < 247) {
                    box.x0 = std::min(box.x0, x);
                    box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x + 1);
                    box.y1 = std::max(box.y1, y + 1);
                }
            }
        }
        return box.area() > 0 ? box : CPixelBox();
    }
    // A node's box in image pixels (the design is the window's pixels here).
    static CPixelBox pixelsOf(const CNode* node)
    {
        const CSize& size = node->getContentSize();
        const CRect world = node->getNodeToWorldTransform().apply(CRect(0, 0, size.width, size.height));
        const CSize design = CDirector::getInstance()->getWinSize();
        const double sx = kWidth / static_cast<double>(design.width);
        const double sy = kHeight / static_cast<double>(design.height);
        return CPixelBox{static_cast<int>(std::floor(world.getMinX() * sx)),
                         static_cast<int>(std::floor(kHeight - world.getMaxY() * sy)),
                         static_cast<int>(std::ceil(world.getMaxX() * sx)),
                         static_cast<int>(std::ceil(kHeight - world.getMinY() * sy))};
    }
    // A label drawn alone puts all its ink inside its box (a pixel of
    // anti-aliasing allowed).
    static void expectInkInsideBox(CNode* label, const std::string& what)
    {
        ASSERT_NE(label, nullptr) << what;
        const CPixelBox box = pixelsOf(label);
        const CPixelBox ink = inkOf(label);
        ASSERT_GT(ink.area(), 0) << what << ": the label drew nothing";
        EXPECT_GE(ink.x0, box.x0 - 1) << what;
        EXPECT_GE(ink.y0, box.y0 - 1) << what;
        EXPECT_LE(ink.x1, box.x1 + 1) << what;
        EXPECT_LE(ink.y1, box.y1 + 1) << what;
    }

    bool isTitleReady() const
    {
        CGameTitle* title = CGameTitle::getInstance();
        CNode* label = title ? title->getChildByTag(CGameTitle::kPressLabelWhiteTag) : nullptr;
        return label && label->getNumberOfRunningActions() > 0 && !title->isLoading() &&
               m_App->m_GameScene == CGameApp::kSceneTitle && !CDirector::getInstance()->isTransitioning();
    }
    CTouchGroup* attendanceWindow() const
    {
        CGameMain* main = m_App->m_GameScene == CGameApp::kSceneMain ? CGameMain::getInstance() : nullptr;
        return main ? dynamic_cast<CTouchGroup*>(main->getChildByTag(CGameMain::kAttendanceWindowTag)) : nullptr;
    }

    vctest::CDriver m_Driver;
    CGameApp* m_App = nullptr;
    std::string m_Folder;
    bool m_isKept = false;
};

TEST_F(CSceneFramesTest, TitleLoadingMainSceneWithAttendanceAndAnErrorBox)
{
    // The title, ready for the first tap.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return isTitleReady(); }, 600));
    const CPicture title = snapshot("title");
    expectAFullFrame(title, "title");

    // The loading scene, once its cross-fade is over.
    m_Driver.tapAt(CPoint(320, 480));
    ASSERT_TRUE(m_Driver.stepUntil(
        [this] {
            return m_App->m_GameScene == CGameApp::kSceneLoading && CGameLoading::getInstance() &&
                   !CDirector::getInstance()->isTransitioning();
        },
        120));
    const CPicture loading = snapshot("loading");
    expectAFullFrame(loading, "loading");

    // The main scene past its splash, the daily bonus window fully open.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return attendanceWindow() != nullptr; }, 900));
    m_Driver.stepSeconds(1.0);
    CTouchGroup* window = attendanceWindow();
    ASSERT_NE(window, nullptr);
    const CPicture attendance = snapshot("main_attendance");
    expectAFullFrame(attendance, "main scene with attendance");
    auto* windowTitle = dynamic_cast<CTextLabel*>(window->getWidgetByName("dbonus_txt"));
    ASSERT_NE(windowTitle, nullptr);
    EXPECT_EQ(windowTitle->getStringValue(), "Daily bonus");
    expectInkInsideBox(windowTitle, "the window's title");
    expectInkInsideBox(window->getWidgetByName("nextbonus_txt"), "the next-bonus caption");

    // The error box over it: the part of the screen it covers changes.
    const CPicture before = snapshot("before_error");
    CGameMain* main = CGameMain::getInstance();
    ASSERT_NE(main, nullptr);
    main->setErrorMessage("The server is busy. Please try again.", CGameMain::MessageCodeOk, nullptr);
    ASSERT_TRUE(main->isErrorMessageOpen());
    m_Driver.stepSeconds(0.5);
    ASSERT_NE(main->m_ErrorBox, nullptr);
    const CPicture error = snapshot("error_box");
    expectAFullFrame(error, "error box");

    const CPixelBox region = inkOf(main->m_ErrorBox);
    ASSERT_GT(region.area(), kWidth * 40) << "the box drew nothing";
    EXPECT_LT(region.area(), kWidth * kHeight) << "the box covers part of the screen, not all";
    size_t changed = 0;
    for (int y = region.y0; y < region.y1; ++y) {
        for (int x = region.x0; x < region.x1; ++x) {
            const uint8_t* a = before.at(x, y);
            const uint8_t* b = error.at(x, y);
            if (std::abs(a[0] - b[0]) > 24 || std::abs(a[1] - b[1]) > 24 || std::abs(a[2] - b[2]) > 24) {
                ++changed;
            }
        }
    }
    // Without the art the box is half-covering placeholders, so only a
    // part of it stands out from what lay under it.
    EXPECT_GT(changed, static_cast<size_t>(region.area()) / 20)
        << changed << " of " << region.area() << " pixels changed under the box";

    // The box's message is a label of its own, inked inside its box.
    CLabelTTF* message = nullptr;
    for (CNode* child : main->m_ErrorBox->getChildren()) {
        if (auto* label = dynamic_cast<CLabelTTF*>(child)) {
            message = label;
        }
    }
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "The server is busy. Please try again.");
    expectInkInsideBox(message, "the error message");
}

// The run scripts/run shows: the sample world answers everything, the
// player closes its two notices, taps the title and meets the main scene
// with the daily bonus window, the town named in the world's own words.
TEST_F(CSceneFramesTest, TheSampleWorldLeadsAWatchedRunToTheDailyBonus)
{
    m_Driver.server().clearReplies();
    CFixtureWorld world;
    ASSERT_TRUE(world.init(std::string(VC_TEST_FIXTURES) + "/world"));
    world.attach(&m_Driver.server());

    for (int notice = 0; notice < 2; ++notice) {
        ASSERT_TRUE(m_Driver.stepUntil([this] { return m_Driver.isShown("close_button"); }, 600)) << notice;
        m_Driver.step(10);
        ASSERT_TRUE(m_Driver.tap("close_button")) << notice;
        m_Driver.step(10);
    }
    ASSERT_TRUE(m_Driver.stepUntil([this] { return isTitleReady(); }, 600));
    m_Driver.tapAt(CPoint(320, 480));
    ASSERT_TRUE(m_Driver.stepUntil([this] { return attendanceWindow() != nullptr; }, 900));
    m_Driver.stepSeconds(1.0);
    ASSERT_TRUE(m_Driver.settle());

    CGameMain* main = CGameMain::getInstance();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->isErrorMessageOpen()) << main->getErrorMessageText();
    const CUserInfo* info = main->m_UserInfo;
    ASSERT_NE(info, nullptr);
    for (int item = 0; item < CUserInfo::kTextCount; ++item) {
        EXPECT_STRNE(info->getText(item), "") << "text item " << item;
    }
    for (int slot = 0; slot < CUserInfo::kUniqueSlots; ++slot) {
        EXPECT_GT(info->monster_unique_midx[slot], 0) << "unique slot " << slot;
    }
    EXPECT_EQ(info->mission_idx, 0) << "the tutorial leaves the first look alone";
    EXPECT_EQ(main->m_AttendanceDay, 3);
    EXPECT_FALSE(m_Driver.queries(kNewsPath).empty()) << "the mailbox poll";

    CTouchGroup* window = attendanceWindow();
    ASSERT_NE(window, nullptr);
    auto* windowTitle = dynamic_cast<CTextLabel*>(window->getWidgetByName("dbonus_txt"));
    ASSERT_NE(windowTitle, nullptr);
    EXPECT_EQ(windowTitle->getStringValue(), "Daily bonus");
    expectAFullFrame(snapshot("world_attendance"), "the sample world's main scene");

    // Closing the window leaves the town, untouched by a tutorial speech.
    ASSERT_TRUE(m_Driver.tap("button_close"));
    m_Driver.stepSeconds(1.0);
    EXPECT_EQ(attendanceWindow(), nullptr);
    EXPECT_FALSE(main->isErrorMessageOpen()) << main->getErrorMessageText();
    expectAFullFrame(snapshot("world_town"), "the sample world's town");

    // The bar's mailbox button (its "new letters" face: the poll found two)
    // is answered too: its loading ends without a box.
    ASSERT_TRUE(m_Driver.tap("button_news_new"));
    ASSERT_TRUE(m_Driver.settle());
    m_Driver.step(3);
    const std::vector<std::string> news = m_Driver.queries(kNewsPath);
    EXPECT_TRUE(std::any_of(news.begin(), news.end(),
                            [](const std::string& query) { return query.find("mode=1") != std::string::npos; }));
    EXPECT_FALSE(main->isLoading());
    EXPECT_FALSE(main->isErrorMessageOpen()) << main->getErrorMessageText();
}

} // namespace
