/*
 * Draws a status line on standard error. The caller asks due() before gathering figures for
 * update(). When the line is disabled, update() returns early and on_screen_ stays false, so
 * clear() writes nothing either.
 */
#include "app/progress_line.hpp"

#include <cstdio>
#include <unistd.h>

namespace hc {

namespace {

constexpr auto kEvery = std::chrono::milliseconds(250);

} // namespace

ProgressLine::ProgressLine(bool wanted) : enabled_(wanted && isatty(STDERR_FILENO) == 1) {}

bool ProgressLine::due() {
    if (!enabled_)
        return false;
    const auto now = Clock::now();
    if (now < next_)
        return false;
    // Counted from now rather than from the old deadline, so a long frame causes one draw, not a
    // burst.
    next_ = now + kEvery;
    return true;
}

void ProgressLine::update(double run_time, double total, long long cash, int population) {
    if (!enabled_)
        return;
    const double wall = std::chrono::duration<double>(Clock::now() - start_).count();
    // Guards against division by zero when no wall time has passed.
    const double factor = wall > 0 ? run_time / wall : 0;
    // \r and "erase to the end of the line": the line is rewritten where it stands.
    std::fprintf(stderr,
                 "\rtime %.1f / %.0f s   %.*fx real time   cash $%lld   population %d\033[K",
                 run_time, total, factor < 10 ? 1 : 0, factor, cash, population);
    std::fflush(stderr);
    on_screen_ = true;
}

void ProgressLine::clear() {
    if (!on_screen_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    on_screen_ = false;
}

} // namespace hc
