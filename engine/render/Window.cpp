/*
 * Owns one SDL window and its OpenGL 3.3 core context, from open() until close() or destruction.
 * open() first closes what was there, then chooses the video driver, starts video, creates the
 * window and context and checks the version; a failure after video has started goes through
 * close(), so nothing is left half open. The other calls work on the live window and return zero,
 * empty or false, or do nothing, when there is none.
 */
#include "engine/render/Window.h"

#include <algorithm>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

namespace engine {

namespace {
const char* kHowToRunWithoutDisplay =
    "no display here: run with SDL_VIDEODRIVER=offscreen (or --offscreen) to render off-screen, under Xvfb, or with "
    "--headless for no rendering at all";
}

Window::~Window() { close(); }

bool Window::open(const WindowOptions& options, std::string& error) {
  close();
  // Offscreen must win over an SDL_VIDEODRIVER the environment may carry (an
  // environment value beats a hint of normal priority); a windowed open goes
  // back to SDL's own choice.
  if (options.offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  // close() has already given up this window's own hold on video, so if it still runs, something
  // else started it. SDL would then only count another user and keep the current driver, whatever
  // the hint says.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const char* current = SDL_GetCurrentVideoDriver();
    const bool onOffscreen = current && std::strcmp(current, "offscreen") == 0;
    if (options.offscreen && !onOffscreen) {
      error = std::string("video is already running on the '") + (current ? current : "?") +
              "' driver; off-screen rendering must be chosen before anything starts SDL video";
      return false;
    }
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start video (") + SDL_GetError() + "); " + kHowToRunWithoutDisplay;
    return false;
  }
  // Set only after a successful start, so that close() gives back exactly one reference to SDL's
  // counted video subsystem.
  ownsVideo_ = true;
  // These attributes are global to SDL and are read when the window and context are created, so
  // they are cleared of leftovers and set before both.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn into the renderer's own targets, so the window needs no depth buffer.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  // With high DPI allowed, the drawable may have more pixels than the window size suggests; use
  // drawableSize() for GL viewports.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden || options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (!options.hidden && !options.offscreen) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Sizes under 16 are raised to 16 here, whereas setWindowedSize() refuses them.
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width < 16 ? 16 : options.width, options.height < 16 ? 16 : options.height, flags);
  if (!window_) {
    // The message is built before close(), whose SDL calls could replace the error text.
    error = std::string("cannot open a window (") + SDL_GetError() + "); " + kHowToRunWithoutDisplay;
    close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create an OpenGL 3.3 core context on the '") +
            (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + "' video driver (" + SDL_GetError() +
            "); " + kHowToRunWithoutDisplay;
    close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // epoxy reports major * 10 + minor, so 3.3 is 33. It asks the current context, which is why
  // MakeCurrent comes first.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL context is older than 3.3 (" + std::to_string(epoxy_gl_version()) + ")";
    close();
    return false;
  }
  glVersion_ = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  glRenderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  fullscreen_ = options.fullscreen;
  // Needs the window and a current context, so it comes late. A driver that refuses the setting
  // does not make open() fail.
  setVsync(options.vsync);
  closeRequested_ = false;
  return true;
}

void Window::close() {
  // Goes in reverse order of creation: context, window, then video. Each handle is cleared after
  // use, so calling this twice, or after a partial open(), does no harm.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ownsVideo_ = false;
  glVersion_.clear();
  glRenderer_.clear();
}

glm::ivec2 Window::size() const {
  glm::ivec2 s(0);
  if (window_) SDL_GetWindowSize(window_, &s.x, &s.y);
  return s;
}

glm::ivec2 Window::drawableSize() const {
  glm::ivec2 s(0);
  if (window_) SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
  return s;
}

bool Window::setFullscreen(bool fullscreen) {
  if (!window_) return false;
  // Desktop fullscreen keeps the desktop's display mode, and 0 returns to a window. The stored
  // flag changes only if SDL agrees.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  fullscreen_ = fullscreen;
  return true;
}

bool Window::setWindowedSize(int width, int height) {
  if (!window_ || width < 16 || height < 16) return false;
  SDL_SetWindowSize(window_, width, height);
  return true;
}

std::vector<glm::ivec2> Window::displayModes() const {
  std::vector<glm::ivec2> modes;
  if (!window_) return modes;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0) return modes;
  // An error gives a negative count, which skips the loop and returns an empty list.
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
    const glm::ivec2 size(m.w, m.h);
    // SDL lists a size once per refresh rate and pixel format.
    if (std::find(modes.begin(), modes.end(), size) == modes.end()) modes.push_back(size);
  }
  return modes;
}

bool Window::setVsync(bool vsync) {
  if (!window_) return false;
  // Adaptive vsync first (tears instead of halving the rate on a late frame), then plain.
  bool ok = vsync ? (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0) : SDL_GL_SetSwapInterval(0) == 0;
  // If the request was refused, the flag records what the driver really does; adaptive vsync
  // reports -1 and so counts as on.
  vsync_ = ok ? vsync : SDL_GL_GetSwapInterval() != 0;
  return ok;
}

void Window::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

// True means the event concerned this window, even if nothing was done with it. A quit request
// counts as such, while events of other windows return false.
bool Window::handleEvent(const SDL_Event& event) {
  if (!window_) return false;
  if (event.type == SDL_QUIT) {
    closeRequested_ = true;
    return true;
  }
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return false;
  // Only raises a flag; the window stays open until close() is called.
  if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
  return true;
}

std::string Window::videoDriver() const {
  // Null while video is not running, which becomes an empty string.
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

}  // namespace engine
