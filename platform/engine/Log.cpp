/*
 * Keeps one process-wide list of log entries, echoes each to stderr while echo is on, and finds
 * what was written after a given mark. Marks come from a running count that dropping or clearing
 * entries leaves alone, so they stay usable afterwards.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace engine {
namespace {

constexpr size_t kMaxKept = 10000;

struct LogState {
    std::vector<LogEntry> entries;
    size_t written = 0;  // entries ever written
    bool echo = true;
};

// Built on first use, so code that logs during static initialization finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // Dropping the oldest 5,000 entries at once keeps this costly shift of the vector rare,
    // instead of one per write.
    if (s.entries.size() >= kMaxKept) {
        s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxKept / 2);
    }
    s.entries.push_back({level, std::string(text)});
    ++s.written;
    if (s.echo) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::SetEcho(bool echo) { State().echo = echo; }
const std::vector<LogEntry>& Log::Entries() { return State().entries; }
size_t Log::Written() { return State().written; }

std::vector<LogEntry> Log::Since(size_t mark) {
    const LogState& s = State();
    // Turns the mark into an index: after 10,001 writes without a Clear, 5,001 entries are kept
    // and firstKept is 5,000, so mark 5,003 starts at index 3 and mark 200 at 0.
    const size_t firstKept = s.written - s.entries.size();
    const size_t from = mark > firstKept ? mark - firstKept : 0;
    if (from >= s.entries.size()) return {};
    return std::vector<LogEntry>(s.entries.begin() + static_cast<long>(from), s.entries.end());
}

void Log::Clear() {
    State().entries.clear();
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// Empty text matches any entry of the level.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const LogEntry& e : Entries()) {
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    }
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const LogEntry& e : Entries()) n += e.level == level ? 1 : 0;
    return n;
}

}  // namespace engine
