#pragma once
// An advertising SDK's event, as the networks' own APIs offer them: handlers are added from the
// game's main thread and called on the network's thread. Adding and raising may happen on
// different threads; a raise calls the handlers added before it started, in the order added.
#include <functional>
#include <mutex>
#include <vector>

namespace adnetworks {

template <class... Args>
class SdkEvent {
  public:
    using Handler = std::function<void(Args...)>;

    SdkEvent() = default;
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    /// Adds a handler for the advert's whole life (the networks offer no removal either).
    SdkEvent& operator+=(Handler handler) {
        if (!handler) return *this;
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
        return *this;
    }

    /// Calls every handler; the list is copied first so a handler may add another.
    void Raise(const Args&... args) const {
        std::vector<Handler> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (const auto& handler : snapshot)
            handler(args...);
    }

    int handlerCount() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(handlers_.size());
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace adnetworks
