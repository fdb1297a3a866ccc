#pragma once
// The abacus row (a rope of beads drawn as apples) and its two props: the
// apple with a highlight and a blockable collider, and the rotator that
// rolls a sliding object.
#include <cstdint>
#include <string>
#include <vector>

#include "core/event_arguments.h"
#include "engine/behaviours/draggable_object.h"
#include "engine/sound/sound.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/physics/rigidbody_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/event.h"

namespace Halcyra::App::Classroom::Activities {

// One rope of beads that the child slides left or right; the number shown is
// how many beads sit at the left end. A dragged bead follows the pointer
// between its own two end slots through a physics move (so it pushes the
// beads in its way); a tapped bead, or one released with a swing, flies to
// the far end at the release speed (at least 7 units per second) under the
// 2-D physics, and each frame a bead flying past its end slot is stopped
// exactly there. Every change of the left count is reported.
//
// Slots: bead i's left slot is at row X + _leftX + _itemSize * i, its right
// slot at row X + _rightX - _itemSize * (count - i).
//
// Online, watching rows are IsOnlineSlave: they ignore every pointer, never
// stop beads, and only recount as the abacus item sets the mirrored bead
// positions (read through Items()).
class AbacusRow : public Eng::Behaviour,
                  public Eng::IBeginDragHandler,
                  public Eng::IDragHandler,
                  public Eng::IEndDragHandler {
  SYSTEM_CLASS(AbacusRow, "Halcyra.App.Classroom.Activities.AbacusRow", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_camera", &AbacusRow::_camera)
        .Field("_itemSize", &AbacusRow::_itemSize)
        .Field("_leftX", &AbacusRow::_leftX)
        .Field("_rightX", &AbacusRow::_rightX)
        .Field("_appleMoveClip", &AbacusRow::_appleMoveClip)
        .Field("IsOnlineSlave", &AbacusRow::IsOnlineSlave)
        .Property("LeftCount", &AbacusRow::LeftCount)
        .Property("RightCount", &AbacusRow::RightCount);
  }

 public:
  using ItemEvent = System::Event<AbacusRow*, Eng::Handle<Eng::Collider2D>, Eng::PointerEventDataPtr>;
  // The bead speed of a tap or a slow release, world units per second.
  static constexpr float kFlickSpeed = 7.0f;

  ItemEvent ItemOnBeginDrag;
  ItemEvent ItemOnEndDrag;
  System::Event<AbacusRow*, Quarn::ChangedEventArgument<int>> LeftCountChanged;
  // Set once, before play, on watching devices (by the abacus item).
  bool IsOnlineSlave = false;

  // Builds the row: beads 0..4 from templates[0], the others from
  // templates[1]; the first leftCount at their left slots, the rest at their
  // right slots.
  void SetItems(const std::vector<Eng::Handle<Eng::Collider2D>>& templates, int leftCount, int rightCount);
  float GetLeftPosition(int index) const;
  float GetRightPosition(int index) const;
  int GetLeftCount() const;
  int GetRightCount() const;
  void UpdateLeftCount();
  void SetDragActive(int index, bool isActive);
  void SetDragAndPhysicsActive(int index, bool isActive);
  void Stop();

  int LeftCount() const { return _leftCount; }
  int RightCount() const { return _rightCount; }
  const std::vector<Eng::Handle<Eng::Collider2D>>& Items() const { return _items; }
  const std::vector<Eng::Handle<Eng::Rigidbody2D>>& RigidBodies() const { return _rigidBodies; }
  int DraggedIndex() const { return _draggedIndex; }
  float Inertia() const { return _inertia; }
  const Quarn::Sound::AudioInfo& AppleMoveAudioInfo() const { return _appleMoveAudioInfo; }

  void OnBeginDrag(const Eng::PointerEventDataPtr& eventData) override;
  void OnDrag(const Eng::PointerEventDataPtr& eventData) override;
  void OnEndDrag(const Eng::PointerEventDataPtr& eventData) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  Eng::Vector3 PointerWorld(const Eng::PointerEventData& eventData) const;
  Eng::Handle<Halcyra::Lib::Util::DraggableEventTrigger> Trigger(std::size_t index) const;
  float X(std::size_t index) const;
  void StopSound() { _appleMoveAudioInfo.Stop(0.0f); }

  Eng::Handle<Eng::Camera> _camera;
  float _itemSize = 1.0f;
  float _leftX = 0.0f;
  float _rightX = 0.0f;
  Eng::Handle<Eng::AudioClip> _appleMoveClip;
  Quarn::Sound::AudioInfo _appleMoveAudioInfo;
  int _draggedIndex = -1;
  Eng::Vector3 _worldPosPrev;
  std::vector<Eng::Handle<Eng::Collider2D>> _items;
  std::vector<Eng::Handle<Eng::Rigidbody2D>> _rigidBodies;
  float _startDelta = 0.0f;
  int _movingDirection = 0;
  float _inertia = 0.0f;
  int _leftCount = 0;
  int _rightCount = 0;
};

// A coloured apple sprite with a highlight and a collider that can block it.
class Apple : public Eng::Behaviour {
  SYSTEM_CLASS(Apple, "Halcyra.App.Classroom.Activities.Apple", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_spriteRenderer", &Apple::_spriteRenderer)
        .Field("_apples", &Apple::_apples)
        .Field("_appleColor", &Apple::_appleColor)
        .Field("_collider", &Apple::_collider)
        .Field("_light", &Apple::_light)
        .Field("_draggableObject", &Apple::_draggableObject);
  }

 public:
  enum class AppleColor : std::int32_t { Red = 0, Green = 1, Yellow = 2 };

  // The sprite of that colour (the entry of _apples at its value).
  void SetColor(AppleColor color);
  AppleColor CurrentAppleColor() const { return _appleColor; }
  void SetVisible(bool visible);
  bool Visible() const;
  void SetBlock(bool block);
  bool Blocked() const;
  // Lit: highlighted and unblocked; unlit: blocked.
  void SetLight(bool light);

  const Eng::Handle<Eng::Collider2D>& Collider() const { return _collider; }
  const Eng::Handle<Halcyra::Lib::Util::BaseDraggableObject>& DraggableObject() const { return _draggableObject; }
  const Eng::Handle<Eng::SpriteRenderer>& SpriteRenderer() const { return _spriteRenderer; }
  Eng::Vector3 DefaultPosition() const { return _defaultPosition; }
  const Eng::Handle<Eng::Transform>& Transform() const { return _transform; }

 protected:
  void Awake() override;

 private:
  Eng::Handle<Eng::SpriteRenderer> _spriteRenderer;
  // The sprite names, one per colour.
  std::vector<std::string> _apples;
  AppleColor _appleColor = AppleColor::Red;
  Eng::Handle<Eng::Collider2D> _collider;
  Eng::Handle<Eng::SpriteRenderer> _light;
  Eng::Handle<Halcyra::Lib::Util::BaseDraggableObject> _draggableObject;
  Eng::Vector3 _defaultPosition;
  Eng::Handle<Eng::Transform> _transform;
};

}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom::Level::View {

// Spins its object about its own Z axis as it moves sideways (a move to the
// right turns it counter-clockwise), so that a sliding apple rolls.
class ClassroomAppleRotator : public Eng::Behaviour {
  SYSTEM_CLASS(ClassroomAppleRotator, "Halcyra.App.Classroom.Level.View.ClassroomAppleRotator", Eng::Behaviour)
  static void Describe(auto& t) { t.Field("_speedCoef", &ClassroomAppleRotator::_speedCoef); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  float _speedCoef = 1.0f;
  float _previousX = 0.0f;
};

}  // namespace Halcyra::App::Classroom::Level::View
