#pragma once

namespace tessaly {

// How a value with more decimals than its target keeps the decimals it may hold.
enum class Rounding {
    HalfAwayFromZero,  // 0,005 -> 0,01 and -0,005 -> -0,01
    Truncate,          // the extra decimals are dropped (towards zero)
};

}  // namespace tessaly
