#pragma once
// The shortcuts a windowed start takes to show its first frame sooner. One switch turns them
// all off (StartUpOptions::plain or STRATOSTACK_PLAIN_START=1), to tell whether one of them is
// behind a fault on some machine:
//   - X11's input method reads an empty compose table instead of the locale's whole one;
//   - GL comes up through EGL before GLX;
//   - SDL2_mixer (opened at run time) is opened on a thread while the window comes up;
//   - the first frame's pictures and glyphs are decoded ahead on a few threads.
#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

struct StartUpOptions {
    bool plain = false;  // every shortcut off; so is STRATOSTACK_PLAIN_START=1
};

namespace StartUp {
void Configure(const StartUpOptions& o);
// Whether the shortcuts are on: neither the option nor the environment asked for a plain start.
bool ShortcutsOn();

// Windowed starts only; both before any thread starts (they change the environment or SDL's hints).
void BeforeVideo();
// Asks SDL for GL through EGL; true when the caller should fall back to GLX if it does not open.
bool PreferEgl();
void FallBackToGlx();

// fn's result, made on a thread from now on when the shortcuts are on, else when first asked for.
template <class F>
auto Ahead(F&& fn) {
    return std::async(ShortcutsOn() ? std::launch::async : std::launch::deferred, std::forward<F>(fn)).share();
}
}  // namespace StartUp

// A few threads working through a list of jobs: a thread per job costs a stack and an arena each.
class AheadJobs {
public:
    ~AheadJobs() { Join(); }
    void Start(std::vector<std::function<void()>> jobs, size_t maxThreads);
    // Waits for every job; the list is empty afterwards.
    void Join();

private:
    std::vector<std::function<void()>> _jobs;
    std::atomic<size_t> _next{0};
    std::vector<std::thread> _threads;
};

}  // namespace engine
