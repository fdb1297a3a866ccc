#pragma once
// A ring of recent (value, time) pairs: the movements of the last moments,
// for release speeds (draggable cameras, sliders, panel movers).
#include <vector>

namespace Halcyra::Lib::Util {

struct FloatChangesBufferItem {
  float Value = 0.0f;
  float Time = 0.0f;  // seconds of scaled game time
};

class FloatChangeBuffer {
 public:
  explicit FloatChangeBuffer(int bufferSize);
  // Writes (value, now) at the next slot, wrapping after the last.
  void Add(float value);
  // No entry counts any more (their times become the lowest float).
  void Reset();
  // The SUM of the values recorded in the last `period` seconds (callers
  // divide by the period for a rate).
  float GetAverage(float period) const;

  const std::vector<FloatChangesBufferItem>& Items() const { return _items; }

 private:
  std::vector<FloatChangesBufferItem> _items;
  int _index = 0;
};

}  // namespace Halcyra::Lib::Util
