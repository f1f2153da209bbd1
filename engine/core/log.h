#pragma once
// The engine log: info, warning and error lines, each with an optional context object whose
// name is shown. Written through spdlog; tests read it through LogCapture.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// One captured log line.
struct LogEntry {
    /// Its severity.
    LogLevel level;
    /// The text as written, without the context's name.
    std::string message;
    std::string context;  ///< Name of the context object, empty when none.
};

namespace Log {
/// Writes an information line.
void Info(std::string_view message, const Object* context = nullptr);
/// Writes a warning line.
void Warning(std::string_view message, const Object* context = nullptr);
/// Writes an error line.
void Error(std::string_view message, const Object* context = nullptr);
/// Writes a line at `level`.
void Write(LogLevel level, std::string_view message, const Object* context = nullptr);
/// Silences console output below `level` (captures still see everything).
void SetConsoleLevel(LogLevel level);
/// Turns console output on or off altogether (tests switch it off).
void SetConsoleEnabled(bool enabled);
/// Text from outside (a stored value, a file's field, an address) as a log line may show it: every
/// byte that is not printable ASCII or part of a printable UTF-8 character (control bytes, the
/// escape sequences a terminal would obey, broken UTF-8) becomes '?', and text past `limit` bytes
/// is cut at a character's start and ends in "...".
std::string Printable(std::string_view text, std::size_t limit = 200);
}  // namespace Log

/// Collects every log line written while it exists (nested captures all see every line). Lines
/// may come from any thread: Contains, Count, Snapshot and Clear take the log's lock; entries()
/// is for the main thread while no other thread logs.
class LogCapture {
  public:
    /// Starts collecting; lines written before are not seen.
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The lines so far, oldest first (main thread only, see above).
    const std::vector<LogEntry>& entries() const { return entries_; }
    /// True when a line at `level` contains `text`.
    bool Contains(LogLevel level, std::string_view text) const;
    /// Number of lines at `level`.
    int Count(LogLevel level) const;
    /// A copy of the lines so far.
    std::vector<LogEntry> Snapshot() const;
    /// Forgets the lines so far.
    void Clear();

  private:
    friend void Log::Write(LogLevel, std::string_view, const Object*);
    std::vector<LogEntry> entries_;
};

}  // namespace engine
