#include "game/gameplay/level_creator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/lifetime.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/renderer.h"
#include "game/gameplay/jump_boost.h"
#include "game/gameplay/level_manager.h"

int LevelCreator::StageCount(int level) {
    // Single precision throughout, as the table of counts was made with it.
    const float lv = static_cast<float>(level);
    const float n = std::min(0.1f * lv, 10.f) + std::min(lv, 20.f) + std::min(3.f * lv, 20.f) + 20.f;
    return static_cast<int>(std::floor(n));
}

namespace {

// Stages below `t` in hierarchy order, not looking below a stage: a stage's own children are its
// tiles, and a level's thousands of tiles would otherwise be looked through one by one.
void CollectStages(const engine::Transform& t, bool includeInactive, std::vector<Stage*>& out) {
    for (const engine::Transform* child : t.children()) {
        const engine::GameObject& go = child->gameObject();
        if (!includeInactive && !go.activeInHierarchy()) continue;
        if (Stage* stage = go.GetComponent<Stage>()) {
            out.push_back(stage);
            continue;
        }
        CollectStages(*child, includeInactive, out);
    }
}

}  // namespace

std::vector<Stage*> LevelCreator::Stages() const {
    std::vector<Stage*> stages;
    if (Stage* own = gameObject().GetComponent<Stage>()) stages.push_back(own);
    CollectStages(transform(), false, stages);
    return stages;
}

void LevelCreator::Init() {
    if (initialized_) return;
    if (autoGenerate) AutoGenerate();
    if (engine::GameObject* end = endPoint.get()) {
        LevelManager* level = LevelManager::Instance();
        const engine::Color color = level ? level->BallNormalColor() : engine::Color::White();
        for (engine::MeshRenderer* renderer : end->GetComponentsInChildren<engine::MeshRenderer>())
            renderer->material().SetColor(color);
    }
    for (JumpBoost* boost : gameObject().GetComponentsInChildren<JumpBoost>()) {
        boost->gameObject().SetActive(engine::Random::Range(0, 2) == 0);
    }
    initialized_ = true;
}

void LevelCreator::AutoGenerate() {
    const engine::Vec3 up = engine::kUp;
    const engine::Vec3 p = transform().position();
    // A stage drawn from a template with variants sits in the template's holder (the object with
    // the StageCreator): the holder goes with it, rather than staying behind, empty.
    std::vector<Stage*> found;
    CollectStages(transform(), true, found);
    std::vector<engine::Ref<engine::GameObject>> existing;
    for (Stage* stage : found) {
        if (stage == startStage.get()) continue;
        engine::GameObject* unit = &stage->gameObject();
        if (engine::Transform* holder = unit->transform().parent();
            holder && holder != &transform() && holder->GetComponent<StageCreator>())
            unit = &holder->gameObject();
        existing.emplace_back(unit);
    }
    for (auto& unit : existing) {
        if (unit) engine::DestroyImmediate(unit.get());
    }

    struct Candidate {
        const engine::Prefab<Stage>* prefab;
        float runningSum;
    };
    std::vector<Candidate> candidates;
    float total = 0.f;
    for (const auto& prefab : stagePrefabs) {
        const StageGenerateData& data = prefab.Template().RecommendStageGenerateData();
        const int min = data.minAndMaxLevel.x, max = data.minAndMaxLevel.y;
        if ((Level >= min || min < 0) && (Level <= max || max < 0)) {
            total += data.probability;
            candidates.push_back({&prefab, total});
        }
    }

    const int n = StageCount(Level);
    if (Stage* start = startStage.get()) start->transform().SetPosition(p - up * startOffset);
    if (candidates.empty()) {
        engine::Log::Warning("No stage template admits level " + std::to_string(Level) +
                                 "; the column has only the start stage.",
                             &gameObject());
    }
    engine::Transform* parent = contentTransform ? contentTransform.get() : &transform();
    for (int i = 1; i <= n && !candidates.empty(); ++i) {
        const float draw = engine::Random::Range(0.f, total);
        // The first running sum strictly above the draw; a draw equal to the total (or weights
        // that are all zero) falls back to the last candidate with a positive weight.
        const Candidate* chosen = nullptr;
        for (const Candidate& c : candidates) {
            if (c.runningSum > draw) {
                chosen = &c;
                break;
            }
        }
        if (!chosen) {
            for (auto it = candidates.rbegin(); it != candidates.rend() && !chosen; ++it) {
                const float before = it + 1 == candidates.rend() ? 0.f : (it + 1)->runningSum;
                if (it->runningSum > before) chosen = &*it;
            }
            if (!chosen) chosen = &candidates.back();
        }
        const int angle = engine::Random::Range(0, 360);
        const engine::Vec3 position = p - up * startOffset - up * (static_cast<float>(i) * space);
        chosen->prefab->Instantiate(position, engine::AngleAxis(static_cast<float>(angle), up), parent);
    }

    if (engine::Transform* r = rod.get()) {
        const engine::Vec3 scale = r->localScale();
        r->SetLocalScale(
            engine::Vec3(scale.x, endOffset + startOffset + space * static_cast<float>(n + 1), scale.z));
    }
    if (engine::GameObject* end = endPoint.get()) {
        end->transform().SetPosition(p - up * startOffset - up * (static_cast<float>(n + 1) * space));
    }
}
