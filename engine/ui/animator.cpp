#include "engine/ui/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
// A negative duration counts as 0, so such a track ends where it starts.
float TrackEnd(const AnimationTrack& t) {
    return t.start + std::max(t.duration, 0.f);
}

// Turns NaN and infinity into 0 before they reach time_, where a NaN would survive every later
// addition.
float Sanitize(float v) {
    return std::isfinite(v) ? v : 0.f;
}

/// The track's value at eased fraction `e`.
Vec2 ValueAt(const AnimationTrack& track, float e) {
    // Not limited to the range between the two values: an e of 1.1 carries a move from 0 to 10 on
    // to 11.
    return track.from + (track.to - track.from) * e;
}
}  // namespace

namespace {
// Evaluate, inlined into Apply, which eases every running track of every animator each frame.
[[gnu::always_inline]] inline float EaseAt(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    constexpr float kBack = 1.70158f;  // the classic overshoot constant (about 10%)
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * std::pow(1.f - t, 3.f);
        case Ease::InBack:
            return t * t * ((kBack + 1.f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + u * u * ((kBack + 1.f) * u + kBack);
        }
    }
    return t;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    return EaseAt(ease, t);
}

AnimationTrack AnimationTrack::Scale(float from, float to, float duration, Ease ease, float start) {
    return {TrackProperty::Scale, {from, from}, {to, to}, start, duration, ease, {}};
}
AnimationTrack AnimationTrack::Alpha(float from, float to, float duration, Ease ease, float start) {
    return {TrackProperty::Alpha, {from, from}, {to, to}, start, duration, ease, {}};
}
AnimationTrack AnimationTrack::Offset(Vec2 from, Vec2 to, float duration, Ease ease, float start) {
    return {TrackProperty::PositionOffset, from, to, start, duration, ease, {}};
}

// Compares hashes, not text, so two names that share a hash count as the same state.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    return Animator::StringToHash(name) == shortNameHash;
}

int Animator::StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // The cast keeps bytes above 127 from being sign-extended, which would make the hash
        // depend on whether char is signed. The unsigned multiplication wraps on purpose.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

std::shared_ptr<const Animator::PreparedState> Animator::Prepare(AnimationState state) {
    auto stored = std::make_shared<PreparedState>();
    stored->hash = StringToHash(state.name);
    stored->length = state.length;
    if (stored->length <= 0.f || !std::isfinite(stored->length)) {
        stored->length = 0.f;
        for (const auto& t : state.tracks)
            stored->length = std::max(stored->length, TrackEnd(t));
    }
    stored->state = std::move(state);
    GroupTracks(*stored);
    return stored;
}

void Animator::AddState(AnimationState state) {
    AddPrepared(Prepare(std::move(state)));
}

void Animator::AddStates(const std::vector<std::shared_ptr<const PreparedState>>& states) {
    states_.reserve(states_.size() + states.size());
    for (const auto& state : states)
        AddPrepared(state);
}

void Animator::AddPrepared(std::shared_ptr<const PreparedState> stored) {
    if (!stored) return;
    ++targetsGeneration_;
    // The current state may be the one replaced: Update looks at it afresh.
    SetHolding(false);
    for (auto& existing : states_) {
        if (existing->hash == stored->hash) {
            existing = std::move(stored);
            return;
        }
    }
    states_.push_back(std::move(stored));
}

void Animator::GroupTracks(PreparedState& stored) {
    const std::vector<AnimationTrack>& tracks = stored.state.tracks;
    // Every track is a member of one group, and there are no more groups than tracks: sized once
    // (an interface tile made for every point gained gets its animator's states this way).
    stored.members.reserve(tracks.size());
    stored.groups.reserve(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack& first = tracks[i];
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) {
            const AnimationTrack& other = tracks[j];
            seen = other.property == first.property && other.target == first.target;
        }
        if (seen) continue;
        TrackGroup group;
        group.first = i;
        group.earliest = i;
        group.begin = stored.members.size();
        for (std::size_t j = i; j < tracks.size(); ++j) {
            const AnimationTrack& track = tracks[j];
            if (track.property != first.property || track.target != first.target) continue;
            if (track.start < tracks[group.earliest].start) group.earliest = j;
            stored.members.push_back({j, ValueAt(track, Evaluate(track.ease, 1.f)), track.start,
                                      track.duration, track.ease, track.from, track.to - track.from});
        }
        group.end = stored.members.size();
        group.property = first.property;
        group.rest = tracks[group.earliest].from;
        stored.groups.push_back(group);
    }
}

int Animator::Find(int hash) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i]->hash == hash) return static_cast<int>(i);
    }
    return -1;
}

bool Animator::HasState(int stateHash, int layer) const {
    return layer == 0 && Find(stateHash) >= 0;
}

// Only the hash is kept, so the state may be added later; nothing plays until OnEnable looks it
// up.
void Animator::SetDefaultState(std::string_view name) {
    defaultHash_ = StringToHash(name);
}

void Animator::Play(std::string_view name, int layer, float normalizedTime) {
    if (Find(StringToHash(name)) < 0) {
        Log::Warning("Animator has no state \"" + std::string(name) + "\".", &gameObject());
        return;
    }
    Play(StringToHash(name), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (layer != 0) {
        Log::Warning("Animator has only layer 0; layer " + std::to_string(layer) + " was asked for.",
                     &gameObject());
        return;
    }
    const int found = Find(stateHash);
    if (found < 0) {
        Log::Warning("Animator has no state with hash " + std::to_string(stateHash) + ".", &gameObject());
        return;
    }
    current_ = found;
    const PreparedState* s = states_[static_cast<std::size_t>(found)].get();
    float start = std::max(Sanitize(normalizedTime), 0.f);
    if (!s->state.loop) start = std::min(start, 1.f);
    time_ = start * s->length;
    SetHolding(!s->state.loop && time_ >= s->length);
    Apply();
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0.f;
    const PreparedState& s = *states_[static_cast<std::size_t>(current_)];
    if (s.length <= 0.f) return 1.f;
    const float n = time_ / s.length;
    return s.state.loop ? n : std::min(n, 1.f);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer != 0 || current_ < 0) return {};
    const PreparedState& s = *states_[static_cast<std::size_t>(current_)];
    return {s.hash, normalizedTime(), s.length, s.state.loop};
}

void Animator::Advance(float seconds) {
    if (current_ < 0) return;
    const PreparedState& s = *states_[static_cast<std::size_t>(current_)];
    const bool ended = !s.state.loop && time_ >= s.length;
    time_ += std::max(Sanitize(seconds), 0.f);
    if (!s.state.loop) time_ = std::min(time_, s.length);
    SetHolding(!s.state.loop && time_ >= s.length);
    // A state that plays once holds its last pose, applied when it was reached: nothing moves on.
    if (ended) return;
    Apply();
}

void Animator::SetHolding(bool holding) {
    // holding_ and the paused updates always change together: nothing to tell the world otherwise.
    if (holding == holding_) return;
    holding_ = holding;
    // Held, Update has nothing to do until the state or the time changes again.
    PauseUpdates(holding);
}

void Animator::Update() {
    if (holding_ || current_ < 0) return;
    // A finished state that plays once stays at its end whatever the time (what Advance would
    // leave), without asking the clock.
    const PreparedState& s = *states_[static_cast<std::size_t>(current_)];
    if (!s.state.loop && time_ >= s.length) {
        time_ = s.length;
        SetHolding(true);
        return;
    }
    const float dt =
        updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // What Advance(dt * speed) does from here, where the state is known to be playing and not yet
    // at its end: every frame of every moving widget comes this way.
    time_ += std::max(Sanitize(dt * speed), 0.f);
    if (!s.state.loop) {
        time_ = std::min(time_, s.length);
        if (time_ >= s.length) SetHolding(true);
    }
    Apply();
}

void Animator::OnEnable() {
    if (current_ < 0 && defaultHash_ != 0 && Find(defaultHash_) >= 0) Play(defaultHash_);
}

void Animator::OnDisable() {
    // Must come before the next enable, when TargetFor records rest values afresh and would
    // otherwise take an animated pose for the rest.
    RestoreRest();
    current_ = -1;
    time_ = 0.f;
    // Lifts the pause, so a held state does not leave updates stopped after the next enable.
    SetHolding(false);
}

Animator::Target* Animator::TargetFor(const std::string& path) {
    for (Target& t : targets_) {
        // A known path whose object has gone gives nullptr without a new search; that waits until
        // targets_ is cleared.
        if (t.path == path) return t.object ? &t : nullptr;
    }
    GameObject* object = &gameObject();
    std::size_t from = 0;
    // "Card/Title" takes "Card" first and moves from to 5, then takes "Title" and moves it to 10,
    // the end. An empty path skips the loop and stays on the animator's own object. Among children
    // of the same name the first one wins.
    while (object && from < path.size()) {
        const std::size_t slash = path.find('/', from);
        const std::string name =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        from = slash == std::string::npos ? path.size() : slash + 1;
        GameObject* child = nullptr;
        for (Transform* c : object->transform().children()) {
            if (c->gameObject().name() == name) {
                child = &c->gameObject();
                break;
            }
        }
        object = child;
    }
    if (!object) {
        // The failed path is searched again on each Apply, so a child added later is picked up,
        // but it is reported just once.
        if (std::find(missing_.begin(), missing_.end(), path) == missing_.end()) {
            missing_.push_back(path);
            Log::Warning("Animator has no child \"" + path + "\" to animate.", &gameObject());
        }
        return nullptr;
    }
    Target t;
    t.path = path;
    t.object = object;
    t.scale = object->transform().localScale();
    const auto* group = object->GetComponent<CanvasGroup>();
    t.groupAlpha = group ? group->alpha() : 1.f;
    const auto* rt = object->GetComponent<RectTransform>();
    t.offset = rt ? rt->animatedOffset() : Vec2(0.f);
    targets_.push_back(std::move(t));
    // Valid only until targets_ grows again, which is why Apply remembers an index.
    return &targets_.back();
}

void Animator::RestoreRest() {
    for (Target& t : targets_) {
        GameObject* object = t.object.get();
        if (!object) continue;
        object->transform().SetLocalScale(t.scale);
        if (auto* group = object->GetComponent<CanvasGroup>()) group->SetAlpha(t.groupAlpha);
        // Graphics have no recorded value: their animated alpha goes back to 1.
        for (Graphic* g : object->GetComponents<Graphic>())
            g->SetAnimatedAlpha(1.f);
        if (auto* rt = object->GetComponent<RectTransform>()) rt->SetAnimatedOffset(t.offset);
    }
    targets_.clear();
    // The indices Apply remembers point into the list just cleared.
    ++targetsGeneration_;
}

[[gnu::always_inline]] inline void Animator::FindComponents(Target& target, GameObject& object) {
    const std::uint64_t stamp = object.world().creationStamp();
    const bool lost = (target.hadGroup && !target.group) || (target.hadRect && !target.rect);
    if (stamp == target.componentsStamp && !lost) return;
    LookForComponents(target, object, stamp);
}

// Apart from FindComponents, which runs for every animated alpha and offset each frame and almost
// always finds its look-ups still good: that check then costs no more than itself.
[[gnu::noinline]] void Animator::LookForComponents(Target& target, GameObject& object, std::uint64_t stamp) {
    target.group = object.GetComponent<CanvasGroup>();
    target.rect = object.GetComponent<RectTransform>();
    target.hadGroup = target.group.get() != nullptr;
    target.hadRect = target.rect.get() != nullptr;
    target.componentsStamp = stamp;
}

void Animator::Apply() {
    if (current_ < 0) return;
    const PreparedState& s = *states_[static_cast<std::size_t>(current_)];
    const float t = s.state.loop && s.length > 0.f ? std::fmod(time_, s.length) : time_;
    // Each (target, property) pair is owned by the track on it that started last (list order
    // breaks ties); before any has started, the earliest one's start value holds.
    if (groupTargetsState_ != current_ || groupTargetsGeneration_ != targetsGeneration_) {
        groupTargets_.assign(s.groups.size(), kUnknown);
        groupTargetsState_ = current_;
        groupTargetsGeneration_ = targetsGeneration_;
    }
    // Nothing below adds or changes states (only targets_ grows, in TargetFor): read once.
    const AnimationTrack* const tracks = s.state.tracks.data();
    const Member* const members = s.members.data();
    const TrackGroup* const groups = s.groups.data();
    const std::size_t groupCount = s.groups.size();
    for (std::size_t k = 0; k < groupCount; ++k) {
        const TrackGroup& pair = groups[k];
        const Member* active = nullptr;
        for (const Member* m = members + pair.begin; m != members + pair.end; ++m) {
            if (m->start <= t && (!active || m->start >= active->start)) active = m;
        }
        // What TargetFor would answer: the first entry with this path, once there is one.
        Target* target = nullptr;
        GameObject* object = nullptr;
        if (const std::size_t known = groupTargets_[k]; known != kUnknown) {
            target = &targets_[known];
            object = target->object.get();
        } else if ((target = TargetFor(tracks[pair.first].target)) != nullptr) {
            groupTargets_[k] = static_cast<std::size_t>(target - targets_.data());
            object = target->object.get();
        }
        if (!object) continue;
        Vec2 value = pair.rest;
        if (active) {
            const float f = active->duration > 0.f ? (t - active->start) / active->duration : 1.f;
            // Past its window a track eases at 1 (Evaluate clamps): its value is the stored end.
            // Otherwise ValueAt's sum, with the change kept.
            value = f >= 1.f ? active->end : active->from + active->change * EaseAt(active->ease, f);
        }
        switch (pair.property) {
            case TrackProperty::Scale: {
                // A track past its end sets the same scale frame after frame: the transform (and
                // all that follows its changes) hears only of a different one, to the bit.
                const Vec3 scale{value.x, value.y, target->scale.z};
                Transform& transform = object->transform();
                if (std::memcmp(&transform.localScale(), &scale, sizeof scale) != 0)
                    transform.SetLocalScale(scale);
                break;
            }
            case TrackProperty::Alpha:
                FindComponents(*target, *object);
                if (CanvasGroup* group = target->group.get()) {
                    group->SetAlpha(value.x);
                } else {
                    for (Graphic* g : object->GetComponents<Graphic>())
                        g->SetAnimatedAlpha(value.x);
                }
                break;
            case TrackProperty::PositionOffset:
                FindComponents(*target, *object);
                if (RectTransform* rt = target->rect.get()) rt->SetAnimatedOffset(target->offset + value);
                break;
        }
    }
}

}  // namespace engine::ui
