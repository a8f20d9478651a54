#pragma once
// Process-wide statics (single instances, shared flags) register how to reset themselves, so a
// test or a new run starts from a clean slate. Handles to destroyed objects read empty anyway;
// this is for plain values such as flags and counters.

#include <functional>

namespace hc {

void on_reset_statics(std::function<void()> reset);
void reset_statics();

} // namespace hc
