#pragma once
// One line of progress on standard error, rewritten in place a few times a second: the run's
// time, how much faster than real time it goes, cash and population. Shown only on a terminal;
// other output clears it first so that the two never share a line.

#include <chrono>

namespace hc {

class ProgressLine {
public:
    // Shown when `wanted` and standard error is a terminal.
    explicit ProgressLine(bool wanted);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool shown() const { return enabled_; }
    // Whether a new line is due (the wall clock only decides how often the line is drawn).
    bool due();
    void update(double run_time, double total, long long cash, int population);
    // Erases the line, if any is on the screen.
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    bool on_screen_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point next_ = start_ + std::chrono::milliseconds(250);
};

} // namespace hc
