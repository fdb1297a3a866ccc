/*
 * Keeps a fixed ring of timestamped values and sums those recent enough. Add overwrites the oldest
 * slot once the ring is full, so GetAverage can cover no more than the ring's capacity, however
 * long the period.
 */
#include "engine/float_change_buffer.h"

#include <limits>

#include "platform/engine/device/engine_time.h"

namespace Halcyra::Lib::Util {

// A size of zero or less becomes one slot, so the modulo in Add has no zero divisor.
FloatChangeBuffer::FloatChangeBuffer(int bufferSize)
    : _items(static_cast<std::size_t>(bufferSize > 0 ? bufferSize : 1)) {}

void FloatChangeBuffer::Add(float value) {
  _items[static_cast<std::size_t>(_index)] = {value, Eng::Time::Elapsed()};
  _index = (_index + 1) % static_cast<int>(_items.size());
}

void FloatChangeBuffer::Reset() {
  for (auto& item : _items) item.Time = std::numeric_limits<float>::lowest();
  _index = 0;
}

float FloatChangeBuffer::GetAverage(float period) const {
  const float since = Eng::Time::Elapsed() - period;
  const int n = static_cast<int>(_items.size());
  float sum = 0.0f;
  for (int k = 1; k <= n; ++k) {  // newest first
    // Wraps negative steps: with _index 1, k 2 and n 4, -1 % 4 is -1, and adding 4 gives slot 3.
    const auto& item = _items[static_cast<std::size_t>(((_index - k) % n + n) % n)];
    if (item.Time >= since) sum += item.Value;
  }
  return sum;
}

}  // namespace Halcyra::Lib::Util
