#pragma once

#include <string>

namespace engine {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Kestrel";
    // Renders without a display through SDL's offscreen video driver (EGL on Mesa).
    bool offscreen = false;
    bool resizable = true;
    bool fullScreen = false;
    bool vsync = true;
};

// The one SDL window and its OpenGL ES 3 context.
class Window {
public:
    // False with a logged error when no window or context can be made (then run with the null back end).
    static bool Open(const WindowOptions& options);
    static void Close();
    static bool IsOpen();
    static bool IsOffscreen();
    static void Swap();
    // Size of the drawable area in pixels (offscreen: the size asked for; its surface is not drawn to).
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    static void SetFullScreen(bool fullScreen);
    static bool IsFullScreen();
    // Called by the input pump when the window changes size.
    static void OnResized();
    static std::string GLVersion();
    static std::string GLRenderer();
    // Queues a left click (press and release) at a point of the window, pixels from its top-left, as
    // the system would deliver it; false without a window.
    static bool QueueClick(int x, int y);
    // The SDL_Window*, for the SDL input back end.
    static void* Native();
};

}  // namespace engine
