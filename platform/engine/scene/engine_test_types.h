/*
 * Supplies components, a data asset, a struct and a class whose described members cover many kinds
 * of value and reference. Each Describe binds string names to members, while the component hooks
 * write lines to the current device's trace. Traced does the logging and the concrete components
 * supply the label, so a test can compare the exact order of hooks across objects.
 */
#pragma once
// Registered component and data-asset types for the content tests (module
// "EngineTests"); the content files under content/Tests/Engine use them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/math/value_types.h"

namespace EngineTests {

enum class Mode { Idle = 0, Run = 1, Jump = 2 };
// Each flag after None has its own bit, so A together with C is 5.
enum class Flags : int { None = 0, A = 1, B = 2, C = 4 };

// Held by value inside Mover, which places a handle one level below the component's own fields.
struct Stats {
  SYSTEM_STRUCT(Stats, "EngineTests.Stats")
  static void Describe(auto& t) {
    t.Field("hp", &Stats::hp).Field("speed", &Stats::speed).Field("anchor", &Stats::anchor);
  }

  int hp = 0;
  float speed = 0;
  Eng::Handle<Eng::Transform> anchor;
};

// Mover holds this through a shared pointer, so unlike Stats it can be absent.
class Note {
  SYSTEM_CLASS(Note, "EngineTests.Note", System::Object)
  static void Describe(auto& t) {
    t.Field("text", &Note::text).Field("count", &Note::count);
  }

 public:
  std::string text;
  int count = 0;
};

// Records hooks as "<object>.<Type>.<Hook>".
class Traced : public Eng::Behaviour {
 protected:
  // Pure, so a concrete component must name itself. The hooks run after construction, when the
  // override is in place.
  virtual const char* Label() const = 0;
  void Log(const char* hook) {
    // Name() is the owner's name: a Mover on an object called Ball writes "Ball.Mover.Awake".
    Eng::Testing::CurrentTrace().Add(Name() + "." + Label() + "." + hook);
  }
  // None of the three per-frame hooks is overridden here, so Helper and Mover register with no
  // frame hooks and the frame does not call them.
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnBeforeSerialize() override { Log("OnBeforeSerialize"); }
  void OnAfterDeserialize() override { Log("OnAfterDeserialize"); }
};

// Overrides no hooks, so it adds nothing to the trace.
class Config : public Eng::DataAsset {
  SYSTEM_CLASS(Config, "EngineTests.Config", Eng::DataAsset)
  static void Describe(auto& t) {
    t.Field("_level", &Config::_level)
        .Field("_title", &Config::_title)
        .Field("_ball", &Config::_ball);
  }

 public:
  int _level = 0;
  std::string _title;
  Eng::Handle<Eng::SceneObject> _ball;
  int runtimeValue = 0;  // not serialised
};

class Helper : public Traced {
  // Behaviour is named as the base because Traced has no type description of its own.
  SYSTEM_CLASS(Helper, "EngineTests.Helper", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_partner", &Helper::_partner).Method("Ping", &Helper::Ping);
  }

 public:
  // Typed as the base class, so it can refer to a component of any class.
  Eng::Handle<Eng::Component> _partner;
  void Ping() { Log("Ping"); }

 protected:
  const char* Label() const override { return "Helper"; }
};

class Mover : public Traced {
  SYSTEM_CLASS(Mover, "EngineTests.Mover", Eng::Behaviour)
  static void Describe(auto& t) {
    // These strings are the names the members are known by, so renaming one breaks whatever uses
    // the old name. RuntimeValue is exposed through a getter and is not among the fields.
    t.Field("_speed", &Mover::_speed)
        .Field("_count", &Mover::_count)
        .Field("_label", &Mover::_label)
        .Field("_flag", &Mover::_flag)
        .Field("_mode", &Mover::_mode)
        .Field("_flags", &Mover::_flags)
        .Field("_offset", &Mover::_offset)
        .Field("_tint", &Mover::_tint)
        .Field("_turn", &Mover::_turn)
        .Field("_levels", &Mover::_levels)
        .Field("_targets", &Mover::_targets)
        .Field("_child", &Mover::_child)
        .Field("_self", &Mover::_self)
        .Field("_helper", &Mover::_helper)
        .Field("_config", &Mover::_config)
        .Field("_ball", &Mover::_ball)
        .Field("_stats", &Mover::_stats)
        .Field("_note", &Mover::_note)
        .Field("_maybe", &Mover::_maybe)
        .Property("RuntimeValue", [](const Mover& m) { return m.runtimeValue; })
        .Method("Ping", &Mover::Ping)
        .Method("Hit", &Mover::Hit);
  }

 public:
  float _speed = 0;
  int _count = 0;
  std::string _label;
  bool _flag = false;
  Mode _mode = Mode::Idle;
  Flags _flags = Flags::None;
  Eng::Vector3 _offset;
  Eng::Color _tint;
  Eng::Quaternion _turn;
  std::vector<int> _levels;
  std::vector<Eng::Handle<Eng::Transform>> _targets;
  Eng::Handle<Eng::SceneObject> _child;
  // A handle to the class's own type, which lets a component refer to itself or to another Mover.
  Eng::Handle<Mover> _self;
  Eng::Handle<Helper> _helper;
  Eng::Handle<Config> _config;
  Eng::Handle<Eng::SceneObject> _ball;
  Stats _stats;
  std::shared_ptr<Note> _note;
  // Keeps a missing string distinct from an empty one.
  std::optional<std::string> _maybe;
  int runtimeValue = 0;  // not serialised
  void Ping() { Log("Ping"); }
  void Hit(int amount) {
    // Checked before the addition, so a rejected call leaves the count unchanged. Zero is
    // accepted; Hit(3) then Hit(4) adds 7.
    if (amount < 0) throw System::ArgumentOutOfRangeException("amount");
    _count += amount;
  }

 protected:
  const char* Label() const override { return "Mover"; }
};

// Traces its two per-frame hooks, which it keeps private.
class Stepper : public Traced {
  SYSTEM_CLASS(Stepper, "EngineTests.Stepper", Eng::Behaviour)
  static void Describe(auto&) {}

 protected:
  const char* Label() const override { return "Stepper"; }

 private:
  // Being private, these overrides cannot be named by FrameHooksOf, which counts that as
  // overriding: the class gets 2 + 4 = 6, without FixedUpdate.
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
};

void RegisterEngineTestTypes();

}  // namespace EngineTests
