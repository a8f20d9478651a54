#pragma once
// The runtime log. Game code writes plain diagnostic lines; the program prints them and tests
// capture them. One process-wide sink stack: the innermost capture sees every line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

enum class LogLevel { info, warning, error };

namespace log {
void write(LogLevel level, std::string_view line);
inline void info(std::string_view line) {
    write(LogLevel::info, line);
}
inline void warning(std::string_view line) {
    write(LogLevel::warning, line);
}
inline void error(std::string_view line) {
    write(LogLevel::error, line);
}
} // namespace log

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Installs a sink for its lifetime; sinks nest and the innermost one receives every line.
class LogSinkScope {
public:
    explicit LogSinkScope(LogSink sink);
    ~LogSinkScope();
    LogSinkScope(const LogSinkScope&) = delete;
    LogSinkScope& operator=(const LogSinkScope&) = delete;
};

// Collects every line written while it lives (tests read `lines`).
class LogCapture {
public:
    LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    LogSinkScope scope_;
};

} // namespace hc
