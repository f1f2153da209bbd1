#pragma once
// Multicast events that only their owner raises. Raise calls the listeners in subscription order
// over a snapshot of the list taken when the raise starts: a listener added meanwhile is not
// called, one removed meanwhile is skipped. An exception thrown by a listener leaves Raise (the
// raising callback stops, as with a multicast delegate); the engine catches it at the boundary of
// the callback that raised.
//
// The pattern (a signal whose public face is a sink, as in EnTT or Godot's signals):
//
//   class Player : public engine::Component {
//     public:
//       engine::Event<Player> Died;                            // owner first, then the arguments
//       engine::Event<Player, engine::Collider&> Bounced;
//       static inline engine::Event<Player, int> Spawned;      // a class-wide event, the same way
//     private:
//       void Die() { Died.Raise(); }                           // only Player's own code raises
//   };
//
//   // Anywhere else: subscribe and keep the subscription while listening (a component keeps a
//   // SubscriptionSet and clears it in OnDisable).
//   subscriptions_ += player.Died.Subscribe([this] { OnPlayerDied(); });
//
// Raise, RaiseCatching and Clear are private and the owner is their only friend, so a misplaced
// `player.Died.Raise()` outside Player does not compile. Friendship is not inherited: when a
// subclass of the owner must raise, the owner gives it a protected member that raises. Tests
// produce an event the way the running program does, through the owner.
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct ListenerBase {
    bool alive = true;
};
}  // namespace detail

/// Keeps one listener subscribed while it lives; destroying or resetting it unsubscribes.
/// Safe to outlive the event.
class Subscription {
  public:
    /// Subscribed to nothing.
    Subscription() = default;
    /// Made by Event::Subscribe.
    explicit Subscription(std::weak_ptr<detail::ListenerBase> listener) : listener_(std::move(listener)) {}
    /// Takes over `other`'s listener; `other` is left empty.
    Subscription(Subscription&& other) noexcept : listener_(std::move(other.listener_)) {
        other.listener_.reset();
    }
    /// Unsubscribes the current listener and takes over `other`'s.
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            listener_ = std::move(other.listener_);
            other.listener_.reset();
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Unsubscribes now.
    void Reset() {
        if (auto l = listener_.lock()) l->alive = false;
        listener_.reset();
    }
    /// Whether the listener is still subscribed (false once reset or once the event was cleared).
    bool active() const {
        auto l = listener_.lock();
        return l && l->alive;
    }

  private:
    std::weak_ptr<detail::ListenerBase> listener_;
};

/// Holds any number of subscriptions; clearing it unsubscribes them all (components keep one and
/// clear it when disabled).
class SubscriptionSet {
  public:
    /// Keeps `s` until Clear or the set's destruction.
    void Add(Subscription s) { subs_.push_back(std::move(s)); }
    /// Same as Add, for `subs += event.Subscribe(...)`.
    SubscriptionSet& operator+=(Subscription s) {
        Add(std::move(s));
        return *this;
    }
    /// Unsubscribes every listener held.
    void Clear() { subs_.clear(); }
    /// Whether it holds no subscription (active or not).
    bool empty() const { return subs_.empty(); }

  private:
    std::vector<Subscription> subs_;
};

/// A multicast event raised only by `Owner` (the class that declares it as a member) with
/// `Args...`; everyone else subscribes.
template <class Owner, class... Args>
class Event {
    static_assert(std::is_class_v<Owner>, "Event<Owner, Args...>: name the raising class first");

  public:
    /// A listener: called with the event's arguments.
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a listener; it stays subscribed while the returned subscription lives.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        Prune();
        auto listener = std::make_shared<Listener>();
        listener->handler = std::move(handler);
        listeners_.push_back(listener);
        return Subscription(listener);
    }

    /// Whether any listener is subscribed.
    bool HasListeners() const {
        return std::any_of(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->alive; });
    }
    /// Number of listeners subscribed.
    int ListenerCount() const {
        return static_cast<int>(
            std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->alive; }));
    }

  private:
    friend Owner;

    struct Listener : detail::ListenerBase {
        Handler handler;
    };

    /// Calls every listener subscribed when the raise starts that is still subscribed.
    void Raise(Args... args) const {
        if (listeners_.empty()) return;
        const auto snapshot = listeners_;
        for (const auto& listener : snapshot) {
            if (listener->alive && listener->handler) listener->handler(args...);
        }
    }

    /// Like Raise, but a listener that throws does not stop the others: `onError(what)` is called
    /// for it and the raise goes on (the engine raises its own events this way).
    template <class OnError>
    void RaiseCatching(OnError&& onError, Args... args) const {
        if (listeners_.empty()) return;
        const auto snapshot = listeners_;
        for (const auto& listener : snapshot) {
            if (!listener->alive || !listener->handler) continue;
            try {
                listener->handler(args...);
            } catch (const std::exception& e) {
                onError(e.what());
            } catch (...) {
                onError("unknown exception");
            }
        }
    }

    /// Unsubscribes every listener.
    void Clear() {
        for (auto& l : listeners_)
            l->alive = false;
        listeners_.clear();
    }

    void Prune() {
        std::erase_if(listeners_, [](const auto& l) { return !l->alive; });
    }
    std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace engine
