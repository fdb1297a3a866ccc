/*
 * Turns a number or a small state flag into what the child sees and can touch: sprites, drawing
 * order, collider state, animator states and tweens. The classes register their fields by name in
 * Describe, and a template or a test fills the non-public handles through those names. This has to
 * happen before the object wakes, because default orders, default numbers and start positions are
 * taken at that moment. Input comes in through a handler method or a bound button and goes out as
 * an event carrying the prop, or as a stored callback. Many inline accessors accept an unset
 * handle and answer with a neutral value.
 */
#pragma once
// The props the classroom activities build their scenes from: number
// visuals in a themed object (stone, buoy, stick, wagon, window with a
// parrot, card, crystal, tinted number) and objects hidden for the child to
// find. References (renderers, colliders, animators, sprites) come from the
// view templates; a prop keeps no other state than listed here.
//
// Click handlers (ButtonClickHandler, ParrotTapHandler) are what the view
// template's click control calls; the crystal binds the click of its own
// 2-D button when it wakes.
#include <cstdint>
#include <functional>
#include <string>

#include "appservices/numbers/composite_numbers.h"
#include "appservices/numbers/simple_numbers.h"
#include "classroom/framework/widgets/button_2d.h"
#include "engine/behaviours/draggable_object.h"
#include "engine/sound/sound.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Classroom::Activities {

namespace Numbers = Halcyra::Gamelib::Numbers;

// ------------------------------------------------------------------ stones

class Stone : public Numbers::LightableTextNumber {
  SYSTEM_CLASS(Stone, "Halcyra.App.Classroom.Activities.Stone", Numbers::LightableTextNumber)

 public:
  // The strings are lookup keys, so renaming one breaks whatever fills the field under that name.
  // Fields of the base class, such as the label "_text", stay reachable through a stone although
  // they are not listed here.
  static void Describe(auto& t) {
    t.Field("_stone", &Stone::_stone).Field("_outline", &Stone::_outline).Field("_collider", &Stone::_collider);
  }

  bool IsActive() const { return _isActive; }
  void SetIsActive(bool value);
  // The body renderer holds the order and the stone keeps no copy of it. Setting the order the
  // body already has changes nothing, so an outline order altered from outside is not repaired by
  // repeating the call.
  int SortingOrder() const { return _stone ? _stone->SortingOrder() : 0; }
  // The body gets the order, the label the order + 1, the outline the order - 1.
  void SetSortingOrder(int order);
  void ResetSortingOrder() { SetSortingOrder(_defaultSortingOrder); }
  // The collider itself is the blocked state. A stone without one reports false, and SetIsBlocked
  // has no effect on it.
  bool IsBlocked() const { return _collider && !_collider->Enabled(); }
  void SetIsBlocked(bool blocked) {
    if (_collider) _collider->SetEnabled(!blocked);
  }
  const Eng::Handle<Eng::SpriteRenderer>& Outline() const { return _outline; }

 protected:
  void Awake() override;
  // Hook for visuals that depend on the flags. It is empty here because a plain stone has none,
  // and DropPointStone overrides it.
  virtual void SetValue() {}

  Eng::Handle<Eng::SpriteRenderer> _stone;
  Eng::Handle<Eng::SpriteRenderer> _outline;
  Eng::Handle<Eng::Collider2D> _collider;
  // The body's order when the stone wakes. A body at 3 that is later moved to 10 goes back to 3 on
  // reset, with the label at 4 and the outline at 2.
  int _defaultSortingOrder = 0;
  bool _isActive = false;
};

class DropPointStone : public Stone {
  SYSTEM_CLASS(DropPointStone, "Halcyra.App.Classroom.Activities.DropPointStone", Stone)

 public:
  static void Describe(auto& t) { t.Field("_dropPoint", &DropPointStone::_dropPoint); }

  // Returns the stored position and does not read the transform, so it need not match where the
  // object is while something moves it.
  Eng::Vector3 Position() const override { return _position; }
  bool IsDropPoint() const { return _isDropPoint; }
  void SetIsDropPoint(bool value);
  const Eng::Handle<Eng::SpriteRenderer>& DropPoint() const { return _dropPoint; }
  // Not registered in Describe, so it starts empty and is assigned by code, not by field name.
  Eng::Handle<Stone> CurrentStone;

 protected:
  void Awake() override;
  // The body shows only when active and no drop point, the drop point only
  // when active and a drop point.
  void SetValue() override;

  Eng::Handle<Eng::SpriteRenderer> _dropPoint;
  Eng::Vector3 _position;
  bool _isDropPoint = false;
};

// ------------------------------------------------------------------ buoys

class Buoy : public Numbers::TextNumber {
  // Follows the pattern of Stone, with a mesh as its body and an animator that is told about the
  // active flag.
  SYSTEM_CLASS(Buoy, "Halcyra.App.Classroom.Activities.Buoy", Numbers::TextNumber)

 public:
  static void Describe(auto& t) {
    t.Field("_buoy", &Buoy::_buoy).Field("_animator", &Buoy::_animator).Field("_outline", &Buoy::_outline);
  }

  bool IsActive() const { return _isActive; }
  // Sets the animator's "Active" first.
  void SetIsActive(bool value);
  int SortingOrder() const { return _buoy ? _buoy->SortingOrder() : 0; }
  void SetSortingOrder(int order);
  // Goes back to the order held in _defaultSortingOrder, passing through the setter so that the
  // parts drawn with the body follow.
  void ResetSortingOrder() { SetSortingOrder(_defaultSortingOrder); }
  const Eng::Handle<Eng::SpriteRenderer>& Outline() const { return _outline; }

 protected:
  void Awake() override;
  // Empty hook, as in Stone. PathBuoy overrides it to choose between body and drop point.
  virtual void SetValue() {}

  Eng::Handle<Eng::MeshRenderer> _buoy;
  Eng::Handle<Eng::Animator> _animator;
  Eng::Handle<Eng::SpriteRenderer> _outline;
  int _defaultSortingOrder = 0;
  bool _isActive = false;
};

class PathBuoy : public Buoy {
  SYSTEM_CLASS(PathBuoy, "Halcyra.App.Classroom.Activities.PathBuoy", Buoy)

 public:
  static void Describe(auto& t) {
    t.Field("_dropPoint", &PathBuoy::_dropPoint).Field("_standPoint", &PathBuoy::_standPoint);
  }

  // Two-dimensional and stored: a buoy that wakes at (2, 3, 4) reports (2, 3).
  Eng::Vector2 Position() const { return _position; }
  bool IsDropPoint() const { return _isDropPoint; }
  // Visibility comes from both flags. On an inactive buoy this leaves body and drop point hidden,
  // and a later SetIsActive(true) then shows the drop point alone.
  void SetIsDropPoint(bool value);
  const Eng::Handle<Eng::SpriteRenderer>& DropPoint() const { return _dropPoint; }
  Eng::Vector3 StandPosition() const;

 protected:
  void Awake() override;
  void SetValue() override;

  Eng::Handle<Eng::SpriteRenderer> _dropPoint;
  Eng::Handle<Eng::Transform> _standPoint;
  Eng::Vector2 _position;
  bool _isDropPoint = false;
};

// ------------------------------------------------------------------ rods

class Stick : public Numbers::Number {
  SYSTEM_CLASS(Stick, "Halcyra.App.Classroom.Activities.Stick", Numbers::Number)

 public:
  // Collider width for one unit of the number. A stick of 4 gets 4 x 1.2 = 4.8, while the
  // collider's height stays as the template set it.
  static constexpr float kColliderSize = 1.2f;
  static void Describe(auto& t) {
    t.Field("_draggableObject", &Stick::_draggableObject)
        .Field("_collider", &Stick::_collider)
        .Field("_defaultNumber", &Stick::_defaultNumber);
  }

  bool IsColliderActive() const { return _collider && _collider->Enabled(); }
  void SetIsColliderActive(bool active) {
    if (_collider) _collider->SetEnabled(active);
  }
  // There is no flag of its own as in Stone and Buoy. The owner's active state is the state, so
  // switching the owner elsewhere shows up here too.
  bool IsActive() const { return Owner()->ActiveSelf(); }
  void SetIsActive(bool active) { Owner()->SetActive(active); }
  const Eng::Handle<Halcyra::Lib::Util::DraggableObject>& DraggableObject() const { return _draggableObject; }
  Eng::Transform* Transform() const { return _transform; }

 protected:
  void Awake() override;
  // The sprite of the number, and a collider `kColliderSize` x value wide.
  void SetNumber(int value) override;

  Eng::Handle<Halcyra::Lib::Util::DraggableObject> _draggableObject;
  Eng::Handle<Eng::BoxCollider2D> _collider;
  // Becomes the current number when the stick wakes, so a change made after that has no effect by
  // itself.
  int _defaultNumber = 0;
  // Null until the class assigns it. It is not a described field, so a template cannot supply it,
  // and callers of Transform() must wait until the stick has woken.
  Eng::Transform* _transform = nullptr;
};

class Wagon : public Numbers::Number {
  SYSTEM_CLASS(Wagon, "Halcyra.App.Classroom.Activities.Wagon", Numbers::Number)

 public:
  // Width for one unit, larger than a stick's: a wagon of 3 gets 3 x 2.6 = 7.8.
  static constexpr float kColliderSize = 2.6f;
  static void Describe(auto& t) {
    t.Field("_draggableObject", &Wagon::_draggableObject)
        .Field("_collider", &Wagon::_collider)
        .Field("_defaultNumber", &Wagon::_defaultNumber)
        .Field("_back", &Wagon::_back)
        .Field("_outline", &Wagon::_outline)
        .Method("ButtonClickHandler", &Wagon::ButtonClickHandler);
  }

  // Passes the clicked wagon, so one subscriber can serve several wagons and still tell them
  // apart.
  System::Event<Wagon*> OnNumberClick;
  void ButtonClickHandler() { OnNumberClick.Raise(this); }

  bool IsColliderActive() const { return _collider && _collider->Enabled(); }
  void SetIsColliderActive(bool active) {
    if (_collider) _collider->SetEnabled(active);
  }
  bool IsActive() const { return Owner()->ActiveSelf(); }
  void SetIsActive(bool active) { Owner()->SetActive(active); }
  const Eng::Handle<Halcyra::Lib::Util::DraggableObjectForButton>& DraggableObject() const { return _draggableObject; }
  const Eng::Handle<Numbers::Number>& Outline() const { return _outline; }
  // The outline is optional: without one this gives an empty handle, which the caller has to
  // check. BackSprite works the same way.
  Eng::Handle<Eng::SpriteRenderer> OutlineRenderer() const { return _outline ? _outline->SpriteRenderer() : nullptr; }
  const Eng::Handle<Numbers::Number>& Back() const { return _back; }
  Eng::Handle<Eng::SpriteRenderer> BackSprite() const { return _back ? _back->SpriteRenderer() : nullptr; }
  Eng::Transform* Transform() const { return _transform; }

 protected:
  void Awake() override;
  // Besides sprite and collider, the back has to follow. A wagon that wakes with default number 3
  // leaves its back at 3 as well.
  void SetNumber(int value) override;

  Eng::Handle<Halcyra::Lib::Util::DraggableObjectForButton> _draggableObject;
  Eng::Handle<Eng::BoxCollider2D> _collider;
  int _defaultNumber = 0;
  Eng::Handle<Numbers::Number> _back;
  Eng::Handle<Numbers::Number> _outline;
  Eng::Transform* _transform = nullptr;
};

// ------------------------------------------------------------------ window

class Window : public Numbers::NumberBase {
  // The window's own number is shown on the left sash, and the child supplies the right one by
  // dropping a sash. Task state is the selected sash, while the parrot reacts to the outcome and
  // to taps.
  SYSTEM_CLASS(Window, "Halcyra.App.Classroom.Activities.Window", Numbers::NumberBase)

 public:
  static void Describe(auto& t) {
    t.Field("_leftSash", &Window::_leftSash)
        .Field("_dropPoint", &Window::_dropPoint)
        .Field("_dropPointOutLine", &Window::_dropPointOutLine)
        .Field("_rightSash", &Window::_rightSash)
        .Field("_parrot", &Window::_parrot)
        .Method("ParrotTapHandler", &Window::ParrotTapHandler);
  }

  // Not a described field, so the code that sets up the activity has to assign it.
  Eng::Handle<Quarn::Sound::Sound> TapSound;
  const Eng::Handle<Numbers::DraggableTextNumberWithOutline>& SelectedSash() const { return _selectedSash; }

  // Selects the dropped sash and hides the drop point. With 3 on the left and a dropped 4,
  // IsCompleted(7) holds and IsCompleted(6) does not.
  void DropPointFound(Eng::Handle<Numbers::DraggableTextNumberWithOutline> sash);
  // Changes the selection alone and leaves the drop point as it is, unlike DropPointFound and
  // Reset.
  void SetSelectedSash(Eng::Handle<Numbers::DraggableTextNumberWithOutline> sash) { _selectedSash = std::move(sash); }
  // Undoes DropPointFound: the selection is emptied and the drop point shows again.
  void Reset();
  // A sash is selected and the two sashes' numbers add up to `sum`.
  bool IsCompleted(int sum) const;
  // Brings the parrot back to the state in which it answers taps.
  void Idle();
  // Sends the parrot into its "Action" state and sets the animator's "Right" flag. Without a
  // selected sash the flag is false, whatever the sum.
  void Action(int sum);
  // Plays "Tap" and the tap sound when the parrot is idle. During "Action" a tap is dropped and
  // not queued, so it cannot cut the reaction short.
  void ParrotTapHandler();

  const Eng::Handle<Numbers::TextNumberWithOutline>& LeftSash() const { return _leftSash; }
  Eng::Handle<Eng::SpriteRenderer> LeftSashOutLine() const { return _leftSash ? _leftSash->Outline() : nullptr; }
  const Eng::Handle<Eng::SpriteRenderer>& DropPointOutLine() const { return _dropPointOutLine; }
  Eng::Vector3 RightSashPosition() const;

 protected:
  // Lowers the accepted range to 0, since a sash may carry zero in a sum.
  int _minValue() const override { return 0; }
  void SetNumber(int value) override;

  Eng::Handle<Numbers::TextNumberWithOutline> _leftSash;
  Eng::Handle<Eng::SpriteRenderer> _dropPoint;
  Eng::Handle<Eng::SpriteRenderer> _dropPointOutLine;
  Eng::Handle<Eng::Transform> _rightSash;
  Eng::Handle<Eng::Animator> _parrot;
  // Empty means nothing has been dropped, which is different from a sash with the number 0: an
  // empty selection never completes a sum.
  Eng::Handle<Numbers::DraggableTextNumberWithOutline> _selectedSash;
};

// ------------------------------------------------------------------ card

class Card : public Numbers::MixedNumber {
  SYSTEM_CLASS(Card, "Halcyra.App.Classroom.Activities.Card", Numbers::MixedNumber)

 public:
  static void Describe(auto& t) { t.Field("_animator", &Card::_animator).Field("_collider", &Card::_collider); }

  // Takes the other card's form and number.
  void Copy(const Card& card) { SetInfo(card.CurrentType(), card.CurrentNumber()); }
  // Stops a running delete (its pending callback runs now) and starts the
  // delete animation; the callback runs at its end.
  void Delete(std::function<void()> callback);

 private:
  // Runs over several frames. The collider is off from the call to Delete until the animation
  // ends, and by then the animator is back in "Idle", so the card can be used again.
  Eng::Routine DeleteRoutine();

  Eng::Handle<Eng::Animator> _animator;
  Eng::Handle<Eng::BoxCollider2D> _collider;
  // A member because it has to outlive the call to Delete and stay reachable when the routine is
  // stopped before its end.
  std::function<void()> _callback;
  Eng::RoutineHandle _deleteRoutine;
};

// ------------------------------------------------------------------ crystal

class Crystal : public Eng::Behaviour {
  SYSTEM_CLASS(Crystal, "Halcyra.App.Classroom.Activities.Crystal", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_button", &Crystal::_button)
        .Field("_crystal", &Crystal::_crystal)
        .Field("_crystalLight", &Crystal::_crystalLight)
        .Field("_sprite", &Crystal::_sprite)
        .Method("ButtonClickHandler", &Crystal::ButtonClickHandler);
  }

  // The crystal works from clicks and direct calls alone, so it opts out of frame calls. Per-frame
  // code added later needs this changed.
  Crystal() { SetReceivesFrameCalls(false); }

  // Arms the crystal for a single click. The handler is used up by that click, so each further
  // round needs a new call.
  void SetInteractable(bool interactable, std::function<void()> handler);
  // Lights the crystal, switches the button off, runs the handler and clears it. A second call
  // finds no handler and calls nothing.
  void ButtonClickHandler();
  // Hiding also puts the unlit sprite back, so a crystal lit by its click does not reappear lit.
  void SetCrystalVisible(bool visible);
  void SetLighting(bool lighting);
  bool IsInteractable() const { return _button && _button->Enabled(); }

 protected:
  void Awake() override;

 private:
  Eng::Handle<UI2D::Button2D> _button;
  // Name of the unlit sprite; _crystalLight names the lit one.
  std::string _crystal;
  std::string _crystalLight;
  Eng::Handle<Eng::SpriteRenderer> _sprite;
  std::function<void()> _crystalClickHandler;
  // Keeps the click binding made on waking, which has to last beyond Awake.
  System::SubscriptionPtr _click;
};

// ------------------------------------------------------------------ tinted number

class ColorNumber : public Numbers::Number {
  SYSTEM_CLASS(ColorNumber, "Halcyra.App.Classroom.Activities.ColorNumber", Numbers::Number)

 public:
  static void Describe(auto& t) {
    t.Field("_defaultColor", &ColorNumber::_defaultColor).Field("_activeColor", &ColorNumber::_activeColor);
  }
  // Changes the tint and nothing else; the scene object stays active. Both colours start as white,
  // so the two states look alike until a template sets them.
  void SetActive(bool active) {
    if (_sprite) _sprite->SetColor(active ? _activeColor : _defaultColor);
  }

 private:
  Eng::Color _defaultColor = Eng::Color::White();
  Eng::Color _activeColor = Eng::Color::White();
};

// ------------------------------------------------------------------ hidden objects

class HiddenObject : public Eng::Behaviour {
  SYSTEM_CLASS(HiddenObject, "Halcyra.App.Classroom.Activities.HiddenObject", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_found", &HiddenObject::_found).Method("ButtonClickHandler", &HiddenObject::ButtonClickHandler);
  }

  HiddenObject() { SetReceivesFrameCalls(false); }

  // Raised on a repeated click too, so a subscriber that counts finds has to allow for the same
  // object coming twice.
  System::Event<HiddenObject*> OnFound;

  bool IsFound() const { return _isFound; }
  void SetIsFound(bool value);
  // Not yet found: found now; then, found before or not, OnFound.
  void ButtonClickHandler();
  // Not const, because the first call may have to look up the collider.
  bool Interactable();
  void SetInteractable(bool interactable);

 protected:
  // Shows or hides the found object.
  virtual void Found(bool value);

  Eng::Handle<Eng::SceneObject> _found;
  bool _isFound = false;

 private:
  Eng::Handle<Eng::Collider2D> Collider();
  Eng::Handle<Eng::Collider2D> _collider;
  // Tells "not looked up yet" from "looked up and absent", which an empty handle alone cannot do.
  bool _colliderLooked = false;
};

// A hidden object that zooms out of its picture when found. Found(false)
// also stops a found routine still waiting on the animator, so a reset
// object stays hidden and in place.
class LiveHiddenObject : public HiddenObject {
  SYSTEM_CLASS(LiveHiddenObject, "Halcyra.App.Classroom.Activities.LiveHiddenObject", HiddenObject)

 public:
  static void Describe(auto& t) {
    t.Field("_animator", &LiveHiddenObject::_animator).Field("_endPosition", &LiveHiddenObject::_endPosition);
  }

  std::string Text() const;
  Eng::Vector3 EndPosition() const { return _endPosition; }
  void SetEndPosition(Eng::Vector3 position) { _endPosition = position; }
  // True while the routine still waits on the animator, before the object is shown. Found(false)
  // makes it false at once.
  bool FoundRoutineRunning() const { return _foundRoutine.IsRunning(); }

 protected:
  void Awake() override;
  void Found(bool value) override;

 private:
  // Waits for the animator's zoom, then shows the found object and sends the prop to _endPosition,
  // shrinking it to half size.
  Eng::Routine FoundRoutine();
  // Without this a tween already under way would go on moving or scaling an object that has been
  // reset.
  void KillTweens();

  Eng::Handle<Eng::Animator> _animator;
  Eng::Vector3 _endPosition;
  Eng::Transform* _transform = nullptr;
  // Where a reset object belongs, so it has to be taken before any move tween starts.
  Eng::Vector3 _startPosition;
  // Looked up by the class and not described. The label may sit on the found object while that is
  // still inactive, so the lookup has to reach inactive objects.
  Eng::Handle<Eng::RichTextLabel> _text;
  Tweening::TweenPtr _moveTween;
  Tweening::TweenPtr _scaleTween;
  Eng::RoutineHandle _foundRoutine;
};

}  // namespace Halcyra::App::Classroom::Activities
