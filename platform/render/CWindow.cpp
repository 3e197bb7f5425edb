/*
 * Shows rendered frames in an SDL window and turns its mouse and key events into touches and
 * back-key calls. After open(), the host is meant to call pollEvents() for input and present() for
 * output; both do nothing useful without a window. A mouse position passes through
 * convertToDesign() before it reaches the touch dispatcher. m_isMouseDown ties these calls
 * together: touchBegan is sent only when it turns true, and touchEnded or touchCancelled when it
 * turns false. close() undoes open() and also clears up after one that failed halfway.
 */
#include "platform/render/CWindow.h"

#include "platform/base/CLog.h"
#include "platform/render/CRenderer.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CTouchDispatcher.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value != nullptr && *value != '\0';
}

} // namespace

CWindow* CWindow::getInstance()
{
    static CWindow* instance = new CWindow();
    return instance;
}

bool CWindow::hasDisplay()
{
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
}

bool CWindow::open(int width, int height, const std::string& title)
{
    // A second call keeps the window as it is; the new size and title are ignored.
    if (m_Window) {
        return true;
    }
    if (width <= 0 || height <= 0 || width > CRenderer::kMaxSide || height > CRenderer::kMaxSide) {
        return false;
    }
    if (!hasDisplay()) {
        CLog::write("CWindow: no display");
        return false;
    }
    // SDL_MAIN_HANDLED keeps SDL from wrapping main(), so SDL must be told that start-up is done
    // before it is initialised.
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        CLog::write(std::string("CWindow: no display: ") + SDL_GetError());
        return false;
    }
    // Without a display SDL falls back on drivers that show nothing; they
    // count only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!isSet("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        CLog::write("CWindow: no display");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return false;
    }
    m_Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_SHOWN);
    if (m_Window) {
        // The vsynced renderer makes SDL_RenderPresent wait for the display; where none can be
        // made, software drawing without that wait takes its place.
        m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!m_Renderer) {
            m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!m_Window || !m_Renderer) {
        // The error text is read before close(), whose own SDL calls could replace it.
        CLog::write(std::string("CWindow: cannot open the window: ") + SDL_GetError());
        close();
        return false;
    }
    // A quit left over from an earlier window would make the first pollEvents() return false.
    m_isMouseDown = false;
    m_isQuit = false;
    m_PresentedFrames = 0;
    return true;
}

void CWindow::close()
{
    // A touch still held gets its end here, since no button release will arrive once the window is
    // gone.
    if (m_isMouseDown) {
        m_isMouseDown = false;
        CTouchDispatcher::getInstance()->touchCancelled();
    }
    // Texture, renderer and window go in this order because each belongs to the one after it.
    if (m_Texture) {
        SDL_DestroyTexture(m_Texture);
        m_Texture = nullptr;
    }
    if (m_Renderer) {
        SDL_DestroyRenderer(m_Renderer);
        m_Renderer = nullptr;
    }
    // Taken before the window pointer is cleared. The SDL_WasInit test covers an open() that
    // started video but got no window.
    const bool wasOpen = m_Window != nullptr || SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (m_Window) {
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
    }
    m_TextureWidth = 0;
    m_TextureHeight = 0;
    if (wasOpen) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
}

CPoint CWindow::convertToDesign(float windowX, float windowY) const
{
    CDirector* director = CDirector::getInstance();
    const CSize& frame = director->getWindowSizeInPixels();
    float x = windowX;
    float y = windowY;
    int width = 0;
    int height = 0;
    if (m_Window) {
        SDL_GetWindowSize(m_Window, &width, &height);
    }
    // With a 320 x 480 window and a director size of 640 x 960, a click at (160, 120) becomes
    // (320, 240) before the director converts it. Without a usable window size the point goes on
    // unscaled.
    if (width > 0 && height > 0) {
        x = windowX * frame.width / static_cast<float>(width);
        y = windowY * frame.height / static_cast<float>(height);
    }
    return director->convertWindowToDesign(x, y);
}

bool CWindow::pollEvents()
{
    if (!m_Window) {
        // With no window there are no events to read, but an earlier quit is still reported.
        return !m_isQuit;
    }
    CTouchDispatcher* touches = CTouchDispatcher::getInstance();
    const Uint32 windowId = SDL_GetWindowID(m_Window);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            // The loop goes on after a quit, so events already queued behind it are still handled.
            m_isQuit = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != windowId) {
                break;
            }
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                m_isQuit = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_isMouseDown) {
                // The button may be released over another window, and that release might never be
                // seen here. Clearing the flag also makes a late release do nothing.
                m_isMouseDown = false;
                touches->touchCancelled();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !m_isMouseDown) {
                m_isMouseDown = true;
                const CPoint p =
                    convertToDesign(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                touches->touchBegan(p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without a held button is no touch, as a finger cannot hover.
            if (m_isMouseDown) {
                const CPoint p =
                    convertToDesign(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                touches->touchMoved(p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && m_isMouseDown) {
                m_isMouseDown = false;
                const CPoint p =
                    convertToDesign(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                touches->touchEnded(p.x, p.y);
            }
            break;
        case SDL_KEYDOWN:
            // Holding the key down sends repeats; only the first press counts.
            if (event.key.repeat == 0 &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
                CDirector::getInstance()->dispatchBackKey();
            }
            break;
        default:
            break;
        }
    }
    return !m_isQuit;
}

void CWindow::present(const CRenderer* renderer)
{
    if (!m_Window || !m_Renderer || !renderer) {
        return;
    }
    const uint8_t* data = renderer->getFrameData();
    const int width = renderer->getWidth();
    const int height = renderer->getHeight();
    if (!data || width <= 0 || height <= 0) {
        return;
    }
    // The texture is kept between frames and made again only when the frame size changes, for
    // example from 640 x 960 to 320 x 480.
    if (!m_Texture || width != m_TextureWidth || height != m_TextureHeight) {
        if (m_Texture) {
            SDL_DestroyTexture(m_Texture);
        }
        // The frame's 32-bit pixels: alpha high, then red, green, blue.
        m_Texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      width, height);
        if (!m_Texture) {
            // With the pointer null, the next call tries to create the texture again.
            m_TextureWidth = 0;
            m_TextureHeight = 0;
            return;
        }
        m_TextureWidth = width;
        m_TextureHeight = height;
    }
    // The stride is the length of a row in bytes, which may exceed width * 4 when rows are padded.
    if (SDL_UpdateTexture(m_Texture, nullptr, data, renderer->getFrameStride()) != 0) {
        return;
    }
    SDL_RenderClear(m_Renderer);
    // Two null rectangles mean the whole texture over the whole output, which does the stretching.
    SDL_RenderCopy(m_Renderer, m_Texture, nullptr, nullptr);
    SDL_RenderPresent(m_Renderer);
    ++m_PresentedFrames;
}
