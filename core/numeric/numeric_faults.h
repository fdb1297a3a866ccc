#pragma once
// Arithmetic that the numeric types cannot carry out (a zero divisor, a
// length of zero) gives one fixed result on every device, so devices stay in
// step; the first occurrence of each kind is written to the current device's
// error log (nothing is written when no device is current).
namespace Quarn {

enum class NumericFault {
  FIntDivideByZero,
  FIntRemainderByZero,
  LoopLengthZero,
  XorRandomZeroBound,
  ZeroWeightSum,
  RandomUnlessExhausted,
  Count
};

// Logs the fault the first time it happens on the current device.
void ReportNumericFault(NumericFault fault);

}  // namespace Quarn
