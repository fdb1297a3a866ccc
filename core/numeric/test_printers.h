/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, so they must stay in the
 * same namespace as the types they print. Fixed-point values appear as raw integers, which keeps
 * two values one raw unit apart distinguishable in a failure message.
 */
#pragma once
// GoogleTest printers for the numeric values, for readable test failures.
#include <ostream>

#include "core/numeric/fint.h"
#include "core/numeric/integer2.h"
#include "core/numeric/scalar2.h"
#include "core/numeric/side.h"

namespace Quarn {

inline void PrintTo(const FInt& f, std::ostream* os) { *os << "FInt(raw " << f.RawValue << ")"; }
inline void PrintTo(const Integer2& v, std::ostream* os) { *os << "(" << v.X << ", " << v.Y << ")"; }
inline void PrintTo(const Scalar2& v, std::ostream* os) {
  *os << "(raw " << v.X.RawValue << ", raw " << v.Y.RawValue << ")";
}
inline void PrintTo(Side v, std::ostream* os) { *os << ToString(v); }
inline void PrintTo(SideFlags v, std::ostream* os) { *os << ToString(v); }
inline void PrintTo(SideFlags8 v, std::ostream* os) { *os << ToString(v); }

}  // namespace Quarn
