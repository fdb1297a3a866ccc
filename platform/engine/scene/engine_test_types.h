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
enum class Flags : int { None = 0, A = 1, B = 2, C = 4 };

struct Stats {
  int hp = 0;
  float speed = 0;
  Eng::Handle<Eng::Transform> anchor;
};

class Note {
 public:
  std::string text;
  int count = 0;
};

// Records hooks as "<object>.<Type>.<Hook>".
class Traced : public Eng::Behaviour {
 protected:
  virtual const char* Label() const = 0;
  void Log(const char* hook) {
    Eng::Testing::CurrentTrace().Add(Name() + "." + Label() + "." + hook);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnBeforeSerialize() override { Log("OnBeforeSerialize"); }
  void OnAfterDeserialize() override { Log("OnAfterDeserialize"); }
};

class Config : public Eng::DataAsset {
 public:
  int _level = 0;
  std::string _title;
  Eng::Handle<Eng::SceneObject> _ball;
  int runtimeValue = 0;  // not serialised
};

class Helper : public Traced {
 public:
  Eng::Handle<Eng::Component> _partner;
  void Ping() { Log("Ping"); }

 protected:
  const char* Label() const override { return "Helper"; }
};

class Mover : public Traced {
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
  Eng::Handle<Mover> _self;
  Eng::Handle<Helper> _helper;
  Eng::Handle<Config> _config;
  Eng::Handle<Eng::SceneObject> _ball;
  Stats _stats;
  std::shared_ptr<Note> _note;
  std::optional<std::string> _maybe;
  int runtimeValue = 0;  // not serialised
  void Ping() { Log("Ping"); }
  void Hit(int amount) {
    if (amount < 0) throw System::ArgumentOutOfRangeException("amount");
    _count += amount;
  }

 protected:
  const char* Label() const override { return "Mover"; }
};

void RegisterEngineTestTypes();

}  // namespace EngineTests
