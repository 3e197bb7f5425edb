#pragma once

#include "platform/base/CGeometry.h"

#include <string>

class CRenderer;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// The desktop window the host shows frames in (SDL2). The mouse is the
// finger: the left button held down is a touch, moved while held, lifted on
// release; Escape (and the Android back key) is the device back key. Window
// pixels are turned into design points as the touch dispatcher expects. Only
// one window at a time; everything on the main thread.
class CWindow {
public:
    static CWindow* getInstance();

    // Whether a display is named in the environment (an X or Wayland
    // display, or an SDL video driver asked for by name).
    static bool hasDisplay();
    // False when no display can be reached (the host then stays headless).
    bool open(int width, int height, const std::string& title);
    bool isOpen() const { return m_Window != nullptr; }
    void close();
    // Handles what happened since the last call (mouse, keys, window);
    // false once the window was closed or the application asked to quit.
    bool pollEvents();
    // Shows the renderer's last frame, stretched over the window.
    void present(const CRenderer* renderer);
    // Frames presented so far.
    unsigned long getPresentedFrames() const { return m_PresentedFrames; }

    // A point of the window (its own pixels, origin top left) in design
    // points: scaled to the director's window size in pixels, then
    // converted as every window touch is.
    CPoint convertToDesign(float windowX, float windowY) const;

private:
    CWindow() = default;

    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    int m_TextureWidth = 0;
    int m_TextureHeight = 0;
    bool m_isMouseDown = false;
    bool m_isQuit = false;
    unsigned long m_PresentedFrames = 0;
};
