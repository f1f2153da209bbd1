/*
 * Collects what enters each frame into frame_ by listening to the engine's services, and hands it
 * to a ReplayWriter. The delta source marks a frame's start: FrameStarts finishes the previous
 * record and opens a new one, the subscriptions fill it, and the next start or Close appends it.
 * Delta, screen and saved state are noted only when they change, against members that outlive the
 * frame.
 */
#include "engine/replay/replay_recorder.h"

#include <bit>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/advert_deliveries.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "engine/replay/replay_writer.h"
#include "engine/store/key_value_store.h"

namespace engine::replay {

namespace {

/// Flushing costs a system call: a frame of a headless run is far shorter than one.
constexpr std::size_t kFlushBytes = 64 * 1024;

}  // namespace

// The writer is made before the hooks are set, so a file that cannot be written throws with no
// callback left in the engine.
ReplayRecorder::ReplayRecorder(Engine& engine, const std::filesystem::path& file, const ReplayHeader& header)
    : engine_(engine),
      writer_(std::make_unique<ReplayWriter>(file, header)),
      store_(engine.TryService<KeyValueStore>()) {
    lastFlush_ = std::chrono::steady_clock::now();
    engine.SetDeltaSource([this](double delta) { return FrameStarts(delta); });
    if (auto* input = engine.TryService<InputSystem>()) {
        hooks_ += input->externalEventApplied.Subscribe([this](const InputEvent& e) {
            // The pointer keeps no path, only where it is: of moves in a row the last one is all the
            // game can see (a fast mouse sends a dozen a frame while it drags).
            if (e.type == InputEvent::Type::PointerMove && !frame_.events.empty()) {
                ExternalEvent& last = frame_.events.back();
                // Only neighbouring moves merge: down, move, move becomes down, move, while move,
                // key, move stays three events.
                if (last.kind == ExternalEvent::Kind::Input &&
                    last.input.type == InputEvent::Type::PointerMove) {
                    last.input = e;
                    return;
                }
            }
            ExternalEvent event;
            event.input = e;
            frame_.events.push_back(event);
        });
    }
    hooks_ += engine.pause().reasonChanged.Subscribe([this](PauseReason reason, bool paused) {
        // ReplayPlayer::Feed plays back pauses for this reason only.
        if (reason != PauseReason::Window) return;
        ExternalEvent event;
        event.kind = ExternalEvent::Kind::WindowPause;
        event.paused = paused;
        frame_.events.push_back(event);
    });
    if (auto* deliveries = engine.TryService<AdvertDeliveries>()) {
        hooks_ += deliveries->delivered.Subscribe([this](const AdvertDelivery& d) {
            frame_.deliveries.push_back(AdDeliveryRecord{d.network, d.sequence, d.report});
        });
    }
    if (auto* platform = engine.TryService<Platform>()) {
        hooks_ += platform->urlAnswered.Subscribe([this](const std::string& url, bool opened) {
            frame_.urls.push_back({url, opened});
        });
    }
}

ReplayRecorder::~ReplayRecorder() {
    Close();
}

double ReplayRecorder::FrameStarts(double delta) {
    if (inFrame_) FinishFrame();
    frame_ = FrameRecord{};
    inFrame_ = true;
    // Bit for bit: a replay must give the game the very same number.
    if (!lastDelta_ || std::bit_cast<std::uint64_t>(*lastDelta_) != std::bit_cast<std::uint64_t>(delta)) {
        frame_.delta = delta;
        lastDelta_ = delta;
    }
    const ScreenSize screen{Screen::width(), Screen::height(), Screen::pixelScale()};
    if (!lastScreen_ || !(*lastScreen_ == screen)) {
        frame_.screen = screen;
        lastScreen_ = screen;
    }
    return delta;
}

void ReplayRecorder::FinishFrame() {
    inFrame_ = false;
    // Read at the frame's end. Both lastSaved_ and the player's saved_ start as true, so a run
    // whose progress is saved throughout records nothing.
    if (store_ && store_->progressSaved() != lastSaved_) {
        lastSaved_ = store_->progressSaved();
        frame_.progressSaved = lastSaved_;
    }
    writer_->Append(frame_);
    const auto now = std::chrono::steady_clock::now();
    // Either limit is enough: 10 KiB pending after 20 ms waits, the same after 60 ms is written.
    if (writer_->pendingBytes() < kFlushBytes && now - lastFlush_ < kFlushInterval) return;
    lastFlush_ = now;
    // A writer that has failed keeps failing, so reported_ holds the log to one message.
    if (!writer_->Flush() && !reported_) {
        reported_ = true;
        Log::Error("Cannot write the replay '" + writer_->path().string() + "' (" + writer_->error() +
                   "); it ends before this frame.");
    }
}

bool ReplayRecorder::Close() {
    if (closed_) return writer_->error().empty();
    closed_ = true;
    // The last frame has no successor to finish it, and it must be appended before the writer adds
    // its end block.
    if (inFrame_) FinishFrame();
    engine_.SetDeltaSource({});
    hooks_.Clear();
    return writer_->Close();
}

const std::string& ReplayRecorder::error() const {
    return writer_->error();
}

std::uint64_t ReplayRecorder::frames() const {
    return writer_->frames() + (inFrame_ ? 1 : 0);
}

}  // namespace engine::replay
