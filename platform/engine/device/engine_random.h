#pragma once
// Random sources of a device. The shared engine generator must give the same
// sequence on every device seeded alike: one fixed algorithm (xoshiro128**
// seeded through SplitMix64) and exactly one draw per call, whatever the
// arguments. Tests may replace it with a scripted or recording source.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Eng {

class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  virtual void InitState(std::int32_t seed) = 0;
  // An integer in [min, max); min when max <= min (a draw is still made).
  virtual std::int32_t Range(std::int32_t min, std::int32_t max) = 0;
  // A float in [min, max], both ends included.
  virtual float Range(float min, float max) = 0;
  // A float in [0, 1], both ends included.
  virtual float Value() = 0;
};

class XoshiroRandom final : public IRandomSource {
 public:
  using State = std::array<std::uint32_t, 4>;
  explicit XoshiroRandom(std::int32_t seed = 0) { InitState(seed); }

  void InitState(std::int32_t seed) override;
  std::int32_t Range(std::int32_t min, std::int32_t max) override;
  float Range(float min, float max) override;
  float Value() override;

  std::uint32_t NextUInt();
  State GetState() const { return _s; }
  void SetState(const State& s) { _s = s; }
  std::uint64_t DrawCount() const { return _draws; }

 private:
  static float UnitFloat(std::uint32_t bits) {
    return static_cast<float>(bits >> 8) / 16777215.0f;
  }
  State _s{};
  std::uint64_t _draws = 0;
};

// Records every call made to an inner source: its kind, arguments and result.
class RecordingRandom final : public IRandomSource {
 public:
  struct Call {
    std::string kind;  // "init", "int", "float", "value"
    double a = 0, b = 0, result = 0;
  };
  explicit RecordingRandom(IRandomSource& inner) : _inner(inner) {}
  void InitState(std::int32_t seed) override;
  std::int32_t Range(std::int32_t min, std::int32_t max) override;
  float Range(float min, float max) override;
  float Value() override;
  const std::vector<Call>& Calls() const { return _calls; }
  std::size_t DrawCount() const;

 private:
  IRandomSource& _inner;
  std::vector<Call> _calls;
};

// Answers from queues set by a test, one queue per call kind. An empty queue
// answers the lowest value of the asked range (and counts the draw).
class ScriptedRandom final : public IRandomSource {
 public:
  void PushInt(std::int32_t v) { _ints.push_back(v); }
  void PushFloat(float v) { _floats.push_back(v); }
  void InitState(std::int32_t seed) override { _seed = seed; }
  std::int32_t Range(std::int32_t min, std::int32_t max) override;
  float Range(float min, float max) override;
  float Value() override;
  std::int32_t Seed() const { return _seed; }
  std::size_t DrawCount() const { return _draws; }

 private:
  std::deque<std::int32_t> _ints;
  std::deque<float> _floats;
  std::int32_t _seed = 0;
  std::size_t _draws = 0;
};

// Static facade over the current device's shared generator.
struct Random {
  static void InitState(std::int32_t seed);
  static std::int32_t Range(std::int32_t min, std::int32_t max);
  static float Range(float min, float max);
  static float Value();
};

}  // namespace Eng
