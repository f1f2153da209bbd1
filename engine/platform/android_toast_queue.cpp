/*
 * Advance keeps at most one toast current, replaces it once its time is up and derives its opacity
 * from the time since it appeared.
 */
#include "engine/platform/android_toast_queue.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine::android {

bool AndroidToastQueue::Add(Request request) {
    if (waiting_.size() >= kMaxWaiting) {
        Log::Warning("Too many toasts waiting (" + std::to_string(kMaxWaiting) + "); \"" + request.text +
                     "\" is not shown.");
        return false;
    }
    waiting_.push_back(std::move(request));
    return true;
}

void AndroidToastQueue::Advance(double now, const std::function<void(const std::string&)>& shown) {
    if (current_ && now - shownAt_ >= current_->seconds) current_.reset();
    if (!current_ && !waiting_.empty()) {
        current_ = std::move(waiting_.front());
        waiting_.pop_front();
        // Counted from this call, not from the previous toast's end, so a late frame does not
        // shorten the new toast.
        shownAt_ = now;
        if (shown) shown(current_->text);
    }
    if (!current_) {
        alpha_ = 0.f;
        return;
    }
    const float elapsed = static_cast<float>(now - shownAt_);
    const float left = current_->seconds - elapsed;
    const float fade = std::max(kFadeSeconds, 1e-3f);
    // The nearer end sets the fade: a 2 s toast is at 0.5 after 0.075 s and again at 1.925 s.
    alpha_ = std::clamp(std::min(elapsed, left) / fade, 0.f, 1.f);
}

}  // namespace engine::android
