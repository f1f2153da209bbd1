#pragma once
// Multicast events. Raise calls the listeners in subscription order over a snapshot of the list
// taken when the raise starts: a listener added meanwhile is not called, one removed meanwhile is
// skipped. An exception thrown by a listener leaves Raise (the raising callback stops, as with a
// multicast delegate); the engine catches it at the boundary of the callback that raised.
#include <algorithm>
#include <functional>
#include <memory>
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
    Subscription() = default;
    explicit Subscription(std::weak_ptr<detail::ListenerBase> listener) : listener_(std::move(listener)) {}
    Subscription(Subscription&& other) noexcept : listener_(std::move(other.listener_)) {
        other.listener_.reset();
    }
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
    void Add(Subscription s) { subs_.push_back(std::move(s)); }
    SubscriptionSet& operator+=(Subscription s) {
        Add(std::move(s));
        return *this;
    }
    void Clear() { subs_.clear(); }
    bool empty() const { return subs_.empty(); }

  private:
    std::vector<Subscription> subs_;
};

template <class... Args>
class Event {
  public:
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

    /// Whether any listener is subscribed.
    bool HasListeners() const {
        return std::any_of(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->alive; });
    }
    int ListenerCount() const {
        return static_cast<int>(
            std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->alive; }));
    }
    /// Unsubscribes every listener.
    void Clear() {
        for (auto& l : listeners_)
            l->alive = false;
        listeners_.clear();
    }

  private:
    struct Listener : detail::ListenerBase {
        Handler handler;
    };
    void Prune() {
        std::erase_if(listeners_, [](const auto& l) { return !l->alive; });
    }
    std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace engine
