#include "engine/platform/StartUp.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {
bool g_plain = false;

bool PlainFromEnvironment() {
    const char* v = std::getenv("STRATOSTACK_PLAIN_START");
    return v && *v && std::strcmp(v, "0") != 0;
}

// X11's input method reads the locale's whole compose table (thousands of lines, ~15 ms) while
// video starts. The only text the game takes is a gift code, which needs no compose sequences:
// unless the player set up composing (a compose file, ~/.XCompose or an input method server),
// an empty table is read instead.
void SkipComposeTable() {
#if defined(__linux__)
    for (const char* var : {"XCOMPOSEFILE", "XMODIFIERS"})
        if (const char* v = std::getenv(var); v && *v) return;
    std::error_code ec;
    const char* home = std::getenv("HOME");
    if (home && *home && std::filesystem::exists(std::filesystem::path(home) / ".XCompose", ec)) return;
    setenv("XCOMPOSEFILE", "/dev/null", 1);
#endif
}
}  // namespace

void StartUp::Configure(const StartUpOptions& o) { g_plain = o.plain; }

bool StartUp::ShortcutsOn() { return !g_plain && !PlainFromEnvironment(); }

void StartUp::BeforeVideo() {
    if (ShortcutsOn()) SkipComposeTable();
}

// On X11, GL through EGL starts ~25 ms sooner than through GLX (GLX reads every framebuffer
// configuration the server offers and makes a throwaway context first). An
// SDL_VIDEO_X11_FORCE_EGL the player set wins (SDL_SetHint gives way to the environment).
bool StartUp::PreferEgl() { return ShortcutsOn() && SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1"); }

void StartUp::FallBackToGlx() { SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0"); }

void AheadJobs::Start(std::vector<std::function<void()>> jobs, size_t maxThreads) {
    Join();
    _jobs = std::move(jobs);
    _next = 0;
    const size_t threads = std::min(maxThreads, _jobs.size());
    for (size_t i = 0; i < threads; ++i)
        _threads.emplace_back([this] {
            for (size_t j; (j = _next++) < _jobs.size();) _jobs[j]();
        });
}

void AheadJobs::Join() {
    for (auto& t : _threads) t.join();
    _threads.clear();
    _jobs.clear();
}

}  // namespace engine
