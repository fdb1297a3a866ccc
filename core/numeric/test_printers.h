#pragma once
// GoogleTest printers for the numeric values, for readable test failures.
#include <ostream>

#include "core/numeric/fint.h"

namespace Quarn {

inline void PrintTo(const FInt& f, std::ostream* os) { *os << "FInt(raw " << f.RawValue << ")"; }

}  // namespace Quarn
