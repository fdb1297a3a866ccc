#pragma once
// The find-the-way activity's objects and characters.
//
//   object      a target when its Count is TargetNumber (several may be);
//               SetCompleted: the characters play its trigger, its own
//               animator too; the first time only, it is marked completed,
//               its road fades out in 0.3 s and Completed is raised.
//               SetWrong: the two triggers only
//   characters  embedded (the template's own animator): Play sets the
//               trigger; the animator's state reactors tagged "End" end the
//               reaction. Standard (the heroes): Play is the heroes' wrong
//               answer for "Wrong", else their right answer, and ends 2.5 s
//               later. PlayWrong with an object plays that object's wrong
//               reaction; without one the embedded kind sets "Wrong", and
//               the standard kind ends 1 s later in both cases (so with an
//               object its reaction ends twice)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/math/find_the_way/velmora_find_the_way_activity.h"

namespace Halcyra::Velmora::Math::Activities::FindWayToObjects {

class VelmoraFindWayToObjectsItemController;

// What reacts when a path is judged.
class IVelmoraFindWayCharactersController : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(IVelmoraFindWayCharactersController,
               "Halcyra.Velmora.Math.Activities.FindWayToObjects.IVelmoraFindWayCharactersController",
               Quarn::Disposable::DisposableBase)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  using PlayedEvent = System::Event<>;

  // Raised when a reaction has ended.
  PlayedEvent& AnimationPlayed() { return _animationPlayed; }
  // A wrong path, ending on an object or on none.
  virtual void PlayWrong(VelmoraFindWayToObjectsItemController* item) = 0;
  virtual void Play(const std::string& triggerName) = 0;
  // The last reaction started ("Play <trigger>", "PlayWrong <trigger>" or
  // "PlayWrong"; empty before any).
  const std::string& LastReaction() const { return _lastReaction; }

 protected:
  IVelmoraFindWayCharactersController() = default;
  void NoteReaction(std::string reaction) { _lastReaction = std::move(reaction); }

 private:
  PlayedEvent _animationPlayed;
  std::string _lastReaction;
};

class VelmoraFindWayToObjectsItemController final : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraFindWayToObjectsItemController,
               "Halcyra.Velmora.Math.Activities.FindWayToObjects.VelmoraFindWayToObjectsItemController",
               Quarn::Disposable::DisposableBase)

 public:
  using CompletedEvent = System::Event<VelmoraFindWayToObjectsItemController&>;
  // Points of the hint along a road: parameters i / 30 for i = 0 to 30.
  static constexpr int PathSteps = 30;
  static constexpr float RoadFade = 0.3f;

  VelmoraFindWayToObjectsItemController(Eng::Handle<VelmoraFindWayToObjectsItemHierarchy> hierarchy,
                                        std::int32_t targetNumber);

  const Eng::Handle<VelmoraFindWayToObjectsItemHierarchy>& Hierarchy() const { return _hierarchy; }
  bool IsTarget() const { return _isTarget; }
  bool IsCompleted() const { return _isCompleted; }
  CompletedEvent& Completed() { return _completed; }
  Eng::Vector3 Position() const;
  bool HasPath() const { return static_cast<bool>(_hierarchy->PathCurve); }
  // Whether the object's hit area holds (x, y) of the point.
  bool HasPoint(Eng::Vector3 position) const;
  const Eng::Handle<Eng::BezierCurve>& PathCurve() const { return _hierarchy->PathCurve; }
  // 31 points along the road (none without one).
  std::vector<Eng::Vector3> GetPath() const;

  void SetCompleted(IVelmoraFindWayCharactersController& characters);
  void SetWrong(IVelmoraFindWayCharactersController& characters);

 private:
  Eng::Handle<VelmoraFindWayToObjectsItemHierarchy> _hierarchy;
  bool _isTarget;
  bool _isCompleted = false;
  CompletedEvent _completed;
};

// The template's own characters animator.
class VelmoraFindWayEmbeddedCharactersController final : public IVelmoraFindWayCharactersController {
  SYSTEM_CLASS(VelmoraFindWayEmbeddedCharactersController,
               "Halcyra.Velmora.Math.Activities.FindWayToObjects.VelmoraFindWayEmbeddedCharactersController",
               IVelmoraFindWayCharactersController)

 public:
  static constexpr const char* EndTag = "End";
  // "Wrong", hashed once.
  static std::int32_t Wrong();

  explicit VelmoraFindWayEmbeddedCharactersController(Eng::Handle<Eng::Animator> characters);

  void PlayWrong(VelmoraFindWayToObjectsItemController* item) override;
  void Play(const std::string& triggerName) override;

 private:
  Eng::Handle<Eng::Animator> _characters;
};

// The heroes of the environment, through two actions of the controller.
class VelmoraFindWayStandardCharactersController final : public IVelmoraFindWayCharactersController {
  SYSTEM_CLASS(VelmoraFindWayStandardCharactersController,
               "Halcyra.Velmora.Math.Activities.FindWayToObjects.VelmoraFindWayStandardCharactersController",
               IVelmoraFindWayCharactersController)

 public:
  static constexpr float RightDuration = 2.5f;
  static constexpr float WrongDuration = 1.0f;

  VelmoraFindWayStandardCharactersController(std::function<void()> playWrong, std::function<void()> playRight);

  void PlayWrong(VelmoraFindWayToObjectsItemController* item) override;
  void Play(const std::string& triggerName) override;

 private:
  void EndAfter(float seconds);

  std::function<void()> _playWrong;
  std::function<void()> _playRight;
};

}  // namespace Halcyra::Velmora::Math::Activities::FindWayToObjects
