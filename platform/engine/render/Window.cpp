/*
 * Owns the process's single SDL window and its OpenGL ES context, both kept in one static state
 * that the methods read and change. Open must succeed before the others have any effect, and Close
 * returns the state to its defaults so that Open can run again. On screen, the size is read back
 * from SDL after each change; offscreen, it is just the pair of numbers asked for.
 */
#include "platform/engine/render/Window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

#if defined(KESTREL_SANITIZE)
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {

namespace {

#if defined(KESTREL_SANITIZE)
// The leak checker can only name the GL driver's own leaks (tests/sanitize/lsan.supp) by its module
// while that module is loaded at exit, and the driver is unloaded with its context: keep it loaded.
void KeepGlDriverLoaded() {
    std::vector<std::string> driver;
    // The walk only collects names; the modules are opened after it, so the loader's list is not
    // touched while it is being read.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"_dri.so", "libgallium", "libEGL_mesa", "libGLX_mesa", "libglapi"}) {
                if (name.find(part) != std::string::npos) {
                    static_cast<std::vector<std::string>*>(out)->push_back(name);
                    break;
                }
            }
            return 0;
        },
        &driver);
    // RTLD_NOLOAD finds only modules already in memory, and RTLD_NODELETE then keeps them there
    // after their last close, so the handles need not be stored.
    for (const std::string& name : driver) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepGlDriverLoaded() {}
#endif

// Outside Open, window and context are either both set or both null, so testing the window is
// enough.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool offscreen = false;
    bool fullScreen = false;
    int width = 0, height = 0;
};

WindowState& State() {
    static WindowState s;
    return s;
}

}  // namespace

bool Window::Open(const WindowOptions& options) {
    WindowState& s = State();
    // A second Open keeps the existing window and ignores the new options.
    if (s.window) return true;
    // SDL picks its video driver while it starts, so this has to come before SDL_InitSubSystem.
    if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Window: cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they are set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Every camera and the canvas draw into the back end's own picture of the screen, which has its
    // depth buffer; the window's framebuffer only receives that picture (a blit), so it needs none.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullScreen && !options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // An offscreen window is never shown and nothing is drawn into it (the renderer draws into its own
    // picture of the screen and reads that back), so its surface is a single pixel: the screen's size
    // is the size asked for, kept here.
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.offscreen ? 1 : options.width, options.offscreen ? 1 : options.height,
                                flags);
    if (!s.window) {
        Log::Error(std::string("Window: cannot create the window: ") + SDL_GetError());
        // Each failure undoes the steps before it and leaves the window null, so Open can be tried
        // again.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        Log::Error(std::string("Window: cannot create an OpenGL ES 3 context: ") + SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    KeepGlDriverLoaded();
    // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent.
    // Offscreen there is no display to wait for.
    SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
    s.offscreen = options.offscreen;
    s.fullScreen = options.fullScreen && !options.offscreen;
    // The size asked for, at least 1x1. OnResized replaces it with the real drawable size on
    // screen and leaves it alone offscreen.
    s.width = std::max(1, options.width);
    s.height = std::max(1, options.height);
    OnResized();
    Log::Info("Window: " + std::to_string(s.width) + "x" + std::to_string(s.height) + ", " + GLVersion() +
              " on " + GLRenderer() + (s.offscreen ? " (offscreen)" : ""));
    return true;
}

void Window::Close() {
    WindowState& s = State();
    if (!s.window) return;
    // The context goes before the window it was made for.
    SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s = WindowState{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::IsOpen() { return State().window != nullptr; }
bool Window::IsOffscreen() { return State().offscreen; }

void Window::Swap() {
    if (State().window) SDL_GL_SwapWindow(State().window);
}

int Window::Width() { return State().width; }
int Window::Height() { return State().height; }

bool Window::QueueClick(int x, int y) {
    WindowState& s = State();
    if (!s.window) return false;
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(s.window);
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        // SDL returns a negative value only on error; an event dropped by a filter gives 0 and
        // still counts as queued here.
        if (SDL_PushEvent(&e) < 0) return false;
    }
    return true;
}

void Window::SetSize(int width, int height) {
    WindowState& s = State();
    if (!s.window || width <= 0 || height <= 0) return;
    // Offscreen only the stored size changes; the surface stays one pixel.
    if (s.offscreen) {
        s.width = width;
        s.height = height;
        return;
    }
    SDL_SetWindowSize(s.window, width, height);
    // The system may grant another size than the one asked for, so the result is read back.
    OnResized();
}

void Window::SetFullScreen(bool fullScreen) {
    WindowState& s = State();
    if (!s.window || s.offscreen) return;
    SDL_SetWindowFullscreen(s.window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s.fullScreen = fullScreen;
    OnResized();
}

bool Window::IsFullScreen() { return State().fullScreen; }

void Window::OnResized() {
    WindowState& s = State();
    // Reading the one-pixel offscreen surface would overwrite the size asked for with 1x1.
    if (!s.window || s.offscreen) return;
    SDL_GL_GetDrawableSize(s.window, &s.width, &s.height);
}

std::string Window::GLVersion() {
    // glGetString needs a current context, so without one the text is empty.
    const GLubyte* v = State().context ? glGetString(GL_VERSION) : nullptr;
    return v ? reinterpret_cast<const char*>(v) : "";
}

std::string Window::GLRenderer() {
    const GLubyte* v = State().context ? glGetString(GL_RENDERER) : nullptr;
    return v ? reinterpret_cast<const char*>(v) : "";
}

void* Window::Native() { return State().window; }

}  // namespace engine
