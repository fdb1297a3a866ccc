/*
 * Runs layered state machines for animated scene objects: a controller asset is turned into
 * index-based run-time tables, and time is then moved through its states, firing timed events and
 * calling state behaviours. Bind builds the tables, and Bound rebuilds them when the controller
 * handle has changed. On each device update the shared AnimatorSystem hands elapsed nanoseconds to
 * EngineStep, which leads through Evaluate and StepLayer to Advance, the transition tests and the
 * behaviour calls. Parameter setters and Play leave values or a pending request for StepLayer to
 * read later. Callbacks may swap the controller in mid-step, so evaluation compares the runtime
 * pointer after them and stops if it changed.
 */
#include "platform/engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/device/device.h"
#include "platform/engine/device/duration.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/serialized_fields.h"
#include "platform/runtime/value_text.h"

namespace Eng {

// --- run-time data ----------------------------------------------------------------------

struct Animator::ParameterValue {
  std::string name;
  std::int32_t hash = 0;
  // Decides which of the value fields below is meaningful; lookups match on it as well as on the
  // name or hash.
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float floatValue = 0.0f;
  std::int32_t intValue = 0;
  bool boolValue = false;  // bools and triggers
  // The controller's own definition, from which ResetValues takes the defaults.
  std::shared_ptr<AnimatorControllerParameter> source;
};

// A transition with its names already resolved, so that stepping compares indices instead of
// strings.
struct Animator::TransitionRuntime {
  std::shared_ptr<AnimatorStateTransition> transition;
  // Index into the layer's states. Bind drops a transition whose destination is unknown, so a
  // stored one has a valid index.
  int destination = -1;
  bool anyState = false;
  // Each condition with the index of its parameter (-1: none of that name).
  std::vector<std::pair<std::shared_ptr<AnimatorCondition>, int>> conditions;
};

struct Animator::StateRuntime {
  std::shared_ptr<AnimatorState> state;
  std::int32_t shortHash = 0;
  std::int32_t fullHash = 0;
  std::int32_t tagHash = 0;
  // Kept at 1 or more by Bind, because Normalized divides by it.
  std::int64_t lengthNs = DeviceClock::kNanosPerSecond;
  float length = 1.0f;
  // Index of a float parameter that scales the speed, or -1 for a multiplier of 1.
  int speedParameter = -1;
  std::vector<std::shared_ptr<AnimationEvent>> events;  // by time, stable
  std::vector<TransitionRuntime> transitions;
  // Instances cloned for this animator, so their fields are not shared with other animators on the
  // same controller.
  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

// The first group of fields is set up by Bind, though weight can change later; the group from
// started onwards is the progress that StepLayer moves along.
struct Animator::LayerRuntime {
  int index = 0;
  std::string name;
  float weight = 1.0f;
  float defaultWeight = 1.0f;
  int defaultState = -1;
  std::vector<StateRuntime> states;
  std::vector<TransitionRuntime> anyState;

  // Set by the first step even if the layer has no default state, so the default entry is tried
  // once per reset.
  bool started = false;
  // Index of the playing state, or -1 for none. During a timed transition it stays on the state
  // being left until the transition ends.
  int current = -1;
  std::int64_t currentNs = 0;
  // True from entry until the first Advance, which then also fires events lying exactly at the
  // start time.
  bool currentFresh = false;
  // Destination of the running transition; -1 means that no transition is running.
  int next = -1;
  std::int64_t nextNs = 0;
  bool nextFresh = false;
  std::int64_t transitionElapsedNs = 0;
  std::int64_t transitionDurationNs = 0;
  bool transitionFromAnyState = false;
  // State index and normalized time of a Play request waiting for the next StepLayer. A later
  // request on the same layer replaces it.
  std::optional<std::pair<int, float>> pending;
};

// Everything built from one controller. The handle is kept so that Bound can tell when the
// animator has been given another one.
struct Animator::Runtime {
  Handle<AnimatorController> controller;
  std::vector<ParameterValue> parameters;
  std::vector<LayerRuntime> layers;
};

namespace {

enum BehaviourCall { kEnter = 0, kUpdate = 1, kExit = 2 };

// The device's animators in creation order, evaluated after the tweens.
struct AnimatorSystem {
  std::vector<Handle<Animator>> animators;
  bool hooked = false;
  std::int64_t lastScaledNs = 0;
  std::int64_t lastUnscaledNs = 0;

  static AnimatorSystem& Of(Device& device) {
    auto& system = device.Slot<AnimatorSystem>();
    // The hook captures a reference to the slot, so it is added once per device. The clock
    // readings start here, which keeps time from before the first animator out of the first step.
    if (!system.hooked) {
      system.hooked = true;
      system.lastScaledNs = device.Clock().ScaledNanos();
      system.lastUnscaledNs = device.Clock().UnscaledNanos();
      device.AddPhaseHook(FramePhase::Update, [&system](Device& d) { system.Step(d); },
                          Animator::kUpdateOrder);
    }
    return system;
  }

  void Step(Device& device) {
    // Elapsed time is measured once for the whole step, so the animators share the same deltas.
    // One that is disabled simply misses them and does not catch up later.
    const std::int64_t scaled = device.Clock().ScaledNanos() - lastScaledNs;
    const std::int64_t unscaled = device.Clock().UnscaledNanos() - lastUnscaledNs;
    lastScaledNs = device.Clock().ScaledNanos();
    lastUnscaledNs = device.Clock().UnscaledNanos();
    std::erase_if(animators, [](const Handle<Animator>& a) { return !a; });
    // Callbacks can create animators and so grow the list. Iterating over a copy keeps the loop
    // valid, and newcomers get their first step next time.
    const auto snapshot = animators;
    for (const auto& handle : snapshot) {
      // Fetched again for each entry, since an earlier animator's callbacks may have destroyed
      // this one.
      Animator* animator = handle.Get();
      if (!animator || !animator->IsActiveAndEnabled()) continue;
      Debug::Guard([&] { animator->EngineStep(scaled, unscaled); }, animator);
    }
  }
};

std::int64_t Scale(std::int64_t ns, double factor) {
  // The usual factor of 1 skips the trip through double and keeps the count exact. Otherwise the
  // result is rounded, halves away from zero: 5 ns at 0.5 gives 3.
  if (factor == 1.0) return ns;
  return std::llround(static_cast<double>(ns) * factor);
}

std::string BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

// --- state info ----------------------------------------------------------------------

bool AnimatorStateInfo::IsName(const std::string& name) const {
  if (!_valid) return false;
  // Matches either the bare state name or the "Layer.State" form, by hash.
  const std::int32_t hash = Animator::StringToHash(name);
  return hash == _shortNameHash || hash == _fullPathHash;
}

bool AnimatorStateInfo::IsTag(const std::string& tag) const {
  return _valid && Animator::StringToHash(tag) == _tagHash;
}

// --- the animator ----------------------------------------------------------------------

Animator::Animator() { SetReceivesFrameCalls(false); }
Animator::~Animator() = default;

// 32-bit FNV-1a over the bytes of the name. The unsigned char keeps bytes above 127 from being
// sign-extended, and unsigned arithmetic makes the overflow wrap. The result is signed only
// because ids are passed around as int32.
std::int32_t Animator::StringToHash(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  return static_cast<std::int32_t>(hash);
}

bool Animator::IsInState(const Animator* animator, const std::string& stateName, int layer) {
  if (!animator || !animator->IsAlive()) return false;
  return animator->GetCurrentAnimatorStateInfo(layer).IsName(stateName);
}

// Binds even when the same controller is set again, which restarts the layers and restores the
// parameter defaults.
void Animator::SetRuntimeAnimatorController(Handle<AnimatorController> controller) {
  _controller = std::move(controller);
  Bind();
}

void Animator::Awake() {
  // Registration order is evaluation order, so animators that awake first are stepped first.
  AnimatorSystem::Of(OwnerDevice()).animators.emplace_back(this);
  if (!Bound()) Bind();
}

void Animator::OnEnable() {
  if (!Bound()) Bind();
}

void Animator::OnDisable() {
  // The layers are cleared without exit callbacks. After being enabled again, the animator enters
  // its default states on the next step.
  if (!_keepAnimatorControllerStateOnDisable) ResetValues();
}

void Animator::OnDestroy() {}

// Access point for the run-time tables: returns null without a controller and binds on demand when
// the handle differs from the bound one. The const_cast lets const getters trigger that late
// binding.
Animator::Runtime* Animator::Bound() const {
  if (!_controller) return nullptr;
  if (_runtime && _runtime->controller == _controller) return _runtime.get();
  const_cast<Animator*>(this)->Bind();
  return _runtime.get();
}

void Animator::Bind() {
  // A callback may have led here while StepLayer or Advance still holds references into the old
  // tables. They are parked until Evaluate runs at depth zero.
  if (_runtime) _retired.push_back(std::move(_runtime));
  _runtime.reset();
  AnimatorController* controller = _controller.Get();
  if (!controller) return;
  auto rt = std::make_unique<Runtime>();
  rt->controller = _controller;
  const std::string label = "Animator controller '" + controller->Name() + "'";

  // Parameters come first, because speed multipliers and conditions are resolved to indices into
  // this list.
  for (const auto& p : controller->Parameters()) {
    if (!p) continue;
    ParameterValue value;
    value.name = p->name;
    value.hash = StringToHash(p->name);
    value.type = p->type;
    value.source = p;
    rt->parameters.push_back(std::move(value));
  }
  auto parameterIndex = [&rt](const std::string& name) {
    for (std::size_t i = 0; i < rt->parameters.size(); ++i)
      if (rt->parameters[i].name == name) return static_cast<int>(i);
    return -1;
  };

  int layerIndex = 0;
  for (const auto& layer : controller->Layers()) {
    if (!layer) continue;
    LayerRuntime lr;
    // Null layers are skipped without using up a number, so the index matches the position in
    // rt->layers.
    lr.index = layerIndex++;
    lr.name = layer->name;
    // The first layer has full weight whatever the asset says; SetLayerWeight keeps to the same
    // rule.
    lr.defaultWeight = lr.index == 0 ? 1.0f : layer->defaultWeight;
    for (const auto& state : layer->states) {
      if (!state) continue;
      StateRuntime sr;
      sr.state = state;
      sr.shortHash = StringToHash(state->name);
      sr.fullHash = StringToHash(layer->name + "." + state->name);
      sr.tagHash = StringToHash(state->tag);
      // Written as a negated comparison so that NaN is rejected along with zero and negative
      // lengths.
      if (!(state->length > 0.0f) || !std::isfinite(state->length)) {
        Debug::LogError(label + ": state '" + state->name + "' has no valid length; 1 s is used",
                        this);
      } else {
        sr.length = state->length;
        // A tiny positive length could round to 0 ns, and Normalized would then divide by zero.
        sr.lengthNs = std::max<std::int64_t>(1, DurationToNanos(state->length));
      }
      if (!state->speedParameter.empty()) {
        sr.speedParameter = parameterIndex(state->speedParameter);
        if (sr.speedParameter < 0 ||
            rt->parameters[sr.speedParameter].type != AnimatorControllerParameterType::Float) {
          Debug::LogError(label + ": state '" + state->name + "' has no float parameter '" +
                              state->speedParameter + "'",
                          this);
          // Falls back to a multiplier of 1, so the state still plays.
          sr.speedParameter = -1;
        }
      }
      for (const auto& e : state->events)
        if (e) sr.events.push_back(e);
      // The stable sort keeps events with equal times in their listed order, which is the order
      // Advance sends them in.
      std::stable_sort(sr.events.begin(), sr.events.end(),
                       [](const auto& a, const auto& b) { return a->time < b->time; });
      for (const auto& b : state->behaviours) {
        if (!b) continue;
        System::ObjectPtr source = System::ObjectPtr::From(b);
        // Cloning needs a type that can be instantiated. Without one the behaviour is reported and
        // left out, while the state itself stays usable.
        if (!source.type || !source.type->HasFactory()) {
          Debug::LogError(label + ": a behaviour of state '" + state->name + "' (" +
                              System::FullTypeNameOf(*b) + ") cannot be created",
                          this);
          continue;
        }
        detail::FieldCopier copier(nullptr);
        auto copy = std::any_cast<System::ObjectPtr>(
            copier.CloneValue(std::any(source), System::ValueKind::Object, source.type, nullptr));
        if (auto instance = copy.As<StateMachineBehaviour>()) sr.behaviours.push_back(std::move(instance));
      }
      lr.states.push_back(std::move(sr));
    }
    // With duplicate state names the first one wins, for destinations and for the default state
    // alike.
    auto stateIndex = [&lr](const std::string& name) {
      for (std::size_t i = 0; i < lr.states.size(); ++i)
        if (lr.states[i].state->name == name) return static_cast<int>(i);
      return -1;
    };
    // Resolves one transition against this layer's states, so it may run only after the loop above
    // has added them all. An unknown destination is reported and gives no transition.
    auto makeTransition = [&](const std::shared_ptr<AnimatorStateTransition>& t, bool any,
                              const std::string& from) -> std::optional<TransitionRuntime> {
      if (!t) return std::nullopt;
      TransitionRuntime tr;
      tr.transition = t;
      tr.anyState = any;
      tr.destination = stateIndex(t->destinationState);
      if (tr.destination < 0) {
        Debug::LogError(label + ": the transition from '" + from + "' goes to '" +
                            t->destinationState + "', which layer '" + layer->name +
                            "' does not have",
                        this);
        return std::nullopt;
      }
      for (const auto& c : t->conditions) {
        if (!c) continue;
        const int p = parameterIndex(c->parameter);
        // The condition is kept with index -1, which ConditionsHold treats as failed. Dropping it
        // would loosen the transition and could let it fire unconditionally.
        if (p < 0)
          Debug::LogError(label + ": a transition from '" + from + "' tests '" + c->parameter +
                              "', which is not a parameter",
                          this);
        tr.conditions.emplace_back(c, p);
      }
      return tr;
    };
    for (const auto& t : layer->anyStateTransitions)
      if (auto tr = makeTransition(t, true, "Any State")) lr.anyState.push_back(std::move(*tr));
    for (std::size_t i = 0; i < lr.states.size(); ++i)
      for (const auto& t : lr.states[i].state->transitions)
        if (auto tr = makeTransition(t, false, lr.states[i].state->name))
          lr.states[i].transitions.push_back(std::move(*tr));
    // An unnamed default means the first state. A name that is not found gives -1, and the layer
    // then stays empty until Play picks a state.
    lr.defaultState = layer->defaultState.empty() ? (lr.states.empty() ? -1 : 0)
                                                  : stateIndex(layer->defaultState);
    if (!layer->defaultState.empty() && lr.defaultState < 0)
      Debug::LogError(label + ": layer '" + layer->name + "' has no default state '" +
                          layer->defaultState + "'",
                      this);
    rt->layers.push_back(std::move(lr));
  }
  // Installed only once complete; ResetValues then fills in the parameter values and layer weights
  // through _runtime.
  _runtime = std::move(rt);
  ResetValues();
}

// Restores defaults in the existing tables without calling behaviours. The fresh flags and
// transition timings can keep old values, because StepLayer sets them again before it reads them.
void Animator::ResetValues() {
  if (!_runtime) return;
  for (auto& p : _runtime->parameters) {
    p.floatValue = p.source->defaultFloat;
    p.intValue = p.source->defaultInt;
    // Triggers start unset whatever the asset's defaultBool says.
    p.boolValue = p.type == AnimatorControllerParameterType::Bool && p.source->defaultBool;
  }
  for (auto& layer : _runtime->layers) {
    layer.weight = layer.defaultWeight;
    layer.started = false;
    layer.current = -1;
    layer.currentNs = 0;
    layer.next = -1;
    layer.nextNs = 0;
    // A Play request that has not been taken up yet is lost here.
    layer.pending.reset();
  }
}

// Bound may already have rebuilt and reset the tables; resetting twice does no harm.
void Animator::Rebind() {
  if (Bound()) ResetValues();
}

// --- parameters ------------------------------------------------------------------------

void Animator::Record(std::string line) { _history.push_back(std::move(line)); }

std::string Animator::NameOrHash(std::int32_t id, const ParameterValue* parameter) {
  // For an id without a parameter, such as 42, the history shows "Hash 42".
  return parameter ? parameter->name : "Hash " + std::to_string(id);
}

// Name and type must both match, so SetFloat on an integer parameter warns that it does not exist.
// The returned pointer goes into the current tables and should not be kept across a rebind.
Animator::ParameterValue* Animator::FindParameter(const std::string& name,
                                                  AnimatorControllerParameterType type, bool warn) {
  Runtime* rt = Bound();
  if (!rt) return nullptr;
  for (auto& p : rt->parameters)
    if (p.name == name && p.type == type) return &p;
  if (warn) Debug::LogWarning("Parameter '" + name + "' does not exist.", this);
  return nullptr;
}

Animator::ParameterValue* Animator::FindParameter(std::int32_t id,
                                                  AnimatorControllerParameterType type, bool warn) {
  Runtime* rt = Bound();
  if (!rt) return nullptr;
  for (auto& p : rt->parameters)
    if (p.hash == id && p.type == type) return &p;
  if (warn) Debug::LogWarning("Parameter 'Hash " + std::to_string(id) + "' does not exist.", this);
  return nullptr;
}

const Animator::ParameterValue* Animator::FindParameter(const std::string& name,
                                                        AnimatorControllerParameterType type) const {
  // Shares the search of the setters but passes false for warn, so reads of a missing parameter
  // are silent.
  return const_cast<Animator*>(this)->FindParameter(name, type, false);
}

const Animator::ParameterValue* Animator::FindParameter(std::int32_t id,
                                                        AnimatorControllerParameterType type) const {
  return const_cast<Animator*>(this)->FindParameter(id, type, false);
}

// Logged before the lookup, so the call appears in the history even if the parameter does not
// exist. The other setters by name do the same.
void Animator::SetFloat(const std::string& name, float value) {
  Record("SetFloat " + name + " " + System::ValueText(value));
  if (auto* p = FindParameter(name, AnimatorControllerParameterType::Float, true)) p->floatValue = value;
}
void Animator::SetFloat(std::int32_t id, float value) {
  // The id overloads look up first, because the history line shows the parameter's name when it is
  // known.
  auto* p = FindParameter(id, AnimatorControllerParameterType::Float, true);
  Record("SetFloat " + NameOrHash(id, p) + " " + System::ValueText(value));
  if (p) p->floatValue = value;
}
float Animator::GetFloat(const std::string& name) const {
  auto* p = FindParameter(name, AnimatorControllerParameterType::Float);
  // A missing parameter reads as 0, which a caller cannot tell from a real 0.
  return p ? p->floatValue : 0.0f;
}
float Animator::GetFloat(std::int32_t id) const {
  auto* p = FindParameter(id, AnimatorControllerParameterType::Float);
  return p ? p->floatValue : 0.0f;
}

void Animator::SetInteger(const std::string& name, std::int32_t value) {
  Record("SetInteger " + name + " " + std::to_string(value));
  if (auto* p = FindParameter(name, AnimatorControllerParameterType::Int, true)) p->intValue = value;
}
void Animator::SetInteger(std::int32_t id, std::int32_t value) {
  auto* p = FindParameter(id, AnimatorControllerParameterType::Int, true);
  Record("SetInteger " + NameOrHash(id, p) + " " + std::to_string(value));
  if (p) p->intValue = value;
}
std::int32_t Animator::GetInteger(const std::string& name) const {
  auto* p = FindParameter(name, AnimatorControllerParameterType::Int);
  return p ? p->intValue : 0;
}
std::int32_t Animator::GetInteger(std::int32_t id) const {
  auto* p = FindParameter(id, AnimatorControllerParameterType::Int);
  return p ? p->intValue : 0;
}

void Animator::SetBool(const std::string& name, bool value) {
  Record("SetBool " + name + " " + BoolText(value));
  if (auto* p = FindParameter(name, AnimatorControllerParameterType::Bool, true)) p->boolValue = value;
}
void Animator::SetBool(std::int32_t id, bool value) {
  auto* p = FindParameter(id, AnimatorControllerParameterType::Bool, true);
  Record("SetBool " + NameOrHash(id, p) + " " + BoolText(value));
  if (p) p->boolValue = value;
}
bool Animator::GetBool(const std::string& name) const {
  // Asks for the Bool type, so a trigger cannot be read this way even though it uses the same
  // field.
  auto* p = FindParameter(name, AnimatorControllerParameterType::Bool);
  return p && p->boolValue;
}
bool Animator::GetBool(std::int32_t id) const {
  auto* p = FindParameter(id, AnimatorControllerParameterType::Bool);
  return p && p->boolValue;
}

void Animator::SetTrigger(const std::string& name) {
  Record("SetTrigger " + name);
  // Stays set across steps until a fired transition that tests it consumes it, or until
  // ResetTrigger or a reset clears it.
  if (auto* p = FindParameter(name, AnimatorControllerParameterType::Trigger, true)) p->boolValue = true;
}
void Animator::SetTrigger(std::int32_t id) {
  auto* p = FindParameter(id, AnimatorControllerParameterType::Trigger, true);
  Record("SetTrigger " + NameOrHash(id, p));
  if (p) p->boolValue = true;
}
void Animator::ResetTrigger(const std::string& name) {
  Record("ResetTrigger " + name);
  if (auto* p = FindParameter(name, AnimatorControllerParameterType::Trigger, true)) p->boolValue = false;
}
void Animator::ResetTrigger(std::int32_t id) {
  auto* p = FindParameter(id, AnimatorControllerParameterType::Trigger, true);
  Record("ResetTrigger " + NameOrHash(id, p));
  if (p) p->boolValue = false;
}

// Returns the controller's definitions, which carry the defaults and not this animator's current
// values.
std::vector<std::shared_ptr<AnimatorControllerParameter>> Animator::Parameters() const {
  std::vector<std::shared_ptr<AnimatorControllerParameter>> out;
  if (Runtime* rt = Bound())
    for (const auto& p : rt->parameters) out.push_back(p.source);
  return out;
}

int Animator::ParameterCount() const {
  Runtime* rt = Bound();
  return rt ? static_cast<int>(rt->parameters.size()) : 0;
}

// --- layers and states ------------------------------------------------------------------

int Animator::LayerCount() const {
  Runtime* rt = Bound();
  return rt ? static_cast<int>(rt->layers.size()) : 0;
}

std::string Animator::GetLayerName(int layerIndex) const {
  Runtime* rt = Bound();
  if (!rt || layerIndex < 0 || layerIndex >= static_cast<int>(rt->layers.size())) return {};
  return rt->layers[layerIndex].name;
}

int Animator::GetLayerIndex(const std::string& layerName) const {
  Runtime* rt = Bound();
  if (!rt) return -1;
  for (const auto& l : rt->layers)
    if (l.name == layerName) return l.index;
  return -1;
}

float Animator::GetLayerWeight(int layerIndex) const {
  Runtime* rt = Bound();
  if (!rt || layerIndex < 0 || layerIndex >= static_cast<int>(rt->layers.size())) return 0.0f;
  return rt->layers[layerIndex].weight;
}

// Ignores layer 0 and indices out of range without a warning. StepLayer does not look at the
// weight, so a layer at 0 still changes states and calls its behaviours.
void Animator::SetLayerWeight(int layerIndex, float weight) {
  Runtime* rt = Bound();
  if (!rt || layerIndex < 0 || layerIndex >= static_cast<int>(rt->layers.size())) return;
  if (layerIndex > 0) rt->layers[layerIndex].weight = weight;
}

// Time in units of the state's length, not wrapped or clamped: 5 s in a 2 s state gives 2.5, that
// is two full passes and half of a third.
double Animator::Normalized(const StateRuntime& state, std::int64_t stateNs) const {
  return static_cast<double>(stateNs) / static_cast<double>(state.lengthNs);
}

float Animator::SpeedMultiplierOf(const StateRuntime& state) const {
  if (state.speedParameter < 0 || !_runtime) return 1.0f;
  return _runtime->parameters[state.speedParameter].floatValue;
}

// Builds a copy that later steps do not change. An index of -1, as held by an empty layer or one
// without a transition, gives info marked invalid.
AnimatorStateInfo Animator::Info(const LayerRuntime& layer, int state, std::int64_t stateNs) const {
  AnimatorStateInfo info;
  if (state < 0 || state >= static_cast<int>(layer.states.size())) return info;
  const StateRuntime& s = layer.states[state];
  info._valid = true;
  info._shortNameHash = s.shortHash;
  info._fullPathHash = s.fullHash;
  info._tagHash = s.tagHash;
  info._normalizedTime = static_cast<float>(Normalized(s, stateNs));
  info._length = s.length;
  info._loop = s.state->loop;
  info._speed = s.state->speed;
  info._speedMultiplier = SpeedMultiplierOf(s);
  info._name = s.state->name;
  info._tag = s.state->tag;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  Runtime* rt = Bound();
  if (!rt || layerIndex < 0 || layerIndex >= static_cast<int>(rt->layers.size())) return {};
  const LayerRuntime& layer = rt->layers[layerIndex];
  return Info(layer, layer.current, layer.currentNs);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
  Runtime* rt = Bound();
  if (!rt || layerIndex < 0 || layerIndex >= static_cast<int>(rt->layers.size())) return {};
  const LayerRuntime& layer = rt->layers[layerIndex];
  return Info(layer, layer.next, layer.nextNs);
}

bool Animator::IsInTransition(int layerIndex) const {
  Runtime* rt = Bound();
  if (!rt || layerIndex < 0 || layerIndex >= static_cast<int>(rt->layers.size())) return false;
  return rt->layers[layerIndex].next >= 0;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layerIndex) const {
  AnimatorTransitionInfo info;
  Runtime* rt = Bound();
  if (!rt || layerIndex < 0 || layerIndex >= static_cast<int>(rt->layers.size())) return info;
  const LayerRuntime& layer = rt->layers[layerIndex];
  // The names below index both states, so this returns the default info unless a transition is
  // running.
  if (layer.next < 0 || layer.current < 0) return info;
  const std::string from = layer.name + "." + layer.states[layer.current].state->name;
  const std::string to = layer.name + "." + layer.states[layer.next].state->name;
  // The hashed text has the form "Layer.From -> Layer.To".
  info._fullPathHash = StringToHash(from + " -> " + to);
  info._duration = DeviceClock::ToSeconds(layer.transitionDurationNs);
  info._normalizedTime = layer.transitionDurationNs > 0
                             ? static_cast<float>(static_cast<double>(layer.transitionElapsedNs) /
                                                  static_cast<double>(layer.transitionDurationNs))
                             : 0.0f;
  info._anyState = layer.transitionFromAnyState;
  return info;
}

bool Animator::HasState(int layerIndex, std::int32_t stateId) const {
  Runtime* rt = Bound();
  if (!rt || layerIndex < 0 || layerIndex >= static_cast<int>(rt->layers.size())) return false;
  for (const auto& s : rt->layers[layerIndex].states)
    if (s.shortHash == stateId || s.fullHash == stateId) return true;
  return false;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  Play(StringToHash(stateName), layer, normalizedTime);
}

// Finds the state and queues it; the switch itself happens in the layer's next StepLayer. Layer -1
// searches the layers in order and takes the first match. Failed calls are still recorded, by
// hash, and warn.
void Animator::Play(std::int32_t stateNameHash, int layer, float normalizedTime) {
  Runtime* rt = Bound();
  if (!rt) {
    Record("Play Hash " + std::to_string(stateNameHash));
    Debug::LogWarning("Animator is not playing an AnimatorController", this);
    return;
  }
  if (layer >= static_cast<int>(rt->layers.size()) || layer < -1) {
    Record("Play Hash " + std::to_string(stateNameHash));
    Debug::LogWarning("Invalid Layer Index '" + std::to_string(layer) + "'", this);
    return;
  }
  const int first = layer < 0 ? 0 : layer;
  const int last = layer < 0 ? static_cast<int>(rt->layers.size()) - 1 : layer;
  for (int l = first; l <= last; ++l) {
    const auto& states = rt->layers[l].states;
    for (std::size_t s = 0; s < states.size(); ++s)
      if (states[s].shortHash == stateNameHash || states[s].fullHash == stateNameHash) {
        PlayResolved(l, static_cast<int>(s), normalizedTime);
        return;
      }
  }
  Record("Play Hash " + std::to_string(stateNameHash));
  Debug::LogWarning("Animator.GotoState: State could not be found", this);
}

void Animator::PlayResolved(int layer, int state, float normalizedTime) {
  LayerRuntime& l = _runtime->layers[layer];
  // An infinite time stands for "none given" and is left out of the history line.
  Record("Play " + l.name + "." + l.states[state].state->name +
         (std::isinf(normalizedTime) ? std::string() : " " + System::ValueText(normalizedTime)));
  l.pending = std::make_pair(state, normalizedTime);
}

// Returns the live instances themselves, by layer and then by state. After a rebind they belong to
// the old tables.
std::vector<std::shared_ptr<StateMachineBehaviour>> Animator::AllBehaviours() {
  std::vector<std::shared_ptr<StateMachineBehaviour>> out;
  if (Runtime* rt = Bound())
    for (const auto& layer : rt->layers)
      for (const auto& state : layer.states)
        out.insert(out.end(), state.behaviours.begin(), state.behaviours.end());
  return out;
}

// --- evaluation -----------------------------------------------------------------------

void Animator::EngineStep(std::int64_t scaledNs, std::int64_t unscaledNs) {
  // The animator's own speed is applied here, so it scales state time and transition time alike.
  Evaluate(Scale(_updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledNs : scaledNs, _speed));
}

// Steps by hand with the given time, regardless of update mode and of whether the animator is
// active.
void Animator::Update(float deltaTime) {
  Evaluate(Scale(DurationToNanos(deltaTime), _speed));
}

void Animator::Evaluate(std::int64_t dtNs) {
  Runtime* rt = Bound();
  if (!rt) return;
  // Depth zero means no outer Evaluate is on the stack that could still use the retired tables. A
  // callback that calls Update comes in at a higher depth and leaves them alone.
  if (_evaluating == 0) _retired.clear();
  ++_evaluating;
  // A destructor lowers the depth, so early returns and exceptions are covered too.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{_evaluating};
  for (std::size_t i = 0; i < rt->layers.size(); ++i) {
    StepLayer(rt->layers[i], dtNs);
    // The remaining layers belong to the old tables, and the new ones start with the next
    // evaluation.
    if (_runtime.get() != rt) return;  // rebound by a callback
  }
}

// Moves one state's time and sends the events it passes. Hands the normalized time from before the
// move back in previous for the exit-time test, and returns false if an event handler rebound the
// animator, in which case the caller must stop.
bool Animator::Advance(LayerRuntime& layer, StateRuntime& state, std::int64_t& stateNs, bool& fresh,
                       std::int64_t dtNs, double& previous) {
  Runtime* rt = _runtime.get();
  const double factor = static_cast<double>(state.state->speed) * SpeedMultiplierOf(state);
  previous = Normalized(state, stateNs);
  // With a negative speed the time runs backwards but stops at the start of the state.
  stateNs = std::max<std::int64_t>(0, stateNs + Scale(dtNs, factor));
  const double now = Normalized(state, stateNs);
  // Later steps leave out their start point, because the step before already fired events lying
  // exactly there.
  const bool inclusive = fresh;
  fresh = false;
  // Playing backwards sends no events.
  if (state.events.empty() || now < previous) return true;
  // Events passed in this step, loop by loop.
  const long long firstLoop = state.state->loop ? static_cast<long long>(std::floor(previous)) : 0;
  const long long lastLoop = state.state->loop ? static_cast<long long>(std::floor(now)) : 0;
  // The copy holds its own references, so each event stays alive while its handler runs.
  auto events = state.events;
  SceneObject* owner = Owner();
  (void)layer;
  // Looping example: going from 0.9 to 1.2 with an event at 0.1, pass 0 gives 0.1, which is
  // behind, and pass 1 gives 1.1, which fires. A state that does not loop has just pass 0, so its
  // events are not repeated beyond 1.
  for (long long k = firstLoop; k <= lastLoop; ++k) {
    for (const auto& e : events) {
      // Event times are fractions of the state's length, like the normalized times they are
      // compared with.
      const double t = static_cast<double>(k) + e->time;
      const bool after = inclusive ? t >= previous : t > previous;
      if (!after || t > now) continue;
      std::vector<std::any> args;
      switch (e->parameterType) {
        case AnimationEventParameterType::Int: args.emplace_back(e->intParameter); break;
        case AnimationEventParameterType::Float: args.emplace_back(e->floatParameter); break;
        case AnimationEventParameterType::String: args.emplace_back(e->stringParameter); break;
        case AnimationEventParameterType::None: break;
      }
      owner->SendMessage(e->functionName, args);
      if (_runtime.get() != rt) return false;
    }
  }
  return true;
}

// Tests only the exit time; a transition without one counts as reached at any moment. The times
// are normalized, from before and after this step's Advance.
bool Animator::Reached(const TransitionRuntime& transition, const StateRuntime& state, double previous,
                       double current) const {
  const AnimatorStateTransition& t = *transition.transition;
  if (!t.hasExitTime) return true;
  const double exit = t.exitTime;
  // An exit time below 1 in a looping state comes round again on each pass.
  if (state.state->loop && exit < 1.0) {
    if (current - std::floor(current) >= exit) return true;
    // Catches a step that jumps over the exit point into the next pass. With exit 0.75, going from
    // 1.5 to 2.25, the fraction 0.25 is too small, but floor(1.5) = 1 exceeds floor(0.75) = 0.
    return std::floor(current - exit) > std::floor(previous - exit);
  }
  // Otherwise the exit time counts from entry: 2.5 in a looping state means after two and a half
  // passes.
  return current >= exit;
}

// Every condition must hold, and an empty list passes. A mode that does not suit the parameter's
// type fails, even for IfNot.
bool Animator::ConditionsHold(const TransitionRuntime& transition) const {
  for (const auto& [condition, index] : transition.conditions) {
    if (index < 0) return false;
    const ParameterValue& p = _runtime->parameters[index];
    const bool isFloat = p.type == AnimatorControllerParameterType::Float;
    const bool isInt = p.type == AnimatorControllerParameterType::Int;
    // Bools and triggers.
    const bool isFlag = !isFloat && !isInt;
    const float number = isFloat ? p.floatValue : static_cast<float>(p.intValue);
    switch (condition->mode) {
      case AnimatorConditionMode::If:
        if (!isFlag || !p.boolValue) return false;
        break;
      case AnimatorConditionMode::IfNot:
        if (!isFlag || p.boolValue) return false;
        break;
      case AnimatorConditionMode::Greater:
        if (isFlag || !(number > condition->threshold)) return false;
        break;
      case AnimatorConditionMode::Less:
        if (isFlag || !(number < condition->threshold)) return false;
        break;
      case AnimatorConditionMode::Equals:
        // The threshold is a float and is rounded to the nearest integer first, so 2.6 compares as
        // 3. Float parameters do not support equality.
        if (!isInt || p.intValue != static_cast<std::int32_t>(std::lround(condition->threshold)))
          return false;
        break;
      case AnimatorConditionMode::NotEqual:
        if (!isInt || p.intValue == static_cast<std::int32_t>(std::lround(condition->threshold)))
          return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

// Clears just the triggers that this transition tests. Parameters are shared between layers, so a
// later layer in the same evaluation no longer sees them set.
void Animator::ConsumeTriggers(const TransitionRuntime& transition) {
  for (const auto& [condition, index] : transition.conditions) {
    if (index < 0) continue;
    ParameterValue& p = _runtime->parameters[index];
    if (p.type == AnimatorControllerParameterType::Trigger) p.boolValue = false;
  }
}

void Animator::CallBehaviours(LayerRuntime& layer, int state, std::int64_t stateNs, int which) {
  Runtime* rt = _runtime.get();
  // Copied, so the list being walked and its instances outlive whatever a callback does to the
  // tables.
  const auto behaviours = layer.states[state].behaviours;
  if (behaviours.empty()) return;
  // Taken once, so each behaviour gets the same picture even if an earlier one changes the layer.
  const AnimatorStateInfo info = Info(layer, state, stateNs);
  const int index = layer.index;
  for (const auto& b : behaviours) {
    Debug::Guard(
        [&] {
          switch (which) {
            case kEnter: b->OnStateEnter(*this, info, index); break;
            case kUpdate: b->OnStateUpdate(*this, info, index); break;
            default: b->OnStateExit(*this, info, index); break;
          }
        },
        this);
    // The remaining behaviours belong to tables that are no longer in use.
    if (_runtime.get() != rt) return;
  }
}

void Animator::Enter(LayerRuntime& layer, int state, std::int64_t stateNs) {
  // Recorded before the callbacks, so whatever they record themselves comes after this line.
  Record("Enter " + layer.name + "." + layer.states[state].state->name);
  CallBehaviours(layer, state, stateNs, kEnter);
}

void Animator::Exit(LayerRuntime& layer, int state, std::int64_t stateNs) {
  Record("Exit " + layer.name + "." + layer.states[state].state->name);
  CallBehaviours(layer, state, stateNs, kExit);
}

// Does one thing per call: takes up a Play request, enters the default state, continues a
// transition, starts one, or just updates the state. A step that enters through Play or the
// default state spends no time, so that state first advances in the next step.
void Animator::StepLayer(LayerRuntime& layer, std::int64_t dtNs) {
  Runtime* rt = _runtime.get();
  auto rebound = [this, rt] { return _runtime.get() != rt; };

  if (layer.pending) {
    const auto [state, time] = *layer.pending;
    layer.pending.reset();
    // A request with a time of negative infinity for the state already playing is ignored, so
    // repeating it each frame does not restart the state. During a transition it does take effect.
    const bool keep = std::isinf(time) && time < 0 && layer.started && layer.current == state &&
                      layer.next < 0;
    if (!keep) {
      if (layer.started && layer.current >= 0) {
        const int old = layer.current;
        const int oldNext = layer.next;
        const std::int64_t oldNs = layer.currentNs, oldNextNs = layer.nextNs;
        // Cleared before the exit callbacks, so a query from inside them finds neither a current
        // nor a next state.
        layer.current = -1;
        layer.next = -1;
        Exit(layer, old, oldNs);
        if (rebound()) return;
        // A transition that is cut short has entered both states, so both must be exited.
        if (oldNext >= 0) {
          Exit(layer, oldNext, oldNextNs);
          if (rebound()) return;
        }
      }
      const StateRuntime& s = layer.states[state];
      layer.started = true;
      layer.current = state;
      // Infinite, NaN, zero and negative times start at the beginning. Otherwise the time is a
      // fraction of the length: 0.25 of a 2 s state is 500,000,000 ns.
      layer.currentNs =
          std::isinf(time) || !(time > 0.0f)
              ? 0
              : std::llround(static_cast<double>(time) * static_cast<double>(s.lengthNs));
      layer.currentFresh = true;
      layer.next = -1;
      Enter(layer, state, layer.currentNs);
      return;
    }
  }

  if (!layer.started) {
    layer.started = true;
    if (layer.defaultState < 0) return;
    layer.current = layer.defaultState;
    layer.currentNs = 0;
    layer.currentFresh = true;
    Enter(layer, layer.current, 0);
    return;
  }
  // Nothing to play: no default state was found and no Play has succeeded.
  if (layer.current < 0) return;

  double previous = 0.0;
  if (!Advance(layer, layer.states[layer.current], layer.currentNs, layer.currentFresh, dtNs, previous))
    return;
  const double now = Normalized(layer.states[layer.current], layer.currentNs);

  // While a transition runs, both states advance and no other transition is looked for; among
  // requests, only Play cuts it short.
  if (layer.next >= 0) {
    double nextPrevious = 0.0;
    if (!Advance(layer, layer.states[layer.next], layer.nextNs, layer.nextFresh, dtNs, nextPrevious))
      return;
    // Runs on the animator's time, without the states' own speeds, and negative steps do not undo
    // it. A 250 ms transition in 100 ms steps ends on the third, at 300 ms.
    layer.transitionElapsedNs += std::max<std::int64_t>(0, dtNs);
    if (layer.transitionElapsedNs >= layer.transitionDurationNs) {
      const int old = layer.current;
      const std::int64_t oldNs = layer.currentNs;
      // The destination takes over with its time and fresh flag before the old state's exit call,
      // so that callback already sees it as current. Its enter call was made when the transition
      // began.
      layer.current = layer.next;
      layer.currentNs = layer.nextNs;
      layer.currentFresh = layer.nextFresh;
      layer.next = -1;
      Exit(layer, old, oldNs);
      if (rebound()) return;
      CallBehaviours(layer, layer.current, layer.currentNs, kUpdate);
      return;
    }
    CallBehaviours(layer, layer.current, layer.currentNs, kUpdate);
    // A callback can also call Rebind, which keeps the tables but clears next; there is then no
    // second state to update.
    if (rebound() || layer.next < 0) return;
    CallBehaviours(layer, layer.next, layer.nextNs, kUpdate);
    return;
  }

  // Transitions: any-state first, then the state's own.
  const TransitionRuntime* fired = nullptr;
  StateRuntime& current = layer.states[layer.current];
  for (const auto& t : layer.anyState) {
    // Without this check a condition that stays true would keep restarting the state it leads to.
    if (t.destination == layer.current && !t.transition->canTransitionToSelf) continue;
    // With neither exit time nor conditions the transition would fire at once on every step, so it
    // is ignored. The state's own transitions follow the same rule.
    if (!t.transition->hasExitTime && t.conditions.empty()) continue;
    if (Reached(t, current, previous, now) && ConditionsHold(t)) {
      fired = &t;
      break;
    }
  }
  if (!fired)
    for (const auto& t : current.transitions) {
      if (!t.transition->hasExitTime && t.conditions.empty()) continue;
      if (Reached(t, current, previous, now) && ConditionsHold(t)) {
        fired = &t;
        break;
      }
    }
  if (fired) {
    // Done before any callback, so a trigger set again in an exit or enter handler survives for a
    // later step.
    ConsumeTriggers(*fired);
    const int destination = fired->destination;
    const StateRuntime& d = layer.states[destination];
    // The offset is a fraction of the destination's length: 0.5 into a 2 s state starts at 1 s.
    // Zero and negative offsets start at the beginning.
    const std::int64_t offsetNs =
        fired->transition->offset > 0.0f
            ? std::llround(static_cast<double>(fired->transition->offset) * static_cast<double>(d.lengthNs))
            : 0;
    // Unlike the offset, the duration is in seconds: 0.25 gives 250,000,000 ns.
    const std::int64_t durationNs = DurationToNanos(fired->transition->duration);
    // An instant change exits the old state before entering the new one and makes no update call
    // in this step.
    if (durationNs <= 0) {
      const int old = layer.current;
      const std::int64_t oldNs = layer.currentNs;
      layer.current = destination;
      layer.currentNs = offsetNs;
      layer.currentFresh = true;
      Exit(layer, old, oldNs);
      if (rebound()) return;
      Enter(layer, destination, offsetNs);
      return;
    }
    // A timed transition enters the destination now and exits the old state only when it ends. The
    // fields are filled before Enter, so its callbacks can already query the transition.
    layer.next = destination;
    layer.nextNs = offsetNs;
    layer.nextFresh = true;
    layer.transitionElapsedNs = 0;
    layer.transitionDurationNs = durationNs;
    layer.transitionFromAnyState = fired->anyState;
    Enter(layer, destination, offsetNs);
    if (rebound()) return;
    // The state being left still gets its update; the destination gets its first one in the next
    // step.
    CallBehaviours(layer, layer.current, layer.currentNs, kUpdate);
    return;
  }
  CallBehaviours(layer, layer.current, layer.currentNs, kUpdate);
}

}  // namespace Eng
