#pragma once
// The toasts of the emulated Android device, as the phone shows them: one at a time, each for
// its own duration, in the order they were shown, with a short fade at both ends. Main thread.
// When kMaxWaiting toasts already wait, a new one is dropped with a warning (a phone limits
// the toasts an app may queue the same way).
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace engine::android {

class AndroidToastQueue {
  public:
    struct Request {
        std::string text;
        float seconds = 2.f;  ///< Time on screen, fades included.
    };
    /// android.widget.Toast.LENGTH_SHORT and LENGTH_LONG on screen, seconds.
    static constexpr float kShortSeconds = 2.f;
    static constexpr float kLongSeconds = 3.5f;
    static constexpr float kFadeSeconds = 0.15f;
    static constexpr std::size_t kMaxWaiting = 50;

    /// Queues a toast behind the others; false (and a warning) when the queue is full.
    bool Add(Request request);
    /// Moves on to `now` (unscaled seconds): ends the toast whose time is over and puts the next
    /// one on screen, calling `shown` with its text.
    void Advance(double now, const std::function<void(const std::string&)>& shown);

    /// The toast on screen, if any.
    const Request* current() const { return current_ ? &*current_ : nullptr; }
    /// Opacity of the toast on screen as of the last Advance, 0 to 1.
    float alpha() const { return alpha_; }
    std::size_t waiting() const { return waiting_.size(); }

  private:
    std::deque<Request> waiting_;
    std::optional<Request> current_;
    double shownAt_ = 0.0;
    float alpha_ = 0.f;
};

}  // namespace engine::android
