// The soak driver on the real scenes: it gets from the splash through the title by tapping,
// and a seed replays the same session (what makes a soak failure reproducible).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "game/play/Monkey.h"
#include "tests/support/GameFixture.h"

namespace {

struct Session {
    std::string summary;
    game::Monkey::Counts counts;
    std::string scene;
};

Session Play(uint64_t seed, int frames) {
    testing_support::GameFixture f("", seed);
    auto* m = f.engine().AddSubsystem(std::make_unique<game::Monkey>());
    EXPECT_TRUE(f.Load("Splash"));
    f.Step(frames);
    return {m->Summary(), m->counts(), f.engine().scenes().activeName()};
}

TEST(Monkey, TapsThroughTheScreensAndASeedReplaysTheSession) {
    engine::Platform::SetLanguageOverride("en-US");
    const Session a = Play(21, 900);
    const Session b = Play(21, 900);
    engine::Platform::SetLanguageOverride("");
    EXPECT_EQ(a.summary, b.summary);
    EXPECT_EQ(a.scene, b.scene);
    EXPECT_EQ(a.counts.frames, 900);
    // The splash hands over to the title by itself; the rest is the monkey's doing.
    EXPECT_GE(a.counts.sceneLoads, 1) << a.summary;
    EXPECT_GT(a.counts.controlTaps, 0) << a.summary;
    EXPECT_GT(a.counts.taps + a.counts.drags + a.counts.swipes + a.counts.keys, 0) << a.summary;
}

}  // namespace
