#pragma once
// Plays named animation states on a widget and reports, on layer 0 (the only layer), the current
// state's short-name hash and normalized time — the way panels find out that "Show" or "Hide"
// has finished. The animator advances in Update with scaled game time, or with unscaled time
// (interfaces that must move while the game is paused); Play takes effect at once (the state
// info reflects it in the same call). Normalized time of a state that plays once runs from 0 to
// exactly 1 and stays at 1, its last pose applied once when it gets there (a finished state costs
// nothing per frame); a looping state's keeps growing (its whole part counts the loops).
// Tracks move the animator's own object or a child named by a path. Disabling the animator puts
// the animated properties back to their rest values and forgets the current state; enabling it
// plays the default state, if one is set.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/animation_state.h"

namespace engine::ui {

class CanvasGroup;
class RectTransform;

/// What plays on a layer, as GetCurrentAnimatorStateInfo reports it.
struct AnimatorStateInfo {
    /// Animator::StringToHash of the state's name; 0 when nothing plays.
    int shortNameHash = 0;
    /// Fraction of the state played: 0 to 1 once through, beyond 1 when looping (whole part: loops).
    float normalizedTime = 0.f;
    float length = 0.f;  ///< Seconds.
    /// Whether the state loops.
    bool loop = false;
    /// Whether the state has this name.
    bool IsName(std::string_view name) const;
};

/// Which clock an animator follows.
enum class AnimatorUpdateMode {
    Normal,        ///< Scaled game time: stops while the game is paused.
    UnscaledTime,  ///< Unscaled time: goes on through a pause.
};

/// Plays AnimationStates on its object and named children (see above).
class Animator final : public Component {
  public:
    /// Playback speed factor.
    float speed = 1.f;
    /// Which clock it follows (Normal unless set).
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    /// The 32-bit FNV-1a hash of the UTF-8 name as an int: the same on every run and machine.
    static int StringToHash(std::string_view name);

    /// A state with its tracks paired up by target and property, ready to be shared by any number
    /// of animators (an interface library prepares its states once; an interface tile made for
    /// every point gained then gets them without copying or pairing a track).
    struct PreparedState;
    /// Pairs up the tracks of `state` once.
    static std::shared_ptr<const PreparedState> Prepare(AnimationState state);

    /// Adds a state (replacing one with the same name).
    void AddState(AnimationState state);
    /// Adds prepared states, shared with whoever else holds them (each replacing one of its name).
    void AddStates(const std::vector<std::shared_ptr<const PreparedState>>& states);
    /// Whether a state of that hash exists (on layer 0, the only one).
    bool HasState(int stateHash, int layer = 0) const;
    /// The state played whenever the animator becomes enabled (none by default).
    void SetDefaultState(std::string_view name);

    /// Plays the named state from `normalizedTime` (0 = its start); an unknown state or layer is
    /// reported as a warning and changes nothing.
    void Play(std::string_view name, int layer = 0, float normalizedTime = 0.f);
    /// Same as the named Play, by StringToHash of the name.
    void Play(int stateHash, int layer = 0, float normalizedTime = 0.f);
    /// The current state on `layer`; an empty info (hash 0) when nothing plays.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

    /// Advances the current state by `seconds` and applies it (Update does this with the frame time).
    void Advance(float seconds);

    /// Plays the default state, if one is set.
    void OnEnable() override;
    /// Puts the animated properties back to their rest values and forgets the current state.
    void OnDisable() override;
    /// Advance by the frame's delta time (scaled or unscaled, by updateMode).
    void Update() override;

  private:
    /// The tracks on one (target, property) pair: `first` (the earliest in the list) names the
    /// pair, `members[begin, end)` are all of them in list order, `earliest` the one whose start
    /// value holds before any has started.
    struct TrackGroup {
        std::size_t first = 0;
        std::size_t earliest = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        TrackProperty property = TrackProperty::Scale;  ///< The tracks'.
        Vec2 rest{};  ///< The earliest track's start value, which holds before any has started.
    };
    /// One track of a group as Apply reads it each frame, with the value it holds once its window
    /// is over (worked out once: most frames of a state, most of its tracks have ended).
    struct Member {
        std::size_t track = 0;
        Vec2 end{};
        float start = 0.f;     ///< The track's.
        float duration = 0.f;  ///< The track's.
        Ease ease = Ease::Linear;
        Vec2 from{};
        Vec2 change{};  ///< to - from.
    };
    /// Fills `stored.groups` and `stored.members` from its tracks (they do not change afterwards,
    /// so Apply does not pair tracks up every frame).
    static void GroupTracks(PreparedState& stored);
    /// Adds one prepared state, replacing one of its name.
    void AddPrepared(std::shared_ptr<const PreparedState> state);
    /// One animated object and the values it had before the animator first moved it.
    struct Target {
        std::string path;
        Ref<GameObject> object;
        Vec3 scale{1.f};
        float groupAlpha = 1.f;
        Vec2 offset{0.f};
        /// The object's first CanvasGroup and RectTransform as found when the world's creation
        /// stamp read `componentsStamp` (0: not looked for yet); looked for again once a component
        /// has been made since or the one found has gone.
        Ref<CanvasGroup> group;
        Ref<RectTransform> rect;
        bool hadGroup = false;
        bool hadRect = false;
        std::uint64_t componentsStamp = 0;
    };
    /// Brings `target`'s group and rect up to date (see Target); `object` is its live object.
    static void FindComponents(Target& target, GameObject& object);
    /// Looks them up again, as of creation stamp `stamp`.
    static void LookForComponents(Target& target, GameObject& object, std::uint64_t stamp);
    /// The index in states_ of the state of hash `hash`, or -1.
    int Find(int hash) const;
    void Apply();
    /// The target record for `path`, capturing its rest values on first use; nullptr (and one
    /// warning) when no such child exists.
    Target* TargetFor(const std::string& path);
    void RestoreRest();
    /// Sets holding_, and pauses this animator's updates while it holds.
    void SetHolding(bool holding);
    float normalizedTime() const;

    std::vector<std::shared_ptr<const PreparedState>> states_;
    int current_ = -1;
    float time_ = 0.f;  ///< Seconds into the current state.
    int defaultHash_ = 0;
    std::vector<Target> targets_;       ///< Objects moved since the animator was last enabled.
    std::vector<std::string> missing_;  ///< Paths already reported as missing.
    /// Per track group of the current state, the index in targets_ that TargetFor found for it
    /// (kUnknown until it found one): entries are only ever appended, until targets_ is cleared or
    /// the states change, which `targetsGeneration_` counts.
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::vector<std::size_t> groupTargets_;
    int groupTargetsState_ = -1;
    std::uint64_t groupTargetsGeneration_ = 0;
    std::uint64_t targetsGeneration_ = 1;
    /// The current state plays once and has reached its end (time_ is its length): Update has
    /// nothing to do. Set where time_ moves; cleared when the states change.
    bool holding_ = false;
};

struct Animator::PreparedState {
    AnimationState state;
    int hash = 0;
    float length = 0.f;
    std::vector<TrackGroup> groups;  ///< In the order of their first tracks.
    std::vector<Member> members;     ///< Group by group.
};

}  // namespace engine::ui
