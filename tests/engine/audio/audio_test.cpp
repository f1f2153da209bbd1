/*
 * Checks how clips load, how sources and one-shots play and share a limited pool of voices, and
 * how the SDL mixer backend answers. Most tests run on a headless engine with the audio service
 * added by AudioTest; they move time with RunFrames, so a clip ends after a number of frames and
 * not after real seconds. Failures to load or play are read back from the fixture's log. One test
 * leaves the audio service out, and the last builds an AudioSystem by itself, with no engine
 * around it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "tests/support/headless_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::LogLevel;

// The length comes from the sample count at 44,100 per second: 0.5 s makes 22,050 samples. Their
// value is constant because the tests look at how long a clip plays, not at how it sounds.
std::shared_ptr<AudioClip> Tone(float seconds) {
    const std::vector<float> samples(static_cast<std::size_t>(seconds * 44100), 0.25f);
    return AudioClip::FromSamples("tone", samples);
}

class AudioTest : public testing_support::HeadlessTest {
  protected:
    // The fixture's own services are installed first and audio is added to them; audio() depends
    // on this, as it looks the service up in the engine.
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallAudio(e);
    }
    AudioSystem& audio() { return engine().Service<AudioSystem>(); }
    // Makes a new object for each source, so several can play side by side. The caller gets a
    // reference to a component that belongs to that object and must not use it after the object is
    // destroyed.
    AudioSource& NewSource(const std::shared_ptr<AudioClip>& clip, bool loop = false) {
        auto& source = engine::GameObject::Create("Speaker").AddComponent<AudioSource>();
        source.SetClip(clip);
        source.SetLoop(loop);
        return source;
    }
};

TEST_F(AudioTest, TheGeneratedGameSoundsLoadByNameAndAreCached) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    // The bounds are loose windows in seconds: they catch an empty or badly cut sound but let its
    // exact length change.
    const Case cases[] = {{"bounce", 0.1f, 0.5f}, {"score", 0.2f, 1.f},   {"death", 0.4f, 1.5f},
                          {"smash", 0.2f, 1.f},   {"click", 0.02f, 0.2f}, {"tap", 0.02f, 0.2f},
                          {"locked", 0.1f, 0.5f}, {"win", 0.8f, 2.f},     {"record", 0.6f, 1.6f},
                          {"music", 90.f, 120.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = AudioClip::Load(c.name);
        // Stops the test here, since the next lines read through the pointer.
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), c.minSeconds);
        EXPECT_LT(clip->length(), c.maxSeconds);
        // Comparing shared pointers compares addresses, so a second load has to give the same
        // object, not an equal copy. `clip` is still held at this point, so this says nothing
        // about a clip that nobody holds.
        EXPECT_EQ(AudioClip::Load(c.name), clip);
    }
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(AudioTest, MissingOrMalformedClipsGiveAClearErrorAndNoClip) {
    EXPECT_EQ(AudioClip::Load("no_such_sound"), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "\"no_such_sound\" not found"));
    // A name that would climb out of its folder is refused as a name, with a message different
    // from that of a sound that was not found.
    EXPECT_EQ(AudioClip::Load("../escape"), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "not a valid clip name"));

    // One good file is the base for the broken ones, so each differs from it in a single way. Its
    // 100 samples of 16 bits take 200 bytes, so 60 bytes cannot hold the data its header still
    // announces.
    auto valid = engine::EncodeWav16(std::vector<float>(100, 0.f), 44100);
    auto truncated = valid;
    truncated.resize(60);
    auto compressed = valid;
    // Byte 20 is the low byte of the format tag in a canonical WAV header, where 1 means PCM. The
    // sizes stay right, so the format is the sole reason to refuse the file.
    compressed[20] = 2;  // ADPCM
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {{"text", {'h', 'e', 'l', 'l', 'o'}, "not a RIFF/WAVE file"},
                          {"truncated", truncated, "past the end"},
                          {"compressed", compressed, "compressed format 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto path = dataDir() / (std::string(c.label) + ".wav");
        // The stream is a temporary: it is flushed and closed at the end of this statement, so
        // LoadFile sees the complete file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(AudioClip::LoadFile(path), nullptr);
        // The log gathers messages from all the cases, so the path, which differs per case, ties
        // an error to this one.
        EXPECT_TRUE(log().Contains(LogLevel::Error, path.string()));
        EXPECT_TRUE(log().Contains(LogLevel::Error, c.reason));
    }
}

TEST_F(AudioTest, AClipLoadedFromAFileKeepsItsBytesUntilTheFileIsCutShort) {
    const auto wav = engine::EncodeWav16(std::vector<float>(44100, 0.25f), 44100);
    const auto path = dataDir() / "tone.wav";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    const auto clip = AudioClip::LoadFile(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 1.f);
    EXPECT_EQ(clip->name(), "tone");
    const auto bytes = clip->wavBytes();
    // The sizes must agree before std::equal runs, because it is given no end for the second range
    // and would read past it. The comparison also has to come before the file is cut below.
    ASSERT_EQ(bytes.size(), wav.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), wav.begin()));

    // Rewritten shorter in place while the clip is held: its pages past the new end are gone, so
    // the clip offers nothing to decode instead of faulting on them.
    std::filesystem::resize_file(path, 100);
    EXPECT_TRUE(clip->wavBytes().empty());

    // Leaves a file of zero bytes. It opens but has no header, so it is reported as a wrong
    // format, while the missing file is reported as one that cannot be opened.
    std::ofstream(dataDir() / "empty.wav", std::ios::binary).flush();
    EXPECT_EQ(AudioClip::LoadFile(dataDir() / "empty.wav"), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "not a RIFF/WAVE file"));
    EXPECT_EQ(AudioClip::LoadFile(dataDir() / "missing.wav"), nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "missing.wav cannot be opened"));
}

TEST_F(AudioTest, HeadlessSourcesPlayForTheClipLengthOnTheSilentBackend) {
    // The frame counts below hold for the silent backend, so the test stops if another one was
    // chosen.
    ASSERT_EQ(audio().backend(), engine::AudioBackend::Silent);
    auto& source = NewSource(Tone(0.5f));  // 30 frames at 60 fps
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // 29 frames are just short of the clip's 30 and 31 just past it. Frame 30 itself is not
    // checked, as rounding could put the end on either side.
    RunFrames(29);
    EXPECT_TRUE(source.isPlaying());
    RunFrames(2);
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    RunFrames(10);
    // 10 and 25 frames make 35, more than the clip's 30, so the source can still be playing only
    // if this call started it over.
    source.Play();  // restarts from the beginning
    RunFrames(25);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, LoopingSourcesPlayUntilStoppedOrDisabled) {
    auto& source = NewSource(Tone(0.1f), true);
    source.Play();
    // A 0.1 s clip lasts 6 frames, so 60 frames are ten rounds of it.
    RunFrames(60);
    EXPECT_TRUE(source.isPlaying());
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    // Enabling does not bring back what disabling stopped: this source did not ask for
    // playOnAwake, unlike the one below.
    source.SetEnabled(true);
    EXPECT_FALSE(source.isPlaying());

    auto& autoPlay = engine::GameObject::Create("Music").AddComponent<AudioSource>();
    autoPlay.playOnAwake = true;
    EXPECT_FALSE(autoPlay.isPlaying());  // no clip: nothing to play
    autoPlay.SetClip(Tone(0.1f));
    autoPlay.SetLoop(true);
    // The component was already enabled when it was added, before it had a clip. Turning it off
    // and on gives playOnAwake a second chance, now with something to play.
    autoPlay.SetEnabled(false);
    autoPlay.SetEnabled(true);
    EXPECT_TRUE(autoPlay.isPlaying());
}

TEST_F(AudioTest, PausingFreezesPlaybackAndResumingContinuesIt) {
    auto& source = NewSource(Tone(0.5f));
    source.Play();
    RunFrames(20);
    audio().SetPaused(true);
    // The paused frames must not count: 20 before and 9 after make 29, still inside the 30-frame
    // clip, and 2 more end it. A paused source still reports that it is playing.
    RunFrames(100);
    EXPECT_TRUE(source.isPlaying());
    audio().SetPaused(false);
    RunFrames(9);
    EXPECT_TRUE(source.isPlaying());
    RunFrames(2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, AFullPoolCutsTheOldestOneShotAndNeverAPlayingSource) {
    // No frame runs in this test, so no clip ends by itself and a voice is freed only by being cut
    // or stopped.
    const auto shortClip = Tone(1.f);
    for (int i = 0; i < AudioSystem::kVoiceCount; ++i)
        AudioSource::PlayClipAtPoint(shortClip, {0, 0, 0}, 0.5f);
    EXPECT_EQ(audio().activeVoiceCount(), AudioSystem::kVoiceCount);
    auto& source = NewSource(Tone(5.f), true);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // The count is unchanged although the source plays, so it took over the voice of a one-shot.
    EXPECT_EQ(audio().activeVoiceCount(), AudioSystem::kVoiceCount);

    // Now every voice is a looping source: a one-shot has nowhere to go and is dropped.
    audio().StopAll();
    // StopAll has emptied the pool, so these looping sources fill it exactly.
    std::vector<AudioSource*> sources;
    for (int i = 0; i < AudioSystem::kVoiceCount; ++i) {
        sources.push_back(&NewSource(shortClip, true));
        sources.back()->Play();
    }
    AudioSource::PlayClipAtPoint(shortClip, {0, 0, 0});
    AudioSource::PlayClipAtPoint(shortClip, {0, 0, 0});
    for (auto* s : sources)
        EXPECT_TRUE(s->isPlaying());
    // Two one-shots were dropped but one warning is logged, so a full pool does not warn for each
    // drop. This exact count has to come before the null clip, which adds a warning of its own.
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);
    AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0});
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "no clip"));
}

TEST_F(AudioTest, OneShotsEndAfterTheirClip) {
    // 0.25 s is 15 frames at 60 fps, so 16 frames are enough for the voice to be given back
    // without a call to stop it.
    AudioSource::PlayClipAtPoint(Tone(0.25f), {1, 2, 3}, 0.35f);
    EXPECT_EQ(audio().activeVoiceCount(), 1);
    RunFrames(16);
    EXPECT_EQ(audio().activeVoiceCount(), 0);
}

// Without an audio service the source still answers isPlaying by the clip length.
class BareEngineTest : public testing_support::HeadlessTest {};

// Uses the same 29 and 31 frames as the silent backend's test, so a source ends at the same time
// with or without the service.
TEST_F(BareEngineTest, SourcesTrackTheirClipWithoutAnAudioService) {
    auto& source = engine::GameObject::Create("Speaker").AddComponent<AudioSource>();
    source.SetClip(Tone(0.5f));
    source.Play();
    RunFrames(29);
    EXPECT_TRUE(source.isPlaying());
    RunFrames(2);
    EXPECT_FALSE(source.isPlaying());
}

// The mixer backend on SDL's dummy driver: what CI and a machine without a sound card get.
TEST(AudioMixer, PlaysAndStopsThroughSdlMixer) {
    engine::Log::SetConsoleEnabled(false);
    AudioSystem audio(engine::AudioBackend::Mixer);
    // Console logging is a global setting, so it is restored before the first ASSERT, which could
    // leave the test early and keep it off for later ones.
    engine::Log::SetConsoleEnabled(true);
    ASSERT_EQ(audio.backend(), engine::AudioBackend::Mixer);
    // The mixer plays in real time, not in engine frames. Two seconds leave ample room for the
    // calls below, so the voice stops because of Stop and not because the clip ran out.
    const auto clip = Tone(2.f);
    const auto voice = audio.Start(clip, 0.5f, false, false);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.SetPaused(true);
    // As with sources, a paused voice still counts as playing; otherwise a pause could be mistaken
    // for the end of the clip.
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.SetPaused(false);
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
    const auto looping = audio.Start(clip, 1.f, true, false);
    EXPECT_TRUE(audio.IsPlaying(looping));
    audio.StopAll();
    EXPECT_FALSE(audio.IsPlaying(looping));
}

}  // namespace
