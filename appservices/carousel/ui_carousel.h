#pragma once
// An endless horizontal carousel of large item views in a row inside a
// content rectangle. Items wrap from one end of the row to the other as the
// row moves (from four items on), the item nearest the centre is drawn up to
// 10 % larger, a drag ends on the neighbouring item in the drag's direction
// and a move to an item glides with a critically damped spring until the
// item sits in the centre. The carousel does not move the content during a
// drag: a scroll view over the content does that.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/event_system.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui_behaviour.h"

namespace GameLib::Code::UI::Carousel {

// The base of an item view; screens derive their items from it.
class UICarouselItemBase : public ::Engine::Behaviour {
 public:
  using ClickedAction = std::function<void(UICarouselItemBase&)>;

  // Sets the index, renames the object "Item#<index>", takes its own UI
  // rectangle, keeps the action and switches the active state off.
  void Initialization(int index, ClickedAction onItemClickedAction);
  // Shows or hides the object shown while the item is current.
  virtual void SwitchActiveState(bool active);
  // Subclasses refresh their content.
  virtual void UpdateItem() {}
  // Calls the stored action with the item (the item's own button calls it).
  void OnItemClicked();

  int Index() const { return _index; }
  const ::Engine::Handle<::Engine::RectTransform>& RectTransform() const { return _rectTransform; }

  ::Engine::Handle<::Engine::SceneObject> _active;

 private:
  ::Engine::Handle<::Engine::RectTransform> _rectTransform;
  int _index = 0;
  ClickedAction _onItemClickedAction;
};

class UICarousel : public ::Engine::UIBehaviour,
                   public virtual ::Engine::IBeginDragHandler,
                   public virtual ::Engine::IDragHandler,
                   public virtual ::Engine::IEndDragHandler {
 public:
  const ::Engine::Handle<::Engine::RectTransform>& Content() const { return _content; }

  // Lays the item out after the earlier ones (to the left for a
  // right-to-left language) and gives it its index.
  void AddItem(const ::Engine::Handle<UICarouselItemBase>& item);
  // UpdateItem on every item, then the first becomes current at once; with
  // no items an ArgumentOutOfRangeException.
  void UpdateButtons();
  void MoveToItem(const ::Engine::Handle<UICarouselItemBase>& item);
  void MoveToItem(int index);
  // Stops any move, makes the item current and centres it at once.
  void MoveToItemImmediate(const ::Engine::Handle<UICarouselItemBase>& item);
  void MoveNext() { MoveNext(CurrentIndex()); }
  void MovePrevious() { MovePrevious(CurrentIndex()); }
  void MoveNext(int currentIndex);
  void MovePrevious(int currentIndex);
  // The current item's index, else the index of the item nearest the centre.
  int CurrentIndex() const;
  // The item whose x plus the content's x is smallest in absolute value
  // (the earlier one on a tie); none without items.
  ::Engine::Handle<UICarouselItemBase> FindCentralVideoButton() const;

  void OnBeginDrag(const ::Engine::PointerEventDataPtr& eventData) override;
  void OnDrag(const ::Engine::PointerEventDataPtr& eventData) override;
  void OnEndDrag(const ::Engine::PointerEventDataPtr& eventData) override;

  const std::vector<::Engine::Handle<UICarouselItemBase>>& Elements() const { return _elements; }
  const ::Engine::Handle<UICarouselItemBase>& ActiveButton() const { return _activeButton; }

  // Template settings.
  ::Engine::Handle<::Engine::RectTransform> _content;
  float _spasing = 100;
  float _elementWidth = 1800;
  int _minElementsCount = 4;
  float _smoothTime = 0.05f;
  float _maxSpeed = 10000;
  float _delta = 1;

 protected:
  void Start() override { _maxDelta = _elementWidth * 0.5f; }

 private:
  void Moving(bool drag);
  ::Engine::Routine MoveRoutine();
  void Finish(bool moving);
  void SwitchOff();

  std::vector<::Engine::Handle<UICarouselItemBase>> _elements;
  int _elementsCount = 0;
  ::Engine::Handle<UICarouselItemBase> _activeButton;
  ::Engine::Handle<UICarouselItemBase> _targetButton;
  ::Engine::Vector2 _currentVelocity;
  float _dragPositionX = 0;
  int _dragIndex = 0;
  float _maxDelta = 0;
  float _center = 0;
  float _size = 0;
  ::Engine::Vector2 _positionStep;
  float _buttonsDirection = 1;
};

}  // namespace GameLib::Code::UI::Carousel
