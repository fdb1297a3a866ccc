#pragma once
// The animator: plays the state machines of an AnimatorController on its
// scene object, keeps the controller's parameters, and calls the states'
// behaviours and events.
//
// Evaluation. Every active and enabled animator with a controller is
// evaluated once per frame in the Update phase, after the components'
// updates and the tweens (phase-hook order kUpdateOrder), in creation
// order, with the frame's scaled delta (unscaled in UnscaledTime mode) times
// Speed(); Update(deltaTime) evaluates by hand. One evaluation does, per
// layer in index order, exactly one of:
//   - a pending Play: the current state exits and the played state enters
//     at the asked normalized time;
//   - the first evaluation after a (re)start: the layer's default state
//     enters at normalized time 0;
//   - otherwise: the state's time advances (state time × state speed ×
//     speed parameter), events whose times were passed are sent (all loops
//     that were passed; a freshly entered state also sends those exactly at
//     its start), then transitions are tested (any-state transitions first,
//     then the state's own, in list order; the first whose conditions all
//     hold and whose exit time is reached fires, and the triggers it tested
//     are reset), then the state behaviours get their update. With a zero
//     duration a transition exits the source and enters the destination at
//     once; with a duration the destination enters at once, both play (in
//     transition) for that many seconds, then the source exits.
// A state entered in an evaluation gets no update in that evaluation.
// Normalized time is the time in the state divided by its length; its
// integer part counts completed loops, and it keeps growing past 1 in a
// state that does not loop. State time is kept in whole nanoseconds, so a
// 1 s state reaches 0.5 after exactly 25 frames of 0.02 s.
//
// An animator without a controller has no state: every name and tag test
// is false and the normalized time is 0. Parameter writes are recorded in
// History() always; they change a value only when the controller has a
// parameter of that name and kind (otherwise the warning "Parameter
// '<name>' does not exist." is logged, when there is a controller).
//
// Disabling the animator (or deactivating its object) resets parameters and
// states to the defaults unless KeepAnimatorControllerStateOnDisable() is
// set; the next evaluation then enters the default states again.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/animation/animator_controller.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/described.h"

namespace Eng {

// What one layer plays: a state at a normalized time. Default-constructed:
// no state (every test false, every value 0).
struct AnimatorStateInfo {
  AnimatorStateInfo() = default;

  bool IsValid() const { return _valid; }
  // The state's name or its full path "<layer>.<state>".
  bool IsName(const std::string& name) const;
  bool IsTag(const std::string& tag) const;
  std::int32_t ShortNameHash() const { return _shortNameHash; }
  std::int32_t FullPathHash() const { return _fullPathHash; }
  std::int32_t TagHash() const { return _tagHash; }
  float NormalizedTime() const { return _normalizedTime; }
  float Length() const { return _length; }
  bool Loop() const { return _loop; }
  float Speed() const { return _speed; }
  float SpeedMultiplier() const { return _speedMultiplier; }
  // Ours, for logs and tests ("" for no state).
  const std::string& Name() const { return _name; }
  const std::string& Tag() const { return _tag; }

 private:
  friend class Animator;
  bool _valid = false;
  std::int32_t _shortNameHash = 0;
  std::int32_t _fullPathHash = 0;
  std::int32_t _tagHash = 0;
  float _normalizedTime = 0.0f;
  float _length = 0.0f;
  bool _loop = false;
  float _speed = 0.0f;
  float _speedMultiplier = 0.0f;
  std::string _name;
  std::string _tag;
};

struct AnimatorTransitionInfo {
  // Hash of "<layer>.<source> -> <layer>.<destination>"; 0 outside a transition.
  std::int32_t FullPathHash() const { return _fullPathHash; }
  float NormalizedTime() const { return _normalizedTime; }
  float Duration() const { return _duration; }
  bool AnyState() const { return _anyState; }

 private:
  friend class Animator;
  std::int32_t _fullPathHash = 0;
  float _normalizedTime = 0.0f;
  float _duration = 0.0f;
  bool _anyState = false;
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

class Animator : public Behaviour {
  SYSTEM_CLASS(Animator, "Engine.Animator", Behaviour)
  static void Describe(auto& t) {
    t.Field("_controller", &Animator::_controller)
        .Field("_speed", &Animator::_speed)
        .Field("_updateMode", &Animator::_updateMode)
        .Field("_keepAnimatorControllerStateOnDisable",
               &Animator::_keepAnimatorControllerStateOnDisable);
  }

 public:
  // Animators evaluate in the Update phase after the tweens (order 0).
  static constexpr int kUpdateOrder = 100;
  static constexpr float kDefaultPlayTime = -std::numeric_limits<float>::infinity();

  Animator();
  ~Animator() override;

  // FNV-1a (32 bits) over the UTF-8 bytes, as a signed value.
  static std::int32_t StringToHash(const std::string& name);
  // Whether an animator exists, is alive, has a controller and plays the
  // named state on the layer. A missing animator is in no state.
  static bool IsInState(const Animator* animator, const std::string& stateName, int layer = 0);

  Handle<AnimatorController> RuntimeAnimatorController() const { return _controller; }
  // A new controller rebinds: new behaviour instances, default values.
  void SetRuntimeAnimatorController(Handle<AnimatorController> controller);

  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }
  AnimatorUpdateMode UpdateMode() const { return _updateMode; }
  void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }
  bool KeepAnimatorControllerStateOnDisable() const { return _keepAnimatorControllerStateOnDisable; }
  void SetKeepAnimatorControllerStateOnDisable(bool keep) { _keepAnimatorControllerStateOnDisable = keep; }

  // --- parameters ---
  void SetFloat(const std::string& name, float value);
  void SetFloat(std::int32_t id, float value);
  float GetFloat(const std::string& name) const;
  float GetFloat(std::int32_t id) const;
  void SetInteger(const std::string& name, std::int32_t value);
  void SetInteger(std::int32_t id, std::int32_t value);
  std::int32_t GetInteger(const std::string& name) const;
  std::int32_t GetInteger(std::int32_t id) const;
  void SetBool(const std::string& name, bool value);
  void SetBool(std::int32_t id, bool value);
  bool GetBool(const std::string& name) const;
  bool GetBool(std::int32_t id) const;
  void SetTrigger(const std::string& name);
  void SetTrigger(std::int32_t id);
  void ResetTrigger(const std::string& name);
  void ResetTrigger(std::int32_t id);
  // The controller's parameter descriptions (none without a controller).
  std::vector<std::shared_ptr<AnimatorControllerParameter>> Parameters() const;
  int ParameterCount() const;

  // --- layers and states ---
  int LayerCount() const;
  std::string GetLayerName(int layerIndex) const;
  int GetLayerIndex(const std::string& layerName) const;
  float GetLayerWeight(int layerIndex) const;
  void SetLayerWeight(int layerIndex, float weight);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
  bool IsInTransition(int layerIndex) const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex) const;
  // The state (short or full-path hash) exists on the layer.
  bool HasState(int layerIndex, std::int32_t stateId) const;

  // Plays a state (by name, or by short or full-path hash) at the next
  // evaluation. Layer -1: the first layer that has the state. Without a
  // normalized time: from 0, or no change when it already plays.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = kDefaultPlayTime);
  void Play(std::int32_t stateNameHash, int layer = -1, float normalizedTime = kDefaultPlayTime);

  // Evaluates now by deltaTime seconds (0 included), whatever the enabled
  // state.
  void Update(float deltaTime);
  // Parameters back to their defaults and every layer to its default
  // state at the next evaluation (the behaviour instances stay).
  void Rebind();

  // The behaviour instances of this animator that are T, in layer, state
  // and list order.
  template <class T>
  std::vector<std::shared_ptr<T>> GetBehaviours() {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& b : AllBehaviours())
      if (auto t = std::dynamic_pointer_cast<T>(b)) out.push_back(std::move(t));
    return out;
  }
  std::vector<std::shared_ptr<StateMachineBehaviour>> AllBehaviours();

  // Every parameter write, trigger, play, state enter and exit, in order:
  // "SetBool Fun True", "SetTrigger Hello", "Enter Base Layer.Fun", ...
  const std::vector<std::string>& History() const { return _history; }
  void ClearHistory() { _history.clear(); }

  // The per-frame evaluation (called by the engine).
  void EngineStep(std::int64_t scaledNs, std::int64_t unscaledNs);

  Handle<AnimatorController> _controller;
  float _speed = 1.0f;
  AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
  bool _keepAnimatorControllerStateOnDisable = false;

 protected:
  using Behaviour::Update;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Runtime;
  struct LayerRuntime;
  struct StateRuntime;
  struct TransitionRuntime;
  struct ParameterValue;

  Runtime* Bound() const;
  void Bind();
  void ResetValues();
  void Evaluate(std::int64_t dtNs);
  void StepLayer(LayerRuntime& layer, std::int64_t dtNs);
  bool Advance(LayerRuntime& layer, StateRuntime& state, std::int64_t& stateNs, bool& fresh,
               std::int64_t dtNs, double& previous);
  bool Reached(const TransitionRuntime& transition, const StateRuntime& state, double previous,
               double current) const;
  bool ConditionsHold(const TransitionRuntime& transition) const;
  void ConsumeTriggers(const TransitionRuntime& transition);
  void Enter(LayerRuntime& layer, int state, std::int64_t stateNs);
  void Exit(LayerRuntime& layer, int state, std::int64_t stateNs);
  void CallBehaviours(LayerRuntime& layer, int state, std::int64_t stateNs, int which);
  AnimatorStateInfo Info(const LayerRuntime& layer, int state, std::int64_t stateNs) const;
  double Normalized(const StateRuntime& state, std::int64_t stateNs) const;
  float SpeedMultiplierOf(const StateRuntime& state) const;
  ParameterValue* FindParameter(const std::string& name, AnimatorControllerParameterType type,
                                bool warn);
  ParameterValue* FindParameter(std::int32_t id, AnimatorControllerParameterType type, bool warn);
  const ParameterValue* FindParameter(const std::string& name, AnimatorControllerParameterType type) const;
  const ParameterValue* FindParameter(std::int32_t id, AnimatorControllerParameterType type) const;
  void PlayResolved(int layer, int state, float normalizedTime);
  void Record(std::string line);
  static std::string NameOrHash(std::int32_t id, const ParameterValue* parameter);

  std::unique_ptr<Runtime> _runtime;
  // Runtimes replaced while a callback ran, freed at the next evaluation.
  std::vector<std::unique_ptr<Runtime>> _retired;
  int _evaluating = 0;
  std::vector<std::string> _history;
};

}  // namespace Eng
