/*
 * Sends each log line to the newest sink on the stack, or to stderr when none is installed. Scopes
 * must end in reverse order of creation, because the destructor pops whichever sink is last.
 */
#include "platform/core/log.hpp"

#include <cstdio>

namespace hc {
namespace {
std::vector<LogSink>& sinks() {
    static std::vector<LogSink> stack;
    return stack;
}
} // namespace

void log::write(LogLevel level, std::string_view line) {
    auto& stack = sinks();
    if (!stack.empty()) {
        stack.back()(level, line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogSinkScope::LogSinkScope(LogSink sink) {
    sinks().push_back(std::move(sink));
}
LogSinkScope::~LogSinkScope() {
    sinks().pop_back();
}

// The sink holds this; scope_ is declared after lines_, so it is removed before the lines are
// destroyed.
LogCapture::LogCapture()
    : scope_([this](LogLevel, std::string_view line) { lines_.emplace_back(line); }) {}

bool LogCapture::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace hc
