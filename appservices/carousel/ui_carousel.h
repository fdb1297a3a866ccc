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

#include "platform/engine/ui/event_system.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/ui/ui_behaviour.h"
#include "platform/runtime/type_registry.h"

namespace GameLib::Code::UI::Carousel {

// The base of an item view; screens derive their items from it.
class UICarouselItemBase : public Eng::Behaviour {
  SYSTEM_CLASS(UICarouselItemBase, "GameLib.Code.UI.Carousel.UICarouselItemBase", Eng::Behaviour)

 public:
  static void Describe(auto& t) { t.Field("_active", &UICarouselItemBase::_active); }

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
  const Eng::Handle<Eng::RectTransform>& RectTransform() const { return _rectTransform; }

 protected:
  // Shown while the item is current (set in the item's template).
  Eng::Handle<Eng::SceneObject> _active;

 private:
  Eng::Handle<Eng::RectTransform> _rectTransform;
  int _index = 0;
  ClickedAction _onItemClickedAction;
};

class UICarousel : public Eng::UIBehaviour,
                   public virtual Eng::IBeginDragHandler,
                   public virtual Eng::IDragHandler,
                   public virtual Eng::IEndDragHandler {
  SYSTEM_CLASS(UICarousel, "GameLib.Code.UI.Carousel.UICarousel", Eng::UIBehaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_content", &UICarousel::_content)
        .Field("_spasing", &UICarousel::_spasing)
        .Field("_elementWidth", &UICarousel::_elementWidth)
        .Field("_minElementsCount", &UICarousel::_minElementsCount)
        .Field("_smoothTime", &UICarousel::_smoothTime)
        .Field("_maxSpeed", &UICarousel::_maxSpeed)
        .Field("_delta", &UICarousel::_delta);
  }

  const Eng::Handle<Eng::RectTransform>& Content() const { return _content; }

  // Lays the item out after the earlier ones (to the left for a
  // right-to-left language) and gives it its index.
  void AddItem(const Eng::Handle<UICarouselItemBase>& item);
  // UpdateItem on every item, then the first becomes current at once; with
  // no items an ArgumentOutOfRangeException.
  void UpdateButtons();
  void MoveToItem(const Eng::Handle<UICarouselItemBase>& item);
  void MoveToItem(int index);
  // Stops any move, makes the item current and centres it at once.
  void MoveToItemImmediate(const Eng::Handle<UICarouselItemBase>& item);
  void MoveNext() { MoveNext(CurrentIndex()); }
  void MovePrevious() { MovePrevious(CurrentIndex()); }
  void MoveNext(int currentIndex);
  void MovePrevious(int currentIndex);
  // The current item's index, else the index of the item nearest the centre.
  int CurrentIndex() const;
  // The item whose x plus the content's x is smallest in absolute value
  // (the earlier one on a tie); none without items.
  Eng::Handle<UICarouselItemBase> FindCentralVideoButton() const;

  void OnBeginDrag(const Eng::PointerEventDataPtr& eventData) override;
  void OnDrag(const Eng::PointerEventDataPtr& eventData) override;
  void OnEndDrag(const Eng::PointerEventDataPtr& eventData) override;

  const std::vector<Eng::Handle<UICarouselItemBase>>& Elements() const { return _elements; }
  const Eng::Handle<UICarouselItemBase>& ActiveButton() const { return _activeButton; }


 protected:
  void Start() override { _maxDelta = _elementWidth * 0.5f; }

 private:
  // Template settings.
  Eng::Handle<Eng::RectTransform> _content;
  float _spasing = 100;
  float _elementWidth = 1800;
  int _minElementsCount = 4;
  float _smoothTime = 0.05f;
  float _maxSpeed = 10000;
  float _delta = 1;

  void Moving(bool drag);
  Eng::Routine MoveRoutine();
  void Finish(bool moving);
  void SwitchOff();

  std::vector<Eng::Handle<UICarouselItemBase>> _elements;
  int _elementsCount = 0;
  Eng::Handle<UICarouselItemBase> _activeButton;
  Eng::Handle<UICarouselItemBase> _targetButton;
  Eng::Vector2 _currentVelocity;
  float _dragPositionX = 0;
  int _dragIndex = 0;
  float _maxDelta = 0;
  float _center = 0;
  float _size = 0;
  Eng::Vector2 _positionStep;
  float _buttonsDirection = 1;
};

}  // namespace GameLib::Code::UI::Carousel
