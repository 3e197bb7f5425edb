// The desktop window: the mouse is the finger, Escape the back key, frames
// are presented. Runs on SDL's off-screen video driver, so it needs no
// display.
#include "CRenderTestSupport.h"

#include "platform/render/CWindow.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CLayerColor.h"
#include "platform/scene/CTouch.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace {

// Records the touches and back keys a screen's layer would get.
class CInputLayer : public CLayer {
public:
    static CInputLayer* create() { return vcCreate<CInputLayer>(); }
    bool onTouchBegan(CTouch* touch) override
    {
        m_Log.push_back(entry("began", touch));
        // Claims the touch, as the tests go on to expect its moves and its end.
        return true;
    }
    void onTouchMoved(CTouch* touch) override { m_Log.push_back(entry("moved", touch)); }
    void onTouchEnded(CTouch* touch) override { m_Log.push_back(entry("ended", touch)); }
    void onTouchCancelled(CTouch*) override { m_Log.push_back("cancelled"); }
    void keyBackClicked() override { m_Log.push_back("back"); }

    static std::string entry(const char* what, const CTouch* touch)
    {
        const CPoint p = touch->getLocation();
        // Rounded to whole points, so that the log can be compared as plain text without float
        // noise.
        return std::string(what) + " " + std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.y)));
    }
    std::vector<std::string> m_Log;
};

// Restores an environment variable when it goes.
class CEnvironmentGuard {
public:
    // Keeps the name as a pointer, so it must outlive the guard, as a string literal does. The
    // value is copied, because later changes to the environment may invalidate what getenv
    // returned.
    explicit CEnvironmentGuard(const char* name) : m_Name(name)
    {
        const char* value = std::getenv(name);
        // Tells an unset variable from one set to an empty text. The destructor needs this to put
        // back the right one of the two.
        m_isSet = value != nullptr;
        m_Value = value ? value : "";
    }
    ~CEnvironmentGuard()
    {
        if (m_isSet) {
            ::setenv(m_Name, m_Value.c_str(), 1);
        } else {
            ::unsetenv(m_Name);
        }
    }

private:
    const char* m_Name;
    bool m_isSet = false;
    std::string m_Value;
};

TEST(CWindowHeadlessTest, WithoutADisplayTheWindowDoesNotOpen)
{
    // The guards are made before the variables are removed and put them back on leaving the test,
    // even if a check fails, so later tests see the old environment.
    CEnvironmentGuard display("DISPLAY");
    CEnvironmentGuard wayland("WAYLAND_DISPLAY");
    CEnvironmentGuard driver("SDL_VIDEODRIVER");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    CWindow* window = CWindow::getInstance();
    EXPECT_FALSE(CWindow::hasDisplay());
    EXPECT_FALSE(window->open(640, 960, "Vellumcrest"));
    EXPECT_FALSE(window->isOpen());
    // True means keep running; only a request to quit makes it false.
    EXPECT_TRUE(window->pollEvents()); // headless: nothing to quit
    window->present(CRenderer::getInstance());
    EXPECT_EQ(window->getPresentedFrames(), 0u);
}

class CWindowTest : public CRenderTest {
protected:
    // The base comes first because it provides m_Scene. The variables must be set before open(),
    // since SDL reads them when it starts its video driver and makes the window's surface.
    void SetUp() override
    {
        CRenderTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Plain memory frames: no GL driver is loaded behind the window.
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        if (!CWindow::getInstance()->open(kImageWidth, kImageHeight, "Vellumcrest")) {
            // Leaves SetUp at once with m_Layer still null. The test body is then not run, but
            // TearDown is, so close() also gets called for a window that did not open.
            GTEST_SKIP() << "SDL's off-screen video driver is not available";
        }
        m_Layer = CInputLayer::create();
        m_Layer->setTouchEnabled(true);
        m_Layer->setKeypadEnabled(true);
        m_Scene->addChild(m_Layer);
    }
    void TearDown() override
    {
        // The window goes first, while the scene still stands, because closing may still send a
        // cancelled touch to the layer.
        CWindow::getInstance()->close();
        CRenderTest::TearDown();
    }
    // Queues an event as SDL would; the window sees it at the next pollEvents(). Coordinates are
    // window pixels with y going down.
    static void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
        }
        // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a
        // negative number on failure. A failed ASSERT here leaves this helper only, not the test
        // that called it.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    static void pushKey(SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    CInputLayer* m_Layer = nullptr;
};

TEST_F(CWindowTest, TheMouseIsTheFingerInDesignPoints)
{
    CWindow* window = CWindow::getInstance();
    // Pumping brings in what opening the window has caused and flushing throws it away, so the
    // poll below sees just the events pushed here.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The helper marks the left button as held in the motion event itself, so this shows that a
    // touch starts with a button press and not with that mark.
    pushMouse(SDL_MOUSEMOTION, 5, 5); // no button held: no touch
    pushMouse(SDL_MOUSEBUTTONDOWN, 20, 30);
    pushMouse(SDL_MOUSEMOTION, 40, 60);
    pushMouse(SDL_MOUSEBUTTONDOWN, 45, 60, SDL_BUTTON_RIGHT); // other buttons do nothing
    pushMouse(SDL_MOUSEBUTTONUP, 50, 100);
    EXPECT_TRUE(window->pollEvents());
    // x stays as it is and y turns over in the 300 high window: 30 becomes 270, 60 becomes 240 and
    // 100 becomes 200.
    const std::vector<std::string> expected = {"began 20,270", "moved 40,240", "ended 50,200"};
    EXPECT_EQ(m_Layer->m_Log, expected);
}

TEST_F(CWindowTest, WindowPixelsScaleToTheDirectorsWindowAndDesign)
{
    // A 200 x 300 window showing a 400 x 600 frame of a 640 x 960 design.
    CDirector::getInstance()->setWindowSizeInPixels(400, 600);
    CDirector::getInstance()->setDesignResolutionSize(640, 960);
    // First to the frame: (100, 75) doubles to (200, 150). Then to the design by 640 / 400 = 1.6:
    // x is 320, and y, turned over to 600 - 150 = 450, is 720.
    const CPoint p = CWindow::getInstance()->convertToDesign(100, 75);
    EXPECT_FLOAT_EQ(p.x, 320);
    EXPECT_FLOAT_EQ(p.y, 720);
}

TEST_F(CWindowTest, EscapeIsTheBackKeyAndClosingQuits)
{
    CWindow* window = CWindow::getInstance();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pushKey(SDLK_ESCAPE);
    // An ordinary key leaves no entry in the log and does not end the run.
    pushKey(SDLK_a);
    EXPECT_TRUE(window->pollEvents());
    EXPECT_EQ(m_Layer->m_Log, std::vector<std::string>{"back"});

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(window->pollEvents());
    // The queue is empty by now and the answer is still false: a request to quit stays in force
    // once it has been seen.
    EXPECT_FALSE(window->pollEvents());
}

TEST_F(CWindowTest, PresentsRenderedFrames)
{
    CWindow* window = CWindow::getInstance();
    window->present(CRenderer::getInstance()); // nothing drawn yet
    // Without a rendered frame there is nothing to show, so the call does not count as a presented
    // frame.
    EXPECT_EQ(window->getPresentedFrames(), 0u);
    m_Scene->addChild(CLayerColor::create(CColor4B(255, 0, 0, 255)));
    ASSERT_TRUE(render());
    window->present(CRenderer::getInstance());
    ASSERT_TRUE(render());
    window->present(CRenderer::getInstance());
    EXPECT_EQ(window->getPresentedFrames(), 2u);
}

TEST_F(CWindowTest, ClosingTheWindowCancelsATouchInProgress)
{
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pushMouse(SDL_MOUSEBUTTONDOWN, 20, 30);
    EXPECT_TRUE(CWindow::getInstance()->pollEvents());
    // The left button is still down and its release will not come, so the layer is told that the
    // touch was cancelled. TearDown closes the window a second time, which has to do no harm.
    CWindow::getInstance()->close();
    EXPECT_FALSE(CWindow::getInstance()->isOpen());
    const std::vector<std::string> expected = {"began 20,270", "cancelled"};
    EXPECT_EQ(m_Layer->m_Log, expected);
}

} // namespace
