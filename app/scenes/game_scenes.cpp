#include "app/scenes/game_scenes.h"

#include <cmath>
#include <string>

#include "adsmanager/ads_manager.h"
#include "adsmanager/consent_panel.h"
#include "app/pilots/autopilot.h"
#include "app/pilots/interface_pilot.h"
#include "app/pilots/panel_pilot.h"
#include "app/scenes/game_content.h"
#include "audio/background_music.h"
#include "audio/button_click_sound.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/ring_segment_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/gameplay/camera_follower.h"
#include "game/gameplay/debris.h"
#include "game/gameplay/layers.h"
#include "game/gameplay/level_creator.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/win_burst.h"
#include "game/kit/ui_icons.h"
#include "game/kit/ui_kit.h"
#include "game/progress/game_manager.h"
#include "game/progress/splash.h"
#include "game/shell/consent_panel_builder.h"
#include "game/shell/shared_ui_builder.h"
#include "game/shell/shared_ui_manager.h"
#include "game/skins/resource_manager.h"
#include "game/skins/theme.h"
#include "game/ui/level_failed/level_failed_panel.h"
#include "game/ui/main_ui_builder.h"
#include "game/ui/rating/rating_ui.h"
#include "game/ui/skin_selection/player_skin_selection_panel.h"
#include "game/ui/skin_selection/skin_unlock_toast.h"
#include "game/ui/ui_manager.h"
#include "simulated/adnetworks/ad_networks.h"
#include "udebug/toast_message.h"

using engine::GameObject;
using engine::Vec3;

namespace {

/// A picture that fills the camera's whole view from far behind everything else.
engine::SpriteRenderer& AddBackground(engine::Transform& camera, float distance) {
    GameObject& background = GameObject::Create("Background", &camera);
    background.SetLayer(Layer::IgnoredByBall);
    background.transform().SetLocalPosition(Vec3(0.f, 0.f, distance));
    auto& renderer = background.AddComponent<engine::SpriteRenderer>();
    renderer.SetFillsView(true);
    renderer.sortingOrder = -100;
    return renderer;
}

}  // namespace

void RegisterGameScenes(engine::Engine& engine) {
    if (!engine.TryService<GameContent>()) engine.AddService<GameContent>();
    // The ads manager of the first scene needs the networks; hosts that did not install them get
    // the networks as the settings assets describe them.
    if (!engine.TryService<adnetworks::AdNetworks>()) adnetworks::InstallAdNetworks(engine);
    if (!engine.TryService<UiContent>()) engine.AddService<UiContent>();
    if (!engine.TryService<UiIcons>()) engine.AddService<UiIcons>();
    engine.scenes().RegisterScene("Start", BuildStartScene);
    engine.scenes().RegisterScene("Main", BuildMainScene);
}

void BuildStartScene() {
    GameContent& content = engine::Engine::Get().Service<GameContent>();
    // The first frames, before "Main" is up, show the first theme's background, not a black window.
    GameObject& cameraGo = GameObject::Create("Main Camera");
    cameraGo.SetTag("MainCamera");
    auto& camera = cameraGo.AddComponent<engine::Camera>();
    engine::SpriteRenderer& sky = AddBackground(cameraGo.transform(), content.tuning().backgroundDistance);
    if (!content.themes().Themes().empty()) {
        const Theme& first = content.themes().Themes().front();
        sky.SetSprite(first.background);
        if (first.background) {
            const engine::Sprite& picture = *first.background;
            camera.SetBackgroundColor(picture.GetPixel(0, picture.height() - 1));
        }
    }
    GameObject::Create("GameManager").AddComponent<GameManager>();
    const UiKit kit = UiKit::Current();
    SharedUi shared = BuildSharedUi(kit);
    shared.manager._consentPanel = &BuildConsentPanel(kit, shared.panels);
    BuildRatingPrompt(kit, shared);
    // Every button press taps, in every scene: the shared interface outlives scene loads.
    auto& taps = shared.manager.gameObject().AddComponent<quillo::audio::ButtonClickSound>();
    taps._clip = content.tapClip;
    GameObject::Create("ResourceManager").AddComponent<ResourceManager>(&content.skins());
    // The logging package's toasts on Android; before the ads manager, whose networks write to it.
    GameObject::Create("ToastMessage").AddComponent<quillo::qudebug::ToastMessage>();
    GameObject& ads = GameObject::Create("AdsManager");
    ads.AddComponent<quillo::ads::AdsManager>();
    // The music plays across every load of the game scene while the player has it switched on.
    GameObject& music = GameObject::Create("Music");
    auto& source = music.AddComponent<engine::AudioSource>();
    source.SetClip(content.musicClip);
    source.SetVolume(0.45f);
    auto& background = music.AddComponent<quillo::audio::BackgroundMusic>();
    background._keepOnSceneLoad = true;
    background._allowedScenes = {0, 1};
    background._id = "main";
    // Asks for the advertising consent when it is due, then goes on to the game behind the fade.
    GameObject::Create("Splash").AddComponent<Splash>();
    if (content.autoplay || content.consentAnswer) {
        GameObject::Create("InterfacePilot")
            .AddComponent<InterfacePilot>(InterfacePilot::Settings{content.consentAnswer.value_or(true)});
    }
}

void BuildMainScene() {
    GameContent& content = engine::Engine::Get().Service<GameContent>();
    const MainSceneTuning& t = content.tuning();
    engine::Time::SetFixedDeltaTime(t.fixedDeltaTime);
    engine::Physics::SetGravity(t.gravity);

    // The level root: steering turns it, and its kinematic body carries every tile collider.
    GameObject& level = GameObject::Create("Level");
    level.AddComponent<engine::Rigidbody>().SetKinematic(true);
    auto& creator = level.AddComponent<LevelCreator>();
    level.AddComponent<Debris>();  // the flight of the tiles of taken and broken stages
    creator.startOffset = t.startOffset;
    creator.endOffset = t.endOffset;
    creator.space = t.space;
    creator.autoGenerate = true;
    creator.stagePrefabs = content.stagePrefabs();

    GameObject& rod = GameObject::Create("Rod", &level.transform());
    rod.SetLayer(Layer::IgnoredByBall);
    rod.transform().SetLocalScale(Vec3(t.rodRadius * 2.f, 1.f, t.rodRadius * 2.f));
    GameObject& rodMesh = GameObject::Create("RodMesh", &rod.transform());
    rodMesh.transform().SetLocalPosition(Vec3(0.f, -0.5f, 0.f));
    auto& rodRenderer = rodMesh.AddComponent<engine::MeshRenderer>();
    rodRenderer.SetMesh(content.rodMesh());
    rodRenderer.SetSharedMaterial(content.rodMaterial);
    creator.rod = engine::Ref<engine::Transform>(&rod.transform());

    creator.startStage = engine::Ref<Stage>(&content.startStagePrefab().Instantiate(&level.transform()));
    GameObject& stages = GameObject::Create("Stages", &level.transform());
    creator.contentTransform = engine::Ref<engine::Transform>(&stages.transform());

    GameObject& end = GameObject::Create("EndPoint", &level.transform());
    end.SetLayer(Layer::EndPoint);
    auto& endRenderer = end.AddComponent<engine::MeshRenderer>();
    endRenderer.SetMesh(content.endPointMesh());
    endRenderer.SetSharedMaterial(content.endPointMaterial);
    engine::AddRingSegmentCollider(end, content.endPointPieces());
    creator.endPoint = engine::Ref<GameObject>(&end);

    // The ball, on its vertical line in front of the rod.
    const float startY = -t.startOffset + t.ballStartHeightAboveStage;
    GameObject& ball = GameObject::Create("Ball");
    ball.SetTag("Player");
    ball.SetLayer(Layer::IgnoredByBall);
    ball.transform().SetPosition(Vec3(0.f, startY, -t.BallRadius()));
    ball.AddComponent<engine::SphereCollider>().SetRadius(t.ball.size);
    GameObject& model = GameObject::Create("Model", &ball.transform());
    model.transform().SetLocalScale(Vec3(t.ball.size * 2.f));
    GameObject& trailGo = GameObject::Create("Trail", &ball.transform());
    auto& trail = trailGo.AddComponent<engine::TrailRenderer>();
    trail.SetTime(t.trailTime);
    trail.SetWidth(t.trailWidth);
    GameObject& jumpGo = GameObject::Create("JumpParticles", &ball.transform());
    jumpGo.transform().SetLocalPosition(Vec3(0.f, -t.ball.size, 0.f));
    auto& jump = jumpGo.AddComponent<engine::ParticleSystem>();
    jump.SetSettings(t.jumpParticles);
    // Burns while the ball is boosted: the flame plays whenever the boost switches it on.
    GameObject& flameGo = GameObject::Create("BoostFlame", &ball.transform());
    auto& flame = flameGo.AddComponent<engine::ParticleSystem>();
    flame.SetSettings(t.boostFlame);
    flameGo.SetActive(false);
    // Flies from where a boosted ball smashes a stage; it stays put while its shards fly.
    GameObject& shardsGo = GameObject::Create("SmashShards");
    shardsGo.SetLayer(Layer::IgnoredByBall);
    auto& shards = shardsGo.AddComponent<engine::ParticleSystem>();
    engine::ParticleSettings shardSettings = t.smashShards;
    shardSettings.sprite = content.shardSprite;
    shards.SetSettings(std::move(shardSettings));

    // Splashes the ball's colour where it dies.
    GameObject& splashGo = GameObject::Create("DeathSplash");
    splashGo.SetLayer(Layer::IgnoredByBall);
    auto& splash = splashGo.AddComponent<engine::ParticleSystem>();
    splash.SetSettings(t.deathSplash);
    // Flies up from the end disc in the theme's colours when the level is won.
    GameObject& burstGo = GameObject::Create("WinBurst");
    auto& burst = burstGo.AddComponent<WinBurst>();
    engine::ParticleSettings burstSettings = t.winBurst;
    burstSettings.sprite = content.shardSprite;
    for (const char* colour : {"Ball", "Platform", "Accent"}) {
        GameObject& go = GameObject::Create(std::string("Burst") + colour, &burstGo.transform());
        go.SetLayer(Layer::IgnoredByBall);
        auto& particles = go.AddComponent<engine::ParticleSystem>();
        particles.SetSettings(burstSettings);
        burst._particles.emplace_back(&particles);
    }

    auto& player = ball.AddComponent<Player>(t.ball);
    player._modelContentTransform = engine::Ref<engine::Transform>(&model.transform());
    player._trailRenderer = engine::Ref<engine::TrailRenderer>(&trail);
    player._jumpParticleSystem = engine::Ref<engine::ParticleSystem>(&jump);
    player._effects = {engine::Ref<GameObject>(&trailGo)};
    player._boostedEffects = {engine::Ref<GameObject>(&flameGo)};
    player._spatterRenderer = content.spatterPrefab();
    player._spatterImages = content.spatterImages();
    player._jumpClip = content.jumpClip;
    player._dieClip = content.dieClip;
    player.SetSmashEffects(content.smashClip, &shards);

    // A dark rim keeps the ball apart from the rod behind it and from the end disc, which takes
    // the ball's own colour: a disc facing the camera just behind the ball, a little larger than it.
    const engine::Quat cameraRotation = engine::AngleAxis(t.cameraPitchDegrees, engine::kRight);
    if (t.ballOutlineWidth > 0.f) {
        // Half-way between the back of the ball and the front of the rod, world units.
        const float behind = 0.5f * (t.BallRadius() - t.ball.size - t.rodRadius);
        const float viewDistance = std::hypot(t.cameraDistance, t.cameraHeight);
        const float size = 2.f * (t.ball.size + t.ballOutlineWidth) * (viewDistance + behind) / viewDistance;
        GameObject& outline = GameObject::Create("Outline", &ball.transform());
        outline.SetLayer(Layer::IgnoredByBall);
        outline.transform().SetLocalPosition(cameraRotation * Vec3(0.f, 0.f, behind));
        outline.transform().SetRotation(cameraRotation);
        auto& rim = outline.AddComponent<engine::SpriteRenderer>();
        rim.SetSprite(content.outlineSprite);
        rim.SetColor(t.ballOutlineColor);
        rim.SetSize(engine::Vec2(size));
        player.SetRoundRim(outline);
    }

    // The camera, above and in front, looking down at the ball; the background hangs behind all.
    GameObject& cameraGo = GameObject::Create("Main Camera");
    cameraGo.SetTag("MainCamera");
    auto& camera = cameraGo.AddComponent<engine::Camera>();
    camera.SetFieldOfView(t.cameraFieldOfView);
    // Narrow windows widen the view rather than cut the rings off.
    camera.SetMinHorizontalFieldOfView(t.cameraMinHorizontalFieldOfView);
    cameraGo.transform().SetPosition(Vec3(0.f, startY + t.cameraHeight, -t.BallRadius() - t.cameraDistance));
    cameraGo.transform().SetRotation(cameraRotation);
    auto& follower =
        cameraGo.AddComponent<CameraFollower>(t.cameraYBound, t.cameraOffset, t.cameraLerbStrength);
    follower.SetTargetY(startY);
    follower.SetShake(t.smashShakeAmplitude, t.smashShakeDuration);
    player.SetSmashShake(follower);
    player.SetDeathEffects(&splash, t.deathShakeAmplitude, t.deathShakeDuration);
    engine::SpriteRenderer& bg = AddBackground(cameraGo.transform(), t.backgroundDistance);

    GameObject& flow = GameObject::Create("LevelManager");
    auto& manager = flow.AddComponent<LevelManager>();
    manager._player = engine::Ref<Player>(&player);
    manager._gotPointClip = content.gotPointClip;
    manager._winClip = content.winClip;
    manager._startStage = content.startStagePrefab();
    manager._cameraFollower = engine::Ref<CameraFollower>(&follower);
    manager._enemyMaterial = content.enemyMaterial;
    manager._platformMaterial = content.platformMaterial;
    manager._rodMaterial = content.rodMaterial;
    manager._bgRenderer = engine::Ref<engine::SpriteRenderer>(&bg);
    manager._themeGroup = &content.themes();

    GameObject::Create("SkinUnlockToast").AddComponent<SkinUnlockToast>();
    if (content.autoplay) {
        GameObject& pilot = GameObject::Create("Autopilot");
        pilot.AddComponent<Autopilot>(t.BallRadius(), t.space * 2.5f);
        // A draw of its own for each level: seeded by the run's seed, the level and the frame it
        // starts on, so restarts of the same level choose afresh and a run repeats exactly.
        const std::uint64_t seed = engine::Engine::Get().config().seed * 0x9E3779B97F4A7C15ull +
                                   static_cast<std::uint64_t>(GameManager::CurrentLevel()) * 1000003ull +
                                   engine::Time::frameCount();
        pilot.AddComponent<PanelPilot>(seed);
    }
    UIManager& ui = *BuildMainUi(UiKit::Current()).GetComponent<UIManager>();
    ui._levelFailedPanel->_recordClip = content.recordClip;
    ui.SkinSelectionPanel()._lockedClip = content.lockedClip;
}
