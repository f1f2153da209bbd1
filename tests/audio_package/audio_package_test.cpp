/*
 * Tests the audio switches, the buttons that flip them, the background music that obeys them and
 * clips played at a point, all in a headless engine. The switches are named values that outlive a
 * restart; AudioSettings, the buttons and the music players work on the same ones, so a change
 * made through one must show in the others. Objects are built inactive, given their fields and
 * then activated, because the components take up their settings at that moment. Time passes only
 * while a test runs frames. Two further fixtures replace the music switch's asset with a broken
 * one and register scenes for music that is carried along.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_settings.h"
#include "audio/audio_utils.h"
#include "audio/background_music.h"
#include "audio/music_button.h"
#include "audio/sound_button.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/lifetime.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "objectessentials/values.h"
#include "tests/support/headless_fixture.h"

namespace {

using quillo::audio::AudioSettings;
using quillo::audio::AudioType;
using quillo::audio::BackgroundMusic;
using quillo::audio::MusicButton;
using quillo::audio::SoundButton;

class AudioPackageTest : public testing_support::HeadlessTest {
  protected:
    // The base call keeps the services of the plain headless fixture; without it this override
    // would replace them instead of adding audio to them.
    void InstallServices(engine::Engine& e) override {
        HeadlessTest::InstallServices(e);
        engine::InstallAudio(e);
    }

    /// A player of the baked "music" clip, as a scene would build it.
    BackgroundMusic& NewMusic(const std::string& id, bool keep, std::vector<int> allowed) {
        auto& object = engine::GameObject::Create("Music");
        auto& source = object.AddComponent<engine::AudioSource>();
        source.SetClip(engine::AudioClip::Load("music"));
        // Settings are applied before the component is created, as scene data would be.
        object.SetActive(false);
        // Added while the object is inactive, so the three fields below are in place before the
        // component first runs.
        auto& music = object.AddComponent<BackgroundMusic>();
        music._id = id;
        music._keepOnSceneLoad = keep;
        music._allowedScenes = std::move(allowed);
        object.SetActive(true);
        // A kept player may remove itself within the next frame. Tests that expect this hold an
        // engine::Ref, since the plain reference would dangle.
        return music;
    }

    // Image and Button sit on the same object as the MusicButton, which changes the sprite of the
    // one and reacts to clicks on the other.
    MusicButton& NewMusicButton() {
        auto& object = engine::GameObject::Create("MusicButton");
        object.SetActive(false);
        object.AddComponent<engine::ui::Image>();
        object.AddComponent<engine::ui::Button>();
        auto& button = object.AddComponent<MusicButton>();
        // The order counts: the first sprite is shown while the switch is on, the second while it
        // is off.
        button._musicEnableAndDisableSprites = {on_, off_};
        object.SetActive(true);
        return button;
    }

    // Dereferences without a check, so it is meant for players from NewMusic, which always adds an
    // AudioSource.
    static engine::AudioSource& SourceOf(BackgroundMusic& music) {
        return *music.gameObject().GetComponent<engine::AudioSource>();
    }

    // Both sprites are held by the fixture, so a test can tell by identity which of them an image
    // shows.
    std::shared_ptr<engine::Sprite> on_ = engine::Sprite::Solid("on", engine::Color::White());
    std::shared_ptr<engine::Sprite> off_ = engine::Sprite::Solid("off", engine::Color::Black());
};

TEST_F(AudioPackageTest, BothSwitchesAreOnAtFirstStartAndPersist) {
    EXPECT_TRUE(AudioSettings::IsEnable(AudioType::SoundEffect));
    EXPECT_TRUE(AudioSettings::IsEnable(AudioType::Music));
    // One switch is turned off by toggling and the other by setting, so both ways of writing have
    // to survive the restart below.
    AudioSettings::ToggleEnable(AudioType::Music);
    AudioSettings::SetEnable(AudioType::SoundEffect, false);
    EXPECT_FALSE(AudioSettings::IsEnable(AudioType::Music));

    // Stands for the next start of the program: the two false values must now come from what was
    // saved.
    RestartEngine();
    EXPECT_FALSE(AudioSettings::IsEnable(AudioType::Music));
    EXPECT_FALSE(AudioSettings::IsEnable(AudioType::SoundEffect));
    EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
}

TEST_F(AudioPackageTest, AnUnknownAudioTypeWarnsAndChangesNothing) {
    // Collects each raised change as a pair of audio type and new state, in order.
    std::vector<std::pair<int, bool>> raised;
    auto sub = AudioSettings::EnableStateChanged.Subscribe([&](int t, bool e) { raised.emplace_back(t, e); });
    // 7, -1 and 2 lie outside the known types, 2 just after Music's 1. Reading, setting and
    // toggling get one of them each, and each must warn.
    EXPECT_FALSE(AudioSettings::IsEnable(7));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Audio Type:7 Not Found"));
    AudioSettings::SetEnable(-1, true);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Audio Type:-1 Not Found"));
    AudioSettings::ToggleEnable(2);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Audio Type:2 Not Found"));
    // A refused type must not reach the listeners, although SetEnable raises the event even for an
    // unchanged value.
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(AudioSettings::IsEnable(AudioType::Music));
}

TEST_F(AudioPackageTest, SwitchChangesAreForwardedOnceInitialisedFromAnyWriter) {
    std::vector<std::pair<int, bool>> raised;
    auto sub = AudioSettings::EnableStateChanged.Subscribe([&](int t, bool e) { raised.emplace_back(t, e); });
    // Fetches the value behind the music switch by its name, so the test can write to it without
    // going through AudioSettings.
    auto* music = quillo::objectessentials::scriptable::utils::Values::Default()->Get<bool>("MUSIC");
    ASSERT_NE(music, nullptr);
    music->Set(true);  // before the first initialisation of the run
    EXPECT_TRUE(raised.empty());
    // Asking for the default settings object does not initialise it. Until then changes of the
    // value are not forwarded, which is why nothing was raised above.
    EXPECT_FALSE(AudioSettings::Default()->Initialized());

    // The first SetEnable of the run initialises the settings, and from here on direct writes to
    // the value are forwarded too.
    AudioSettings::SetEnable(AudioType::Music, true);  // unchanged, still raised
    music->Set(false);                                 // another writer of the named value
    AudioSettings::ToggleEnable(AudioType::SoundEffect);
    EXPECT_TRUE(AudioSettings::Default()->Initialized());
    // Three writes give exactly three events in the order of writing. A second binding to the
    // value would show up as a duplicate.
    EXPECT_EQ(raised,
              (std::vector<std::pair<int, bool>>{
                  {AudioType::Music, true}, {AudioType::Music, false}, {AudioType::SoundEffect, false}}));
}

TEST_F(AudioPackageTest, TheMusicButtonStopsAndRestartsThePlayingMusic) {
    auto& music = NewMusic("theme", false, {});
    auto& button = NewMusicButton();
    auto* image = button.gameObject().GetComponent<engine::ui::Image>();
    // No frame has run yet: the music starts during activation itself.
    EXPECT_TRUE(SourceOf(music).isPlaying());
    EXPECT_TRUE(SourceOf(music).loop());
    EXPECT_EQ(image->sprite(), on_);

    // The click flips the switch, and both the music and the sprite follow within the call, as no
    // frame is run before the checks.
    button.gameObject().GetComponent<engine::ui::Button>()->Click();
    EXPECT_FALSE(AudioSettings::IsEnable(AudioType::Music));
    EXPECT_FALSE(SourceOf(music).isPlaying());
    EXPECT_EQ(image->sprite(), off_);

    button.gameObject().GetComponent<engine::ui::Button>()->Click();
    EXPECT_TRUE(SourceOf(music).isPlaying());
    EXPECT_EQ(image->sprite(), on_);

    // Switching on what is on already leaves the music going, where it was: no restart.
    RunFrames(30);
    const float before = SourceOf(music).time();
    // 30 frames at 60 per second are about 0.5 s, so 0.4 leaves some room.
    EXPECT_GT(before, 0.4f);
    AudioSettings::SetEnable(AudioType::Music, true);
    // Equal is allowed because no frame has passed since. A restart would have put the time back
    // to 0.
    EXPECT_GE(SourceOf(music).time(), before);
    RunFrames(3);
    EXPECT_TRUE(SourceOf(music).isPlaying());
    EXPECT_GT(SourceOf(music).time(), before);
    // A second voice would mean that the clip had been started again on top of the one already
    // playing.
    EXPECT_EQ(engine::AudioSystem::Current()->activeVoiceCount(), 1);
}

TEST_F(AudioPackageTest, ADestroyedButtonNoLongerFollowsItsSwitch) {
    auto* music = quillo::objectessentials::scriptable::utils::Values::Default()->Get<bool>("MUSIC");
    auto& button = NewMusicButton();
    // The binding is registered under the button's own address, which is how the test can ask for
    // it.
    EXPECT_TRUE(music->Binder().HasBinding(&button));
    engine::DestroyImmediate(button.gameObject());
    // DestroyImmediate takes effect within the call, so the binding must be gone without a frame
    // being run. The button's was the only one on this value here.
    EXPECT_EQ(music->Binder().Count(), 0);
    music->Set(false);  // would reach a dead button if the binding had stayed
}

TEST_F(AudioPackageTest, TheSoundButtonShowsAndFlipsTheSoundEffectSwitch) {
    // Built by hand and not by a helper, because the switch has to change between adding the
    // component and activating the object.
    auto& object = engine::GameObject::Create("SoundButton");
    object.SetActive(false);
    auto& image = object.AddComponent<engine::ui::Image>();
    auto& uiButton = object.AddComponent<engine::ui::Button>();
    auto& button = object.AddComponent<SoundButton>();
    button._soundEnableAndDisableSprites = {on_, off_};
    // Turned off before activation, so the button must show the present state when it comes up and
    // not only react to later changes.
    AudioSettings::SetEnable(AudioType::SoundEffect, false);
    object.SetActive(true);
    EXPECT_EQ(image.sprite(), off_);
    ASSERT_NE(button.SoundEnable(), nullptr);
    uiButton.Click();
    // Read through the button and through AudioSettings: the two must agree, because both stand
    // for the same switch.
    EXPECT_TRUE(button.SoundEnable()->Get());
    EXPECT_TRUE(AudioSettings::IsEnable(AudioType::SoundEffect));
    EXPECT_EQ(image.sprite(), on_);
}

/// The shipped audio settings and switches, copied into a folder of the test's own, with the
/// music switch's asset broken (no "id").
class BrokenMusicSwitchTest : public AudioPackageTest {
  protected:
    engine::EngineConfig MakeConfig() override {
        auto config = AudioPackageTest::MakeConfig();
        // Has to be resolved before config.assetsDir is pointed at the test's own folder below.
        const std::filesystem::path shipped = engine::ResolveAssetsDir(config.assetsDir);
        for (const char* name :
             {"AudioSettings.json", "ValueGroups/Values.json", "ValueGroups/SoundEffect.json"}) {
            // copy_file does not create folders, so ValueGroups must exist first. This also makes
            // it ready for the Music.json written below.
            std::filesystem::create_directories((assets_.path() / name).parent_path());
            std::filesystem::copy_file(shipped / name, assets_.path() / name);
        }
        // Valid JSON, so it is the lack of an id that breaks the switch and not a parse error. The
        // stream is closed at the end of the statement, before the engine can read the file.
        std::ofstream(assets_.path() / "ValueGroups/Music.json")
            << R"({"type": "BoolValue", "isTemp": false, "initialValue": true})";
        config.assetsDir = assets_.path();
        return config;
    }
    testing_support::TempDir assets_;
};

TEST_F(BrokenMusicSwitchTest, SoundEffectsKeepTheirSwitchAndTheErrorNamesTheBrokenFile) {
    // One broken entry in the group must not take the others with it: this switch still reads as
    // on and can be changed.
    EXPECT_TRUE(AudioSettings::IsEnable(AudioType::SoundEffect));
    AudioSettings::SetEnable(AudioType::SoundEffect, false);
    EXPECT_FALSE(AudioSettings::IsEnable(AudioType::SoundEffect));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Music.json"));
    // A switch that could not be loaded reads as off and warns in the same way as an unknown type.
    // Music is type 1.
    EXPECT_FALSE(AudioSettings::IsEnable(AudioType::Music));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Audio Type:1 Not Found"));
}

// Intro and Main each build a player with the same id that is allowed in scenes 0 and 1, so going
// from one to the other always brings a rival for the carried one. Shop builds none and is not
// allowed.
class CarriedMusicTest : public AudioPackageTest {
  protected:
    void SetUp() override {
        AudioPackageTest::SetUp();
        // Build indices follow registration: Intro 0, Main 1, Shop 2.
        auto& scenes = engine().scenes();
        // The builder runs on each load, so every visit to Intro or Main appends one entry to
        // players, even if that player is removed soon after.
        scenes.RegisterScene("Intro", [this] { players.emplace_back(&NewMusic("theme", true, {0, 1})); });
        scenes.RegisterScene("Main", [this] { players.emplace_back(&NewMusic("theme", true, {0, 1})); });
        scenes.RegisterScene("Shop", [] {});
    }

    // The two frames let the load and the removal of surplus players finish before a test looks at
    // the result.
    void Load(const std::string& scene) {
        engine().scenes().LoadScene(scene);
        RunFrames(2);
    }

    // The list is never cleared, so an index tells which load made the player. A Ref turns false
    // once its object is destroyed.
    std::vector<engine::Ref<BackgroundMusic>> players;
};

TEST_F(CarriedMusicTest, OnePlayerPerIdIsCarriedAcrossSceneLoads) {
    Load("Intro");
    ASSERT_EQ(players.size(), 1u);
    ASSERT_TRUE(players[0]);
    EXPECT_EQ(BackgroundMusic::CarrierOf("theme"), players[0].get());

    // Both loads add a newcomer, at index 1 and then 2. It has to give way to the player from the
    // first load, which keeps the id.
    for (const char* next : {"Main", "Intro"}) {
        RunFrames(20);
        const float before = SourceOf(*players[0]).time();
        EXPECT_GT(before, 0.f);
        Load(next);
        // At least 20 frames, about 0.33 s, have played before the load. A restarted clip would
        // stand at about 0.03 s after the two frames in Load, so it could not pass.
        EXPECT_GT(SourceOf(*players[0]).time(), before)
            << next << ": the carried music goes on, not from the start";
        EXPECT_TRUE(players[0]) << next;
        EXPECT_FALSE(players.back()) << next;
        EXPECT_EQ(BackgroundMusic::CarrierOf("theme"), players[0].get()) << next;
        EXPECT_TRUE(SourceOf(*players[0]).isPlaying()) << next;
        EXPECT_EQ(engine::AudioSystem::Current()->activeVoiceCount(), 1) << next;
    }
}

TEST_F(CarriedMusicTest, ASceneOutsideTheAllowedOnesEndsTheCarriedPlayerAndFreesItsId) {
    Load("Main");
    ASSERT_TRUE(players[0]);
    // Shop has build index 2, which is not in the allowed list {0, 1}.
    Load("Shop");
    EXPECT_FALSE(players[0]);
    // The id must be free again, or the player that Intro builds next would count as surplus and
    // remove itself.
    EXPECT_EQ(BackgroundMusic::CarrierOf("theme"), nullptr);
    EXPECT_EQ(engine::AudioSystem::Current()->activeVoiceCount(), 0);

    Load("Intro");
    // One entry from Main and one from Intro, as Shop builds no player.
    ASSERT_EQ(players.size(), 2u);
    ASSERT_TRUE(players[1]);
    EXPECT_EQ(BackgroundMusic::CarrierOf("theme"), players[1].get());
    EXPECT_TRUE(SourceOf(*players[1]).isPlaying());
}

TEST_F(AudioPackageTest, AKeptPlayerWithNoAllowedSceneRemovesItselfAtOnce) {
    // An empty list allows no scene at all; it does not mean every scene. The Ref is taken at once
    // because the player is gone after one frame.
    engine::Ref<BackgroundMusic> music(&NewMusic("lonely", true, {}));
    RunFrames(1);
    EXPECT_FALSE(music);
    EXPECT_EQ(BackgroundMusic::CarrierOf("lonely"), nullptr);

    // The same empty list does no harm to a player that is not kept across loads, so this one
    // stays.
    engine::Ref<BackgroundMusic> local(&NewMusic("local", false, {}));
    RunFrames(1);
    EXPECT_TRUE(local);
    EXPECT_FALSE(local->gameObject().keepOnLoad());
}

TEST_F(AudioPackageTest, PlayClipAtPointPlaysOnAShortLivedObject) {
    const auto clip = engine::AudioClip::Load("click");
    ASSERT_NE(clip, nullptr);
    // The last argument decides whether the object is removed once the clip has ended; the call
    // further down passes false.
    auto& source = quillo::audio::AudioUtils::PlayClipAtPoint(clip, {1.f, 2.f, 3.f}, true);
    engine::Ref<engine::GameObject> object(&source.gameObject());
    EXPECT_EQ(object->name(), "Clip");
    EXPECT_EQ(object->transform().position(), engine::Vec3(1.f, 2.f, 3.f));
    EXPECT_TRUE(source.isPlaying());
    // The limit is the clip's length in frames at 60 per second plus 10 to spare. A clip of 0.25 s
    // gets 15 + 10 = 25 frames.
    EXPECT_TRUE(RunUntil([&] { return !object; }, static_cast<int>(clip->length() * 60.f) + 10));

    auto& kept = quillo::audio::AudioUtils::PlayClipAtPoint(clip, {}, false);
    engine::Ref<engine::GameObject> keptObject(&kept.gameObject());
    // Runs for as many frames as the first object was given to vanish, so this one is still there
    // by choice and not for lack of time.
    RunFrames(static_cast<int>(clip->length() * 60.f) + 10);
    EXPECT_TRUE(keptObject);
}

}  // namespace
