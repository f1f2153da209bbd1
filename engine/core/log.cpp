/*
 * Sends each message to the registered captures and then, unless switched off, to a coloured
 * stderr logger. One process-wide state holds the capture list, the logger and the switch, and its
 * mutex also guards the entries inside each capture. A capture receives messages from its
 * construction to its destruction. Separately, `Printable` turns arbitrary bytes into bounded text
 * fit for a log line.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

#include "engine/core/object.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::shared_ptr<spdlog::logger> console;
    bool consoleEnabled = true;

    LogState() {
        console = spdlog::stderr_color_mt("ringfall");
        console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
};

// Built on first use. A capture with static storage calls this in its constructor, so the state is
// destroyed after it.
LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message, const Object* context) {
    LogState& state = State();
    std::string contextName = context ? context->name() : std::string();
    // Held through the console write too, so captures and console get messages in the same order.
    std::lock_guard lock(state.mutex);
    for (LogCapture* capture : state.captures) {
        capture->entries_.push_back(LogEntry{level, std::string(message), contextName});
    }
    // Captures are already filled here, so neither the console switch nor its level hides a
    // message from them.
    if (!state.consoleEnabled) return;
    if (context) {
        state.console->log(ToSpd(level), "{} [{}]", message, contextName);
    } else {
        state.console->log(ToSpd(level), "{}", message);
    }
}

void Info(std::string_view message, const Object* context) {
    Write(LogLevel::Info, message, context);
}
void Warning(std::string_view message, const Object* context) {
    Write(LogLevel::Warning, message, context);
}
void Error(std::string_view message, const Object* context) {
    Write(LogLevel::Error, message, context);
}

void SetConsoleLevel(LogLevel level) {
    State().console->set_level(ToSpd(level));
}
void SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

// `limit` counts bytes, not characters, and leaves out the closing dots: "abcdefgh" with limit 5
// gives "abcde...".
std::string Printable(std::string_view text, std::size_t limit) {
    std::string shown;
    shown.reserve(std::min(text.size(), limit) + 3);
    std::size_t i = 0;
    while (i < text.size() && shown.size() < limit) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += text[i++];
            continue;
        }
        // The length of a UTF-8 character starting with `byte`, 0 when it cannot start one.
        const std::size_t length = byte >= 0xc2 && byte <= 0xdf   ? 2
                                   : byte >= 0xe0 && byte <= 0xef ? 3
                                   : byte >= 0xf0 && byte <= 0xf4 ? 4
                                                                  : 0;
        // Checked first, so the loop over the continuation bytes (10xxxxxx) cannot read past the
        // end of `text`.
        bool whole = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        // U+0080 to U+009F are controls too (C1: a terminal may take them for escapes).
        const bool control = length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
        if (!whole || control || shown.size() + length > limit) {
            if (whole && !control) break;  // a whole character that no longer fits
            shown += '?';
            ++i;
            continue;
        }
        shown.append(text.substr(i, length));
        i += length;
    }
    if (i < text.size()) shown += "...";
    return shown;
}

}  // namespace Log

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(this);
}

// Taking the lock waits out a `Write` in progress; once erased, no later one can reach `entries_`.
LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(State().mutex);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

// Returns a copy made under the lock, so the caller can walk it while other threads log.
std::vector<LogEntry> LogCapture::Snapshot() const {
    std::lock_guard lock(State().mutex);
    return entries_;
}

void LogCapture::Clear() {
    std::lock_guard lock(State().mutex);
    entries_.clear();
}

}  // namespace engine
