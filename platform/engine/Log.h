#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The one log of the engine and the game. Entries are echoed to stderr (unless switched off) and kept
// in a bounded in-memory list that tests and drive scripts read.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static void SetEcho(bool echo);
    // Every entry since start-up (or since Clear), oldest first; bounded to the newest 10,000.
    static const std::vector<LogEntry>& Entries();
    // A running count of entries ever written; marks positions for "since" queries.
    static size_t Written();
    // Entries written after the given Written() mark (those still kept).
    static std::vector<LogEntry> Since(size_t mark);
    static void Clear();
    static const char* LevelName(LogLevel level);
};

// Marks the log on construction; reads what was written since.
class LogCapture {
public:
    LogCapture() : mark_(Log::Written()) {}
    std::vector<LogEntry> Entries() const { return Log::Since(mark_); }
    // True when an entry of this level written since the mark contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;

private:
    size_t mark_;
};

}  // namespace engine
