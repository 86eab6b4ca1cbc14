#pragma once

#include <string>

namespace vorn {

// A double as messages write it: the shortest digits that read back as the same number, with
// an exponent only where plain digits would run long ("1e+16", "5e-324"), and a whole number
// keeping ".0" so that it still reads as a floating-point number ("5000.0", "-0.0").
// Non-finite values read "inf", "-inf" and "nan", whatever the sign of the nan.
std::string shortestDecimal(double value);

} // namespace vorn
