#pragma once
// Writes what happens in the game as JSON Lines, one object per event, each with "frame", "time"
// (game seconds) and "event". Same seed and flags: byte-identical file. A failed write (a full
// disk) is an error that ends the run: a trace with holes is worth nothing to the tools that read it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"

class Trace : public engine::Subsystem {
  public:
    /// Opens `file` for writing; throws std::runtime_error when it cannot be created.
    explicit Trace(const std::filesystem::path& file);
    ~Trace() override;

    /// Writes one event; `fields` is the text of the extra members (",\"a\":1") or empty.
    void Write(const char* event, const std::string& fields = {});
    /// Closes the file; false (with an error) when a write or the close failed.
    bool Close();
    /// True once a write has failed.
    bool failed() const { return failed_; }

    /// `text` as a JSON string literal, quotes included.
    static std::string JsonString(const std::string& text);

  private:
    void WatchBall();
    /// Follows every show/hide panel that exists once a scene has loaded (the shared ones and
    /// those of the new scene) and the game manager's scene requests.
    void WatchInterface();
    void Fail(int error);
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    engine::SubscriptionSet game_;
    engine::SubscriptionSet ball_;
    engine::SubscriptionSet panels_;
    engine::Subscription sceneRequests_;
    engine::Ref<engine::Object> watchedManager_;
    bool boosted_ = false;
};
