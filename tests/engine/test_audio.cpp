/*
 * Tests sound playback and clip loading against WAV files written on the spot, with the mixer on a
 * dummy driver. The fixture builds a temporary asset folder and a scene with a looping source,
 * Wind, and a source without a clip, Fx, then steps once so that each test starts from a running
 * scene. The tests outside the fixture load the shipped sounds and probe the mixer library by
 * name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

// A mono 16-bit sine tone as a WAV file.
void WriteWav(const std::filesystem::path& file, float seconds) {
    // One second gives 22050 samples, two seconds 44100.
    const uint32_t rate = 22050, n = static_cast<uint32_t>(rate * seconds);
    std::vector<int16_t> pcm(n);
    // A 440 Hz tone; its peak of 8000 stays well inside the int16_t range, so the cast cannot
    // overflow.
    for (uint32_t i = 0; i < n; ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate));
    // Writes the bytes in memory order, which gives the little-endian fields WAV requires on a
    // little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::filesystem::create_directories(file.parent_path());
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 further header bytes plus two per sample,
    // 44136 for one second.
    u32(o, 36 + n * 2);
    o.write("WAVEfmt ", 8);
    // The length of the format block: the six fields that follow add up to 16 bytes.
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, rate);
    // Bytes per second: 22050 * 2 = 44100 for one 16-bit channel. The next two fields are the
    // bytes per sample frame and the bits per sample.
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, n * 2);
    o.write(reinterpret_cast<const char*>(pcm.data()), n * 2);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWav(assets.path() / "Music/loop.wav", 1.0f);
        WriteWav(assets.path() / "Music/tick.wav", 2.0f);  // long enough to outlast the test
        assets.Write("Scenes/T.json", R"({"name": "T", "nodes": [
            {"name": "Wind", "components": [{"type": "AudioSource", "clip": "Music/loop", "loop": true, "volume": 0.5}]},
            {"name": "Fx", "components": [{"type": "AudioSource"}]}]})");
        te = std::make_unique<TestEngine>(assets.path().string());
        audio = CreateAudio(te->engine(), AudioOptions{true});
        // A fatal failure in SetUp keeps the test body from running, so the tests can use audio
        // without checking it.
        ASSERT_TRUE(audio->ok()) << "the mixer did not open on the dummy driver";
        ASSERT_TRUE(te->engine().scenes().LoadSceneNow("T"));
        te->Step();
    }
    AudioSource* Src(const char* name) { return te->engine().FindNode(name)->GetComponent<AudioSource>(); }

    // Declared before te and therefore destroyed after it, so the folder object outlives the
    // engine that reads from it.
    TempDir assets;
    std::unique_ptr<TestEngine> te;
    Audio* audio = nullptr;
};

TEST_F(AudioTest, LoopingSourceTakesVolumeChangesWithoutRestarting) {
    AudioSource* wind = Src("Wind");
    ASSERT_TRUE(wind->isPlaying());  // played when it became active
    const PlayHandle h = wind->handle();
    EXPECT_FLOAT_EQ(audio->volume(h), 0.5f);
    wind->SetVolume(0.25f);
    te->Step();
    EXPECT_TRUE(wind->isPlaying());
    // The same ticket as before shows that the volume reached the running playback and no new one
    // was started.
    EXPECT_EQ(wind->handle().ticket, h.ticket);
    EXPECT_FLOAT_EQ(audio->volume(h), 0.25f);
    wind->SetVolume(0);  // silent, still going
    EXPECT_TRUE(wind->isPlaying());

    // Deactivating the node must stop the sound at once: no Step comes before the check.
    te->engine().FindNode("Wind")->SetActive(false);
    EXPECT_FALSE(wind->isPlaying());
}

TEST_F(AudioTest, OneShotsDoNotCutEachOtherOrTheLoop) {
    AudioSource* fx = Src("Fx");
    auto tick = AudioClip::Load("Music/tick");
    ASSERT_TRUE(tick && tick->chunk);
    EXPECT_NEAR(tick->length, 2.0f, 0.01f);
    fx->PlayOneShot(tick, 1.0f);
    fx->PlayOneShot(tick, 0.5f);
    fx->PlayOneShot(tick, 0.5f);
    EXPECT_EQ(fx->oneShotsPlaying(), 3);
    EXPECT_TRUE(Src("Wind")->isPlaying());
    // The three one-shots plus the Wind loop.
    EXPECT_EQ(audio->playingCount(), 4);
    // More sounds than channels: the mixer grows instead of cutting one.
    for (int i = 0; i < 40; ++i) fx->PlayOneShot(tick, 0.1f);
    // The 3 from before plus 40 more; a lower count would mean that some had been cut.
    EXPECT_EQ(fx->oneShotsPlaying(), 43);
    // Stop ends all of this source's one-shots but must leave the other source's loop alone.
    fx->Stop();
    EXPECT_EQ(fx->oneShotsPlaying(), 0);
    EXPECT_TRUE(Src("Wind")->isPlaying());
}

TEST_F(AudioTest, ClipsLoadByPathAndByFolder) {
    std::vector<std::string> names;
    for (auto& c : AudioClip::LoadAll("Music")) names.push_back(c->name);
    // The comparison fixes the order as well as the names, which carry neither folder nor
    // extension.
    EXPECT_EQ(names, (std::vector<std::string>{"loop", "tick"}));
    EXPECT_EQ(AudioClip::Load("Music/loop"), AudioClip::Load("Music/loop"));  // cached

    // Emptied first, so the match below can only come from the failed load that follows.
    Log::ClearRecent();
    EXPECT_EQ(AudioClip::Load("Music/none"), nullptr);
    EXPECT_TRUE(Log::RecentContains("Music/none"));
    // Paths that climb out of the asset folder or start at the file system root must give null,
    // like a missing clip.
    EXPECT_EQ(AudioClip::Load("../Music/loop"), nullptr);
    EXPECT_EQ(AudioClip::Load("/etc/passwd"), nullptr);
}

TEST(AudioShipped, EveryShippedSoundDecodes) {
    // No folder is passed, so this runs on the default assets instead of generated files.
    TestEngine te;
    Audio* audio = CreateAudio(te.engine(), AudioOptions{true});
    ASSERT_TRUE(audio->ok());
    auto clips = AudioClip::LoadAll("Music");
    std::vector<std::string> names;
    for (auto& c : clips) {
        // A non-fatal check, so one bad file is reported by its path and the rest are still
        // tested.
        EXPECT_NE(c->chunk, nullptr) << c->path;
        names.push_back(c->name);
    }
    // Only these names are required; further clips in the folder do not fail the test.
    for (const char* want : {"聪明的笑话30", "down1", "star explosion", "ui_button1", "water"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
}

// The mixer is opened at run time: a missing or wrong library is named, never half used.
TEST(AudioMixerLibrary, AMissingOrWrongLibraryIsRefusedWithItsReason) {
    // An empty result means the library can be used; otherwise the string holds the reason.
    EXPECT_EQ(MixerLibraryProblem("libSDL2_mixer-2.0.so.0"), "");
    // Only tested for being non-empty, as the loader's wording can differ between systems.
    EXPECT_NE(MixerLibraryProblem("libno_such_mixer.so.0"), "");
    // Loads, but is not a mixer.
    EXPECT_EQ(MixerLibraryProblem("libSDL2-2.0.so.0"), "libSDL2-2.0.so.0 has no Mix_Init");
}

}  // namespace
