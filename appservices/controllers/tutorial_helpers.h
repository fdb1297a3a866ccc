#pragma once
// Three small helpers of the views: the tutorial arrow that moves a hand
// from a start to a finish again and again, the swipe controller that turns
// a press and release into one of four directions, and the edit-field
// tracker that keeps a text field above the on-screen keyboard.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appservices/controllers/ui_controller.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Tutorials {

class TutorialArrowWithHand : public Eng::Behaviour {
  SYSTEM_CLASS(TutorialArrowWithHand, "Halcyra.Tutorials.TutorialArrowWithHand", Eng::Behaviour)

 public:
  static constexpr int kBodyPoints = 20;

  static void Describe(auto& t) {
    using A = TutorialArrowWithHand;
    t.Field("_arrowBody", &A::_arrowBody)
        .Field("_arrowHead", &A::_arrowHead)
        .Field("_arrowHeadLenght", &A::_arrowHeadLenght)
        .Field("_hand", &A::_hand)
        .Field("_start", &A::_start)
        .Field("_finish", &A::_finish)
        .Field("_moveTime", &A::_moveTime)
        .Field("_hideTime", &A::_hideTime);
  }

  // Clones the template and sets the end points and times on its arrow.
  static Eng::Handle<TutorialArrowWithHand> Create(const Eng::SceneObject& templateObject,
                                                   Eng::Handle<Eng::Transform> start,
                                                   Eng::Handle<Eng::Transform> finish, float moveTime,
                                                   float hideTime);
  void Init(Eng::Handle<Eng::Transform> start, Eng::Handle<Eng::Transform> finish, float moveTime, float hideTime);
  // Draws the whole arrow, hides the hand and starts the showing routine:
  // one frame, then the hand moves from start to finish over the move time
  // (arriving exactly at the finish), hides (OnHide) for the hide time, and
  // again, redrawing the arrow every frame, until the arrow is destroyed.
  void Show();
  // Draws the fraction dt (0 to 1) of the arrow: the head at start + D x dt
  // turned to D, the body of 20 points up to the arrow-head length before it.
  void RedrawArrow(float dt);
  // Deactivates and destroys the arrow, then OnHide.
  void HideAndDestroy();

  Eng::EngineEvent<> OnHide;

 private:
  Eng::Routine Showing();

  Eng::Handle<Eng::LineRenderer> _arrowBody;
  Eng::Handle<Eng::Transform> _arrowHead;
  float _arrowHeadLenght = 0;
  Eng::Handle<Eng::SceneObject> _hand;
  Eng::Handle<Eng::Transform> _start;
  Eng::Handle<Eng::Transform> _finish;
  float _moveTime = 1;
  float _hideTime = 1;
};

}  // namespace Halcyra::Tutorials

namespace Halcyra::Informers::UI {

class ISwiper;

class SwipeController : public Eng::Behaviour,
                        public virtual Eng::IPointerDownHandler,
                        public virtual Eng::IPointerUpHandler,
                        public virtual Eng::IPointerClickHandler {
  SYSTEM_CLASS(SwipeController, "Halcyra.Informers.UI.SwipeController", Eng::Behaviour)

 public:
  enum class Direction : std::int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

  static void Describe(auto& t) {
    t.Field("Target", &SwipeController::Target).Field("Sensitivity", &SwipeController::Sensitivity);
  }

  void OnPointerDown(const Eng::PointerEventDataPtr& eventData) override;
  // The direction of the release (None below the responsiveness); a swipe
  // goes to the target.
  void OnPointerUp(const Eng::PointerEventDataPtr& eventData) override;
  // Ignored after a swipe; otherwise passed on to the first object below the
  // topmost hit that handles clicks.
  void OnPointerClick(const Eng::PointerEventDataPtr& eventData) override;
  // The first hit after the topmost one whose object has a component of the
  // type; none when there is none.
  static Eng::Handle<Eng::SceneObject> FindHandler(const std::vector<Eng::RaycastResult>& results,
                                                   const std::function<bool(Eng::SceneObject&)>& hasType);

  Direction LastDirection() const { return _direction; }
  Eng::Vector2 Responsiveness() const { return _responsiveness; }

  Eng::Handle<Eng::SceneObject> Target;
  float Sensitivity = 1;

 protected:
  // Thresholds of 1 % of the screen per axis times the sensitivity; the
  // target's swiper.
  void Start() override;

 private:
  Eng::Vector2 _responsiveness;
  ISwiper* _target = nullptr;
  Eng::Vector2 _startPoint;
  Direction _direction = Direction::None;
};

class ISwiper {
  SYSTEM_INTERFACE(ISwiper, "Halcyra.Informers.UI.ISwiper")

 public:
  virtual ~ISwiper() = default;
  virtual void OnSwipe(SwipeController::Direction direction) = 0;
};

}  // namespace Halcyra::Informers::UI

namespace Halcyra::Gamelib::Account {

// Keeps a form's text field above the on-screen keyboard: while the
// keyboard is open the form is lifted just enough to put the field's lower
// edge 0.02 above the keyboard's top; when it closes the form goes back.
class EditFieldPositionTracker : public System::IDisposable {
 public:
  struct CancellationToken {
    bool Canceled = false;
    Eng::RoutineHandle Task;
  };

  // Stands for the keyboard on platforms without an on-screen keyboard (per
  // device).
  static bool TouchKeyboardVisible();
  static void SetTouchKeyboardVisible(bool visible);

  // Takes the UI controller of the permanent layer.
  EditFieldPositionTracker(Eng::Handle<Eng::RectTransform> formRectTransform,
                           Eng::Handle<Eng::RectTransform> editRectTransform);
  ~EditFieldPositionTracker() override;

  // Cancels the running tracking and starts a new one (it records the
  // form's position at the end of the frame).
  void StartTrack();
  void StopTrack();
  void Dispose() override { StopTrack(); }

  // The keyboard's visibility and area (screen pixels, y from the top).
  static bool KeyboardVisible();
  static Eng::Rect KeyboardArea();

 private:
  Eng::Routine Track(std::shared_ptr<CancellationToken> token);
  void Reposition(bool force);

  Eng::Handle<Eng::RectTransform> _formRectTransform;
  Eng::Handle<Eng::RectTransform> _editRectTransform;
  std::shared_ptr<Halcyra::Gamelib::UI::IUIController> _uiController;
  std::shared_ptr<CancellationToken> _token;
  Eng::Vector3 _startPosition;
  bool _keyboardOpened = false;
  Eng::Bounds _editBoxBounds;
  Eng::Bounds _uiWorldBounds;
  Eng::Rect _lastKeyBoardArea;
};

}  // namespace Halcyra::Gamelib::Account

namespace Halcyra::Tutorials::detail {
void RegisterTutorialTypes(System::ModuleBuilder& module);
}
