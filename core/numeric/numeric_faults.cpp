/*
 * Turns a fault kind into an error line and keeps, in a slot of the current device, a flag for
 * each kind already written. A repeated fault therefore returns before any text is chosen.
 */
#include "core/numeric/numeric_faults.h"

#include <array>

#include "platform/engine/device/device.h"

namespace Quarn {

namespace {
struct NumericFaultLog {
  // Indexed by the enum value, so Count must stay the last enumerator.
  std::array<bool, static_cast<int>(NumericFault::Count)> reported{};
};

const char* FaultText(NumericFault fault) {
  switch (fault) {
    case NumericFault::FIntDivideByZero: return "FInt division by zero: the quotient is 0";
    case NumericFault::FIntRemainderByZero: return "FInt remainder by zero: the remainder is 0";
    case NumericFault::LoopLengthZero: return "MathUtil.Loop with length 0: the index is 0";
    case NumericFault::XorRandomZeroBound: return "XorRandom.Next(0): the result is 0, no draw";
    case NumericFault::ZeroWeightSum: return "Weighted pick over weights summing to 0: roll 0";
    case NumericFault::RandomUnlessExhausted:
      return "RandomUtil.RandomUnless found no accepted value in 1001 draws";
    case NumericFault::Count: break;
  }
  return "numeric fault";
}
}  // namespace

void ReportNumericFault(NumericFault fault) {
  Eng::Device* device = Eng::Device::CurrentOrNull();
  // Nothing is marked here, so the same fault can still be logged once a device is current.
  if (device == nullptr) return;
  auto& log = device->Slot<NumericFaultLog>();
  bool& reported = log.reported[static_cast<int>(fault)];
  if (reported) return;
  reported = true;
  device->Log().Write(Eng::LogType::Error, FaultText(fault));
}

}  // namespace Quarn
