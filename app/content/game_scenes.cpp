/*
 * Builds the two scenes of the game in code. RegisterGameScenes makes sure the GameContent service
 * exists and hands both builders to the scene system, which calls one on each load of its scene.
 * The builders take the tuning, meshes, materials, prefabs and clips from that one service, create
 * the objects parent first, and then join the components by filling public fields with references.
 * Whoever loads a scene must therefore have registered the service and set its switches, such as
 * autoplay, beforehand.
 */
#include "app/content/game_scenes.h"

#include "app/content/autopilot.h"
#include "app/content/game_content.h"
#include "app/content/level_overlay.h"
#include "audio/background_music.h"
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
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/gameplay/camera_follower.h"
#include "game/gameplay/debris.h"
#include "game/gameplay/layers.h"
#include "game/gameplay/level_creator.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"
#include "game/progress/game_manager.h"
#include "game/skins/resource_manager.h"
#include "game/ui/loss_restart.h"

using engine::GameObject;
using engine::Vec3;

void RegisterGameScenes(engine::Engine& engine) {
    // A service that is already there is kept with whatever was set on it. Both builders fetch it
    // with Service, so it has to be in place before the first load.
    if (!engine.TryService<GameContent>()) engine.AddService<GameContent>();
    engine.scenes().RegisterScene("Start", BuildStartScene);
    engine.scenes().RegisterScene("Main", BuildMainScene);
}

void BuildStartScene() {
    GameContent& content = engine::Engine::Get().Service<GameContent>();
    GameObject::Create("GameManager").AddComponent<GameManager>();
    // Only a pointer to the skins is passed on: they stay with GameContent, which has to outlive
    // this manager.
    GameObject::Create("ResourceManager").AddComponent<ResourceManager>(&content.skins());
    // The music plays across every load of the game scene while the player has it switched on.
    GameObject& music = GameObject::Create("Music");
    // The source gets its clip and volume here but is not told to play.
    auto& source = music.AddComponent<engine::AudioSource>();
    source.SetClip(content.musicClip);
    source.SetVolume(0.45f);
    auto& background = music.AddComponent<quillo::audio::BackgroundMusic>();
    background._keepOnSceneLoad = true;
    background._allowedScenes = {0, 1};
    background._id = "main";
    GameObject::Create("LoadLevel").AddComponent<LoadLevel>();
}

namespace {

// One burst of 14 particles per play. The cap of 96 leaves room for six whole bursts alive
// together (84); a seventh would need 98.
engine::ParticleSettings JumpParticles() {
    engine::ParticleSettings s;
    s.burstCount = 14;
    s.duration = 0.1f;
    s.lifetime = 0.45f;
    s.startSpeed = 2.6f;
    s.startSize = 0.12f;
    s.gravityModifier = 0.6f;
    s.spreadDegrees = 75.f;
    s.maxParticles = 96;
    return s;
}

// A steady stream without bursts. At 70 particles a second, each living 0.35 s, about 25 are alive
// at a time, well under the cap of 128. The negative gravity modifier makes them rise against the
// scene's gravity.
engine::ParticleSettings BoostFlame() {
    engine::ParticleSettings s;
    s.burstCount = 0;
    s.emissionRate = 70.f;
    s.loop = true;
    s.duration = 1.f;
    s.lifetime = 0.35f;
    s.startSpeed = 1.2f;
    s.startSize = 0.3f;
    s.gravityModifier = -0.4f;
    s.spreadDegrees = 25.f;
    s.maxParticles = 128;
    s.startColor = engine::Color(1.f, 0.55f, 0.15f, 0.9f);
    return s;
}

}  // namespace

// Everything is made anew on each load, so nothing created here may be relied on across loads.
// Step length and gravity are global settings, which is why they are set again from the tuning
// before any body exists.
void BuildMainScene() {
    GameContent& content = engine::Engine::Get().Service<GameContent>();
    const MainSceneTuning& t = content.tuning();
    engine::Time::SetFixedDeltaTime(t.fixedDeltaTime);
    engine::Physics::SetGravity(t.gravity);

    // The level root: steering turns it, and its kinematic body carries every tile collider.
    GameObject& level = GameObject::Create("Level");
    level.AddComponent<engine::Rigidbody>().SetKinematic(true);
    // The creator is filled in stages down to its end point, because the rod, the start stage, the
    // stages' parent and the end object are made in between. All of them hang under the level, so
    // they turn with it.
    auto& creator = level.AddComponent<LevelCreator>();
    level.AddComponent<Debris>();  // the flight of the tiles of taken and broken stages
    creator.startOffset = t.startOffset;
    creator.endOffset = t.endOffset;
    creator.space = t.space;
    creator.autoGenerate = true;
    creator.stagePrefabs = content.stagePrefabs();

    GameObject& rod = GameObject::Create("Rod", &level.transform());
    rod.SetLayer(Layer::IgnoredByBall);
    // The scale across is the diameter: a rod radius of 0.5 gives 1 on x and z. The height stays
    // at 1 here, and the creator gets a reference to this transform.
    rod.transform().SetLocalScale(Vec3(t.rodRadius * 2.f, 1.f, t.rodRadius * 2.f));
    GameObject& rodMesh = GameObject::Create("RodMesh", &rod.transform());
    // The offset is in the rod's own scaled space. If the rod were stretched to a y scale of 10,
    // it would become 5 units, so a mesh one unit high and centred keeps its top at the rod's
    // origin.
    rodMesh.transform().SetLocalPosition(Vec3(0.f, -0.5f, 0.f));
    auto& rodRenderer = rodMesh.AddComponent<engine::MeshRenderer>();
    rodRenderer.SetMesh(content.rodMesh());
    rodRenderer.SetSharedMaterial(content.rodMaterial);
    creator.rod = engine::Ref<engine::Transform>(&rod.transform());

    // This is an instance living in the scene, whereas the level manager further down is handed
    // the prefab itself.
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
    // The autopilot's rays leave this layer out. They start at the ball's own height and distance
    // from the rod, so on another layer the ball could be hit in place of the stage below.
    ball.SetLayer(Layer::IgnoredByBall);
    // The ball sits at negative z, on the camera's side of the rod. A start offset of 2 and a
    // height of 1.5 above the stage would give a startY of -0.5.
    ball.transform().SetPosition(Vec3(0.f, startY, -t.BallRadius()));
    ball.AddComponent<engine::SphereCollider>().SetRadius(t.ball.size);
    GameObject& model = GameObject::Create("Model", &ball.transform());
    // The tuned size is a radius, as the collider takes it, so the model is scaled by twice that:
    // 0.2 becomes 0.4. The scale sits on this child and not on the ball, which leaves the
    // collider, trail and particles unscaled.
    model.transform().SetLocalScale(Vec3(t.ball.size * 2.f));
    GameObject& trailGo = GameObject::Create("Trail", &ball.transform());
    auto& trail = trailGo.AddComponent<engine::TrailRenderer>();
    trail.SetTime(t.trailTime);
    trail.SetWidth(t.trailWidth);
    GameObject& jumpGo = GameObject::Create("JumpParticles", &ball.transform());
    jumpGo.transform().SetLocalPosition(Vec3(0.f, -t.ball.size, 0.f));
    auto& jump = jumpGo.AddComponent<engine::ParticleSystem>();
    jump.SetSettings(JumpParticles());
    GameObject& flameGo = GameObject::Create("BoostFlame", &ball.transform());
    auto& flame = flameGo.AddComponent<engine::ParticleSystem>();
    flame.SetSettings(BoostFlame());
    // The trail object starts active and the flame inactive; the player receives them below as its
    // normal and its boosted effects.
    flameGo.SetActive(false);

    // The constructor sees only the ball's tuning. The references and clips are filled in after it
    // returns, so it must not use them.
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

    // The camera, above and in front, looking down at the ball; the background hangs behind all.
    GameObject& cameraGo = GameObject::Create("Main Camera");
    cameraGo.SetTag("MainCamera");
    auto& camera = cameraGo.AddComponent<engine::Camera>();
    camera.SetFieldOfView(t.cameraFieldOfView);
    cameraGo.transform().SetPosition(Vec3(0.f, startY + t.cameraHeight, -t.BallRadius() - t.cameraDistance));
    cameraGo.transform().SetRotation(engine::AngleAxis(t.cameraPitchDegrees, engine::kRight));
    auto& follower =
        cameraGo.AddComponent<CameraFollower>(t.cameraYBound, t.cameraOffset, t.cameraLerbStrength);
    // The follower starts from the same height that the camera's position was computed from.
    follower.SetTargetY(startY);
    GameObject& background = GameObject::Create("Background", &cameraGo.transform());
    background.SetLayer(Layer::IgnoredByBall);
    const float bgDistance = 80.f;
    background.transform().SetLocalPosition(Vec3(0.f, 0.f, bgDistance));
    const float bgHeight = 2.f * bgDistance * std::tan(glm::radians(t.cameraFieldOfView * 0.5f)) * 1.15f;
    auto& bg = background.AddComponent<engine::SpriteRenderer>();
    // The height is what the camera sees 80 units away, plus 15 percent. At a field of view of 60
    // degrees that is 92.4 * 1.15 = 106.2, and the width is 127.5. The picture therefore covers
    // views up to about 1.38 times as wide as they are high.
    bg.SetSize(engine::Vec2(bgHeight * 1.2f, bgHeight));
    bg.sortingOrder = -100;

    GameObject& flow = GameObject::Create("LevelManager");
    auto& manager = flow.AddComponent<LevelManager>();
    manager._player = engine::Ref<Player>(&player);
    manager._gotPointClip = content.gotPointClip;
    manager._startStage = content.startStagePrefab();
    manager._cameraFollower = engine::Ref<CameraFollower>(&follower);
    manager._enemyMaterial = content.enemyMaterial;
    manager._platformMaterial = content.platformMaterial;
    manager._rodMaterial = content.rodMaterial;
    manager._bgRenderer = engine::Ref<engine::SpriteRenderer>(&bg);
    manager._themeGroup = &content.themes();

    GameObject::Create("LossRestart").AddComponent<LossRestart>();
    if (content.autoplay) {
        // The second argument is how far down the rays look: a spacing of 2 gives 5 units. That
        // lets a ray through a gap reach a lower stage, which the autopilot still counts as a gap
        // once it lies more than 1 unit beyond the nearest surface.
        GameObject::Create("Autopilot").AddComponent<Autopilot>(t.BallRadius(), t.space * 2.5f);
    }
    BuildLevelOverlay();
}
