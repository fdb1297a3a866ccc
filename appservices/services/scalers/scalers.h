#pragma once
// Components that fit objects to the screen or to their parent, re-raise UI
// layout notifications, and a plain object that makes one transform follow
// another late in every frame.
#include <memory>
#include <vector>

#include "platform/engine/physics/joints_2d.h"
#include "platform/engine/math/vector_int.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/ui/ui_behaviour.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Core {
class EngineEventProxy;
}

namespace GameLib::UI::Components {

// Shrinks its UI element (never enlarges it) so that it fits into the given
// shares of its parent's width and height, two ends of frame after awaking
// and after each change of its size.
class Scaler : public Eng::UIBehaviour {
  SYSTEM_CLASS(Scaler, "GameLib.UI.Components.Scaler", Eng::UIBehaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_maxWidth", &Scaler::_maxWidth)
        .Field("_maxHeight", &Scaler::_maxHeight)
        .Field("_transform", &Scaler::_transform)
        .Field("_parentTransform", &Scaler::_parentTransform);
  }

  // Starts the scale routine when the object is active in the hierarchy and
  // has a parent rectangle.
  void Scale();

 protected:
  void Awake() override;
  void OnRectTransformDimensionsChange() override { Scale(); }

 private:
  Eng::Routine ScaleRoutine();

  float _maxWidth = 1.0f;
  float _maxHeight = 1.0f;
  Eng::Handle<Eng::RectTransform> _transform;
  Eng::Handle<Eng::RectTransform> _parentTransform;
};

// Shows exactly the first item whose MaxRatioScale is above its rectangle's
// aspect ratio (none when no item qualifies), two ends of frame after awaking
// and after each change of its size; logs "<w>x<h>=<ratio, 2 decimals>".
class SceneObjectScaleActivator : public Eng::UIBehaviour {
  SYSTEM_CLASS(SceneObjectScaleActivator, "GameLib.UI.Components.SceneObjectScaleActivator", Eng::UIBehaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_items", &SceneObjectScaleActivator::_items)
        .Field("_transform", &SceneObjectScaleActivator::_transform);
  }

  struct ScaleActivatorItem {
    SYSTEM_STRUCT(ScaleActivatorItem, "GameLib.UI.Components.SceneObjectScaleActivator+ScaleActivatorItem")

   public:
    static void Describe(auto& t) {
      t.Field("MaxRatioScale", &ScaleActivatorItem::MaxRatioScale)
          .Field("SceneObject", &ScaleActivatorItem::SceneObject);
    }
    float MaxRatioScale = 0;
    Eng::Handle<Eng::SceneObject> SceneObject;
  };

  void StartActivate();

 protected:
  void Awake() override;
  void OnRectTransformDimensionsChange() override { StartActivate(); }

 private:
  Eng::Routine ChooseRoutine();

  std::vector<ScaleActivatorItem> _items;
  Eng::Handle<Eng::RectTransform> _transform;
};

// Re-raises five UI notifications of its object.
class UIBehaviorEventsHandler : public Eng::UIBehaviour {
  SYSTEM_CLASS(UIBehaviorEventsHandler, "GameLib.UI.Components.UIBehaviorEventsHandler", Eng::UIBehaviour)

 public:
  System::Event<> RectTransformDimensionsChangeEvent;
  System::Event<> BeforeTransformParentChangedEvent;
  System::Event<> TransformParentChangedEvent;
  System::Event<> DidApplyAnimationPropertiesEvent;
  System::Event<> CanvasGroupChangedEvent;

 protected:
  void OnRectTransformDimensionsChange() override { RectTransformDimensionsChangeEvent.Raise(); }
  void OnBeforeTransformParentChanged() override { BeforeTransformParentChangedEvent.Raise(); }
  void OnTransformParentChanged() override { TransformParentChangedEvent.Raise(); }
  void OnDidApplyAnimationProperties() override { DidApplyAnimationPropertiesEvent.Raise(); }
  void OnCanvasGroupChanged() override { CanvasGroupChangedEvent.Raise(); }
};

}  // namespace GameLib::UI::Components

namespace Halcyra::Gamelib::Components {

// Scales its object every frame by the screen's aspect ratio against a
// reference resolution: factor = m × R ÷ A + (1 − m) × A ÷ R, applied to
// the local scale found at start.
class SceneObjectScreenRatioScaler : public Eng::Behaviour {
  SYSTEM_CLASS(SceneObjectScreenRatioScaler, "Halcyra.Gamelib.Components.SceneObjectScreenRatioScaler", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_referenceResolution", &SceneObjectScreenRatioScaler::_referenceResolution)
        .Field("_matchWidthOrHeight", &SceneObjectScreenRatioScaler::_matchWidthOrHeight)
        .Field("_savedScale", &SceneObjectScreenRatioScaler::_savedScale);
  }

  // Reference width ÷ height; 1 when either is 0.
  float ReferenceRatio() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  Eng::Vector2Int _referenceResolution{1024, 768};
  float _matchWidthOrHeight = 0.0f;
  Eng::Vector3 _savedScale;
};

// Copies the master's world rotation and position, and its lossy scale as the
// slave's local scale, late in every frame while started (and once at start).
class TransformFollower : public System::IDisposable {
 public:
  struct Context {
    bool Started = false;
    bool Disposed = false;
    Eng::Handle<Eng::Transform> Slave;
    Eng::Handle<Eng::Transform> Master;
    std::shared_ptr<Halcyra::Gamelib::Core::EngineEventProxy> EngineEvent;
  };

  TransformFollower(Eng::Handle<Eng::Transform> slave,
                    Eng::Handle<Eng::Transform> master,
                    std::shared_ptr<Halcyra::Gamelib::Core::EngineEventProxy> engineEvent);
  ~TransformFollower() override;
  TransformFollower(const TransformFollower&) = delete;
  TransformFollower& operator=(const TransformFollower&) = delete;

  void StartFollow();
  void StopFollow();
  void Dispose() override;
  const Context& State() const { return _context; }

 private:
  void Follow();

  Context _context;
  System::SubscriptionPtr _lateUpdated;
};

}  // namespace Halcyra::Gamelib::Components

namespace Halcyra::Velmora {

// Moves a 2D rigid body (through the physics step, not its transform) to the
// target's world x and y and its world rotation, every physics step; callers
// may also call Follow directly.
class RigidBody2DFollower : public Eng::Behaviour {
  SYSTEM_CLASS(RigidBody2DFollower, "Halcyra.Velmora.RigidBody2DFollower", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_target", &RigidBody2DFollower::_target).Field("_follower", &RigidBody2DFollower::_follower);
  }

  void Follow();

 protected:
  void FixedUpdate() override { Follow(); }

 private:
  Eng::Handle<Eng::Transform> _target;
  Eng::Handle<Eng::Rigidbody2D> _follower;
};

}  // namespace Halcyra::Velmora

namespace Quarn::AppServices::detail {
void RegisterScalerTypes(System::ModuleBuilder& module);
}
