/*
 * Drives a looping pointer arrow, turns pointer gestures into swipes or passed-on clicks, and
 * lifts a form clear of the on-screen keyboard. The three share no state. The arrow and the
 * tracker both work through routines that resume once a frame, while the swipe code reacts to
 * events and relies on press, release and click arriving in that order. The tracker's routine runs
 * on the main task host and can outlast the tracker itself, so a shared token tells it when to
 * stop.
 */
#include "appservices/controllers/tutorial_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/numeric/vector2_util.h"
#include "core/services/service_container.h"
#include "engine/tasks/task_host.h"
#include "engine/util/extensions.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/device/touch_screen_keyboard.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"

namespace Halcyra::Tutorials {

Eng::Handle<TutorialArrowWithHand> TutorialArrowWithHand::Create(const Eng::SceneObject& templateObject,
                                                                 Eng::Handle<Eng::Transform> start,
                                                                 Eng::Handle<Eng::Transform> finish, float moveTime,
                                                                 float hideTime) {
  // The result is an empty handle when the clone carries no arrow component, so callers must test
  // it.
  auto arrow = Eng::Instantiate(templateObject)->GetComponent<TutorialArrowWithHand>();
  if (arrow) arrow->Init(std::move(start), std::move(finish), moveTime, hideTime);
  return arrow;
}

void TutorialArrowWithHand::Init(Eng::Handle<Eng::Transform> start, Eng::Handle<Eng::Transform> finish,
                                 float moveTime, float hideTime) {
  _start = std::move(start);
  _finish = std::move(finish);
  _moveTime = moveTime;
  _hideTime = hideTime;
}

void TutorialArrowWithHand::Show() {
  // The arrow is drawn at once, but the hand stays hidden until the routine has waited a frame and
  // can place it near the start.
  RedrawArrow(1.0f);
  if (_hand) _hand->SetActive(false);
  StartRoutine(Showing());
}

void TutorialArrowWithHand::RedrawArrow(float dt) {
  if (!_arrowHead || !_start || !_finish) return;
  const Eng::Vector3 s = _start->Position();
  Eng::Vector3 d = _finish->Position() - s;
  // The arrow stays at the start's depth, whereas the hand in Showing follows the full difference,
  // z included.
  d.z = 0;
  const Eng::Vector3 n = d.Normalized();
  // Clamping at zero keeps the body from running backwards behind the start. For 4 units, dt 0.5
  // and a head of 0.5 the length is 4 x 0.5 - 0.5 = 1.5.
  const float length = std::max(0.0f, d.Magnitude() * dt - _arrowHeadLenght);
  // The angle is taken against +x, so the head's artwork has to point right when unrotated;
  // straight up gives 90.
  const float angle = Quarn::Vector2Util::SignedAngleDeg(Eng::Vector2(d.x, d.y), Eng::Vector2(1, 0));
  _arrowHead->SetLocalRotation(Eng::Quaternion::Euler(Eng::Vector3(0, 0, angle)));
  _arrowHead->SetPosition(s + d * dt);
  if (!_arrowBody) return;
  std::array<Eng::Vector3, kBodyPoints> points;
  // Dividing by 19 rather than 20 puts the first point on the start and the last at the full
  // length.
  for (int i = 0; i < kBodyPoints; ++i)
    points[static_cast<std::size_t>(i)] = s + n * (length * static_cast<float>(i) / (kBodyPoints - 1));
  _arrowBody->SetPositionCount(kBodyPoints);
  _arrowBody->SetPositions(points);
}

Eng::Routine TutorialArrowWithHand::Showing() {
  co_await Eng::NextFrame{};
  float t = 0;
  if (_hand) _hand->SetActive(true);
  while (true) {
    while (t < _moveTime) {
      // Capping t makes the last ratio exactly 1, so the hand lands on the finish whatever the
      // frame length.
      t = std::min(t + Eng::Time::DeltaTime(), _moveTime);
      RedrawArrow(1.0f);
      if (_hand && _start && _finish) {
        const Eng::Vector3 s = _start->Position();
        _hand->GetTransform()->SetPosition(s + (_finish->Position() - s) * (t / _moveTime));
      }
      co_await Eng::NextFrame{};
    }
    if (_hand) _hand->SetActive(false);
    t = 0;
    // Raised in each cycle and once more by HideAndDestroy, so listeners must accept repeated
    // calls.
    OnHide.Invoke();
    while (t < _hideTime) {
      t += Eng::Time::DeltaTime();
      RedrawArrow(1.0f);
      co_await Eng::NextFrame{};
    }
    t = 0;
    if (_hand) _hand->SetActive(true);
  }
}

void TutorialArrowWithHand::HideAndDestroy() {
  Eng::SceneObject* owner = Owner();
  owner->SetActive(false);
  Eng::Object::Destroy(owner);
  // This reads a member after Destroy, so it depends on the component outliving that call until
  // later in the frame.
  OnHide.Invoke();
}

namespace detail {

void RegisterTutorialTypes(System::ModuleBuilder& module) {
  using Halcyra::Informers::UI::SwipeController;
  module.Types<TutorialArrowWithHand>();
  // The enumerators are listed by hand; a new direction has to be added here as well.
  module.Enum<SwipeController::Direction>("Halcyra.Informers.UI.SwipeController+Direction",
                                          {{"None", SwipeController::Direction::None},
                                           {"Up", SwipeController::Direction::Up},
                                           {"Down", SwipeController::Direction::Down},
                                           {"Left", SwipeController::Direction::Left},
                                           {"Right", SwipeController::Direction::Right}});
  module.Types<SwipeController, Halcyra::Informers::UI::ISwiper>();
}

}  // namespace detail

}  // namespace Halcyra::Tutorials

namespace Halcyra::Informers::UI {

void SwipeController::Start() {
  // Worked out once: a later change of resolution or Sensitivity has no effect on the thresholds.
  _responsiveness = Eng::Vector2(Sensitivity * 0.01f * static_cast<float>(Eng::Screen::Width()),
                                 Sensitivity * 0.01f * static_cast<float>(Eng::Screen::Height()));
  _target = nullptr;
  if (Target)
    for (const auto& component : Target->Components())
      if (auto* swiper = dynamic_cast<ISwiper*>(component.get())) {
        // The first component implementing ISwiper wins; the pointer does not own it.
        _target = swiper;
        break;
      }
}

void SwipeController::OnPointerDown(const Eng::PointerEventDataPtr& eventData) {
  _startPoint = eventData->Position();
}

void SwipeController::OnPointerUp(const Eng::PointerEventDataPtr& eventData) {
  // Start minus end, so the signs are reversed: moving from (500, 500) to (460, 560) gives (40,
  // -60), which is Up.
  const Eng::Vector2 d = _startPoint - eventData->Position();
  Direction direction = Direction::None;
  // Only the larger axis is tested, and a tie counts as horizontal. With thresholds (10, 20), a
  // move of 12 across and 15 up is no swipe, although 12 passes the horizontal limit.
  if (std::fabs(d.y) > std::fabs(d.x)) {
    if (std::fabs(d.y) >= _responsiveness.y) direction = d.y > 0 ? Direction::Down : Direction::Up;
  } else if (std::fabs(d.x) >= _responsiveness.x) {
    // With a threshold of 0 a motionless tap gets here too; neither sign matches, so it stays
    // None.
    if (d.x > 0) direction = Direction::Left;
    else if (d.x < 0) direction = Direction::Right;
  }
  // None is stored as well, because OnPointerClick reads this to tell a tap from a swipe.
  _direction = direction;
  if (direction != Direction::None && _target) _target->OnSwipe(direction);
}

void SwipeController::OnPointerClick(const Eng::PointerEventDataPtr& eventData) {
  if (_direction != Direction::None) return;
  auto* system = Eng::EventSystem::Current();
  if (!system) return;
  std::vector<Eng::RaycastResult> results;
  system->RaycastAll(*eventData, results);
  // This controller is left out of the search, or the click could be handed back to it.
  auto handler = FindHandler(results, [this](Eng::SceneObject& object) {
    for (auto* h : Eng::ExecuteEvents::GetEventList<Eng::IPointerClickHandler>(&object))
      if (h != static_cast<Eng::IPointerClickHandler*>(this)) return true;
    return false;
  });
  if (handler)
    Eng::ExecuteEvents::Execute<Eng::IPointerClickHandler>(handler.Get(), [&](Eng::IPointerClickHandler& h) {
      // An object may hold this controller beside another click handler, and Execute reaches both;
      // without the test the call would recurse.
      if (&h != static_cast<Eng::IPointerClickHandler*>(this)) h.OnPointerClick(eventData);
    });
}

Eng::Handle<Eng::SceneObject> SwipeController::FindHandler(const std::vector<Eng::RaycastResult>& results,
                                                           const std::function<bool(Eng::SceneObject&)>& hasType) {
  // Starting at 1 also covers an empty list and a single hit, which both give an empty handle.
  for (std::size_t i = 1; i < results.size(); ++i) {
    Eng::SceneObject* object = results[i].sceneObject.Get();
    if (object && hasType(*object)) return Eng::Handle<Eng::SceneObject>(object);
  }
  return nullptr;
}

}  // namespace Halcyra::Informers::UI

namespace Halcyra::Gamelib::Account {

namespace {
struct KeyboardStandIn {
  bool visible = false;
};
std::string RectText(const Eng::Rect& r) {
  return System::Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", r.X(), r.Y(), r.Width(), r.Height());
}
}  // namespace

bool EditFieldPositionTracker::TouchKeyboardVisible() { return Eng::Device::Current().Slot<KeyboardStandIn>().visible; }

void EditFieldPositionTracker::SetTouchKeyboardVisible(bool visible) {
  Eng::Device::Current().Slot<KeyboardStandIn>().visible = visible;
}

EditFieldPositionTracker::EditFieldPositionTracker(Eng::Handle<Eng::RectTransform> formRectTransform,
                                                   Eng::Handle<Eng::RectTransform> editRectTransform)
    : _formRectTransform(std::move(formRectTransform)),
      _editRectTransform(std::move(editRectTransform)),
      _uiController(Quarn::Service::ServiceContainer::PermanentServices()->GetService<UI::IUIController>()) {}

// The routine uses this tracker's members, so it must be cancelled before they go.
EditFieldPositionTracker::~EditFieldPositionTracker() { StopTrack(); }

bool EditFieldPositionTracker::KeyboardVisible() {
  if (Eng::TouchScreenKeyboard::IsSupported()) return Eng::TouchScreenKeyboard::Visible();
  return TouchKeyboardVisible();
}

Eng::Rect EditFieldPositionTracker::KeyboardArea() {
  if (Eng::TouchScreenKeyboard::IsSupported()) return Eng::TouchScreenKeyboard::Area();
  if (TouchKeyboardVisible()) {
    const float width = static_cast<float>(Eng::Screen::Width());
    const float height = static_cast<float>(Eng::Screen::Height());
    return Eng::Rect(0, height / 2, width, height / 2);
  }
  return Eng::Rect();
}

void EditFieldPositionTracker::StartTrack() {
  StopTrack();
  // Each run gets its own token, so a cancelled routine that is still suspended is not revived by
  // a restart.
  _token = std::make_shared<CancellationToken>();
  _token->Task = Vimo::TaskHost::Main().Component()->StartRoutine(Track(_token));
}

void EditFieldPositionTracker::StopTrack() {
  // The routine holds its own reference to the token, so dropping ours would not stop it; the flag
  // does.
  if (_token) _token->Canceled = true;
  _token.reset();
}

Eng::Routine EditFieldPositionTracker::Track(std::shared_ptr<CancellationToken> token) {
  co_await Eng::EndOfFrame{};
  if (token->Canceled) co_return;
  // Lifts are added to this position and not to the current one, so they never add up.
  _startPosition = _formRectTransform->Position();
  _keyboardOpened = false;
  _uiWorldBounds = _uiController->GetWorldBounds();
  while (!token->Canceled) {
    co_await Eng::EndOfFrame{};
    if (token->Canceled) break;  // the tracker may be gone
    const bool visible = KeyboardVisible();
    if (visible != _keyboardOpened) {
      _keyboardOpened = !_keyboardOpened;
      if (!_keyboardOpened) {
        _formRectTransform->SetPosition(_startPosition);
      } else {
        // Measured once on opening, while the form is still at its start position; measuring a
        // raised form would count the lift twice.
        _editBoxBounds = Halcyra::Lib::Extensions::Extensions::GetBounds(*_editRectTransform);
        Reposition(true);
      }
    } else if (_keyboardOpened) {
      Reposition(false);
    }
  }
}

void EditFieldPositionTracker::Reposition(bool force) {
  Eng::Rect area = KeyboardArea();
  // The last area survives a close, so reopening with the same area needs force to lift the form
  // again.
  if (area == _lastKeyBoardArea && !force) return;
  _lastKeyBoardArea = area;
  Eng::Debug::Log(System::Format("Keyboard area {0}", RectText(area)));
  const float width = static_cast<float>(Eng::Screen::Width());
  const float height = static_cast<float>(Eng::Screen::Height());
  // A visible keyboard may report no height; the lower two thirds are then assumed covered. The
  // raw area was remembered above, so a real one arriving later still triggers a new lift.
  if (area.Height() == 0) area = Eng::Rect(0, height / 3, width, height * 2 / 3);
  // Screen y runs down and world y up, hence height - YMin. With bounds -5 to 5, height 1000 and
  // YMin 500 the top is at 0; a field bottom at -2 then gives a lift of 1.98.
  const float top = _uiWorldBounds.Min().y + _uiWorldBounds.Size().y * (height - area.YMin()) / height;
  // A field that is already high enough gets 0 and is not pulled down.
  const float lift = std::max(0.0f, top - _editBoxBounds.Min().y - 0.02f);
  _formRectTransform->SetPosition(_startPosition + Eng::Vector3(0, 1, 0) * lift);
}

}  // namespace Halcyra::Gamelib::Account
