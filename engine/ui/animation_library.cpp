/*
 * Turns a JSON asset of named controllers into animation states and hands them to animators.
 * Loading walks controllers, then states, then tracks, checking values as they are read, and ends
 * each state with Animator::Prepare, which groups its tracks and settles its length. Applying
 * looks a controller up by name and shares those prepared states by pointer. It starts nothing:
 * the animator still has to be told to play.
 */
#include "engine/ui/animation_library.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/assets/asset_reader.h"
#include "engine/core/log.h"

namespace engine::ui {

namespace {

// Names match exactly, case included. A new curve needs a row here, a larger array size and a
// mention in ReadEase's error text.
constexpr std::array<std::pair<std::string_view, Ease>, 9> kEases = {{
    {"Linear", Ease::Linear},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
}};

Ease ReadEase(const AssetReader& track) {
    const std::string name = track.Get("ease", "Linear");
    for (const auto& [n, e] : kEases) {
        if (n == name) return e;
    }
    // Nothing is returned after this, so the function relies on Fail throwing.
    track.Fail("ease", "unknown ease \"" + name +
                           "\" (Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, "
                           "InOutCubic, InBack or OutBack)");
}

float ReadSeconds(const AssetReader& at, std::string_view field, float def) {
    const float value = at.Get<float>(field, def);
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too; isfinite then stops infinity.
    if (!(value >= 0.f) || !std::isfinite(value)) at.Fail(field, "expected seconds, 0 or more");
    return value;
}

AnimationTrack ReadTrack(const AssetReader& at) {
    AnimationTrack track;
    const std::string property = at.Get<std::string>("property");
    if (property == "scale" || property == "alpha") {
        track.property = property == "scale" ? TrackProperty::Scale : TrackProperty::Alpha;
        const float from = at.Get<float>("from");
        const float to = at.Get<float>("to");
        // One number fills both components: scale 0.8 becomes {0.8, 0.8}, so x and y grow
        // together, while alpha uses only x.
        track.from = {from, from};
        track.to = {to, to};
    } else if (property == "offset") {
        track.property = TrackProperty::PositionOffset;
        track.from = at.GetVec2("from");
        track.to = at.GetVec2("to");
    } else {
        at.Fail("property", "unknown property \"" + property + "\" (scale, alpha or offset)");
    }
    track.start = ReadSeconds(at, "start", 0.f);
    track.duration = ReadSeconds(at, "duration", 0.f);
    track.ease = ReadEase(at);
    track.target = at.Get("target", "");
    return track;
}

}  // namespace

std::unique_ptr<AnimationLibrary> AnimationLibrary::FromAsset(const AssetReader& reader) {
    auto library = std::make_unique<AnimationLibrary>();
    for (const AssetReader& c : reader.Array("controllers")) {
        AnimatorController controller;
        controller.name = c.Get<std::string>("name");
        const std::string mode = c.Get("updateMode", "Normal");
        if (mode == "UnscaledTime") {
            controller.updateMode = AnimatorUpdateMode::UnscaledTime;
        } else if (mode != "Normal") {
            c.Fail("updateMode", "expected \"Normal\" or \"UnscaledTime\"");
        }
        for (const AssetReader& s : c.Array("states")) {
            AnimationState state;
            state.name = s.Get<std::string>("name");
            // Left at 0, the length becomes the latest track end in Prepare: tracks ending at 0.2
            // and 0.3 give 0.3.
            state.length = ReadSeconds(s, "length", 0.f);
            state.loop = s.Get<bool>("loop", false);
            for (const AssetReader& t : s.Array("tracks"))
                state.tracks.push_back(ReadTrack(t));
            controller.states.push_back(std::move(state));
        }
        auto& prepared = library->prepared_.emplace_back();
        // Must run before the controller is moved from below. Prepare takes its state by value, so
        // the controller keeps its own copy.
        for (const AnimationState& state : controller.states)
            prepared.push_back(Animator::Prepare(state));
        library->controllers_.push_back(std::move(controller));
    }
    return library;
}

const AnimatorController* AnimationLibrary::Find(const std::string& name) const {
    // With duplicate names the first in file order wins.
    for (const AnimatorController& c : controllers_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

bool AnimationLibrary::ApplyTo(Animator& animator, const std::string& name) const {
    const AnimatorController* controller = Find(name);
    if (!controller) {
        Log::Warning("The animation library \"" + this->name() + "\" has no controller \"" + name + "\".",
                     &animator.gameObject());
        return false;
    }
    animator.updateMode = controller->updateMode;
    // Find returns a pointer into controllers_, so subtracting the start gives the index: the
    // third controller gives 2, its entry in prepared_. States the animator already has under the
    // same name hash are replaced, others stay.
    animator.AddStates(prepared_[static_cast<std::size_t>(controller - controllers_.data())]);
    return true;
}

}  // namespace engine::ui
