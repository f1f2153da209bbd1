/*
 * Listens for the level's end while enabled; on a win it moves particle systems to points around
 * the spot below the ball, gives each one theme colour and plays it, looking level and ball up
 * only then.
 */
#include "game/gameplay/win_burst.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player.h"

void WinBurst::OnEnable() {
    levelOver_ = LevelManager::LevelOver.Subscribe([this](bool won) { LevelManagerOnLevelOver(won); });
}

void WinBurst::OnDisable() {
    levelOver_.Reset();
}

void WinBurst::LevelManagerOnLevelOver(bool won) {
    const LevelManager* level = LevelManager::Instance();
    const Player* ball = level ? level->Player() : nullptr;
    if (!won || !ball) return;
    const Theme& theme = level->Theme();
    std::vector<engine::Color> colours{theme.ballColor, theme.platformColor};
    if (theme.colors.HasKey("accent")) colours.push_back(theme.colors.GetColorForKey("accent"));
    // Where the ball landed, then to either side of it along the disc's front.
    const engine::Vec3 landed = ball->transform().position() - engine::Vec3(0.f, ball->settings().size, 0.f);
    const float offsets[] = {0.f, -kBurstSpacing, kBurstSpacing};
    // Colours and systems pair up by index, so the shorter list sets the count: three colours with
    // two systems give two bursts, and the accent, added last, is left out.
    const std::size_t bursts = std::min(colours.size(), _particles.size());
    for (std::size_t i = 0; i < bursts; ++i) {
        engine::ParticleSystem* particles = _particles[i].get();
        if (!particles) continue;
        particles->transform().SetPosition(landed + engine::Vec3(offsets[i % 3], 0.f, 0.f));
        particles->SetStartColor(colours[i]);
        particles->Play();
    }
}
