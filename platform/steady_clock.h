// The process's real millisecond clock, whatever source now_ms() has been
// given: what a replacing source (the tests' fixed step) follows.
#pragma once
#include <cstdint>

namespace platform {

uint32_t steady_ms();

}  // namespace platform
