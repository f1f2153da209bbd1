/*
 * Drives a run from recorded frames through callbacks placed in the engine's services. FrameStarts
 * moves next_ on and so selects the record that Feed, the delivery plan, the delivery check and
 * the address answers read through Current(). deliveriesSeen_ and urlsAsked_ count how much of
 * that record the run has used; they restart with each recorded frame, and EndFrame reports what
 * is left over. A mismatch ends in Diverged, which keeps the first one and asks the engine to
 * quit.
 */
#include "engine/replay/replay_player.h"

#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/advert_deliveries.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/store/key_value_store.h"

namespace engine::replay {

namespace {

std::string Describe(const AdDeliveryRecord& d, const AdvertDeliveries* deliveries) {
    const std::string network =
        deliveries ? deliveries->NetworkName(d.network) : "network " + std::to_string(d.network);
    std::string out = network + " delivery " + std::to_string(d.sequence);
    if (d.report)
        out += std::string(" (") + std::string(ToString(d.report->type)) + " " +
               Log::Printable(d.report->what) + ")";
    return out;
}

}  // namespace

ReplayPlayer::ReplayPlayer(Engine& engine, ReplayFile replay) : engine_(engine), replay_(std::move(replay)) {
    const ScreenSize& start = replay_.header.screen;
    Screen::SetSize(start.width, start.height, start.pixelScale);
    // The callbacks set from here on hold this, so the destructor has to take them out again.
    engine.SetDeltaSource([this](double measured) { return FrameStarts(measured); });
    if (auto* input = engine.TryService<InputSystem>())
        input->SetExternalFeed([this](InputSystem& in) { Feed(in); });
    if (auto* deliveries = engine.TryService<AdvertDeliveries>()) {
        deliveries->SetPlan([this] {
            std::vector<PlannedAdvertDelivery> plan;
            if (const FrameRecord* frame = Current()) {
                for (const AdDeliveryRecord& d : frame->deliveries)
                    plan.push_back({d.network, d.sequence});
            }
            return plan;
        });
        hooks_ += deliveries->delivered.Subscribe([this, deliveries](const AdvertDelivery& pumped) {
            const FrameRecord* frame = Current();
            const AdDeliveryRecord got{pumped.network, pumped.sequence, pumped.report};
            // Deliveries are matched by position, the n-th of the frame against the n-th recorded.
            // One too many, or one outside a recorded frame, has nothing to be compared with.
            if (!frame || deliveriesSeen_ >= frame->deliveries.size()) {
                Diverged("the networks delivered " + Describe(got, deliveries) +
                         ", which the recording does not have");
                return;
            }
            const AdDeliveryRecord& want = frame->deliveries[deliveriesSeen_++];
            if (!(want == got))
                Diverged("the recording has " + Describe(want, deliveries) + ", the run " +
                         Describe(got, deliveries));
        });
    }
    if (auto* platform = engine.TryService<Platform>()) {
        // The desktop's answers come in the frames the recording heard them in; until then the
        // address waits, as it waited for the recorded run's opener.
        platform->SetOpenAnswer([this](const std::string& url) -> std::optional<bool> {
            const FrameRecord* frame = Current();
            if (!frame || urlsAsked_ >= frame->urls.size()) return std::nullopt;
            // Answers go out in recorded order. For a different address the recorded answer is
            // still returned, since Diverged only asks the engine to quit.
            const UrlAnswer& answer = frame->urls[urlsAsked_++];
            if (answer.url != url)
                Diverged("the recording opened " + Log::Printable(answer.url) + ", the run " +
                         Log::Printable(url));
            return answer.opened;
        });
    }
    if (auto* renderer = engine.TryService<RenderSystem>()) {
        renderer->SetWatchOnly(true);
        renderer->window().SetSize({start.width, start.height});
        // Pacing needs both a renderer and a clock that is not virtual.
        paced_ = !engine.config().virtualClock;
    }
    lastWall_ = std::chrono::steady_clock::now();
}

// Empty functions replace the callbacks, which would otherwise point to a destroyed player, and
// the store's override is lifted. The engine must still be alive here.
ReplayPlayer::~ReplayPlayer() {
    engine_.SetDeltaSource({});
    if (auto* input = engine_.TryService<InputSystem>()) input->SetExternalFeed({});
    if (auto* deliveries = engine_.TryService<AdvertDeliveries>()) deliveries->SetPlan({});
    if (auto* platform = engine_.TryService<Platform>()) platform->SetOpenAnswer({});
    if (auto* store = engine_.TryService<KeyValueStore>()) store->SetProgressSavedOverride(std::nullopt);
}

// next_ counts the frames begun, so the current one sits at next_ - 1. With 3 frames, a next_ of 0
// gives null, 1 gives frames[0], and 4, past the end, gives null again.
const FrameRecord* ReplayPlayer::Current() const {
    return next_ > 0 && next_ <= replay_.frames.size() ? &replay_.frames[next_ - 1] : nullptr;
}

double ReplayPlayer::FrameStarts(double measured) {
    if (!more()) {
        Diverged("the run went on past the recording's last frame");
        // Moves past the end so that Current() gives null and the last frame's events are not fed
        // twice.
        ++next_;
        return measured;
    }
    const FrameRecord& frame = replay_.frames[next_++];
    deliveriesSeen_ = urlsAsked_ = 0;
    // A frame without a delta repeats the one before, kept in delta_. The first frame has none
    // before it and falls back on the measured time.
    if (frame.delta) delta_ = *frame.delta;
    if (next_ == 1 && !frame.delta) delta_ = measured;
    if (frame.screen) {
        Screen::SetSize(frame.screen->width, frame.screen->height, frame.screen->pixelScale);
        if (auto* renderer = engine_.TryService<RenderSystem>())
            renderer->window().SetSize({frame.screen->width, frame.screen->height});
    }
    if (frame.progressSaved) saved_ = *frame.progressSaved;
    if (auto* store = engine_.TryService<KeyValueStore>()) store->SetProgressSavedOverride(saved_);
    if (paced_) {
        // A watching window shows the run at the pace it was recorded at.
        const auto due = lastWall_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(delta_));
        if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
        // Counted from the actual start, so lost time is not made up: with deltas of 0.02 s and
        // the last start at 10.00, a frame ready at 10.05 runs at once and the next is due at
        // 10.07.
        lastWall_ = std::chrono::steady_clock::now();
    }
    return delta_;
}

void ReplayPlayer::Feed(InputSystem& input) {
    const FrameRecord* frame = Current();
    if (!frame) return;
    // Pauses and input share one list, so they are applied in the order they were recorded.
    for (const ExternalEvent& e : frame->events) {
        if (e.kind == ExternalEvent::Kind::WindowPause) {
            engine_.pause().SetPaused(PauseReason::Window, e.paused);
        } else {
            input.Apply(e.input);
        }
    }
}

void ReplayPlayer::EndFrame() {
    const FrameRecord* frame = Current();
    if (!frame) return;
    // When a delivery and an address are both missing, the delivery is the one kept, being
    // reported first.
    if (deliveriesSeen_ < frame->deliveries.size()) {
        Diverged("the recording has " +
                 Describe(frame->deliveries[deliveriesSeen_], engine_.TryService<AdvertDeliveries>()) +
                 ", which the run never scheduled");
    }
    if (urlsAsked_ < frame->urls.size())
        Diverged("the recording opened " + Log::Printable(frame->urls[urlsAsked_].url) + ", the run did not");
}

void ReplayPlayer::Diverged(const std::string& what) {
    if (!divergence_.empty()) return;
    // While a recorded frame runs, next_ is its number counted from 1.
    divergence_ = "frame " + std::to_string(next_) + ": " + what;
    Log::Error("The replay no longer matches the run at " + divergence_);
    engine_.RequestQuit();
}

}  // namespace engine::replay
