/*
 * Lays items out in a row inside the content rectangle and moves the content until the current
 * item's x and the content's x add up to 0. AddItem builds the row and the lengths used for
 * wrapping, so it comes before UpdateButtons. Moves by index, click or drag go through MoveToItem,
 * which starts MoveRoutine; that glides the content frame by frame and calls Moving, until Finish
 * centres and shows the item. _activeButton is set as soon as a move starts and is empty during a
 * drag.
 */
#include "appservices/carousel/ui_carousel.h"

#include <cmath>

#include "core/collections/array_ext.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"
#include "ui/localization/localizator.h"

namespace GameLib::Code::UI::Carousel {

using Eng::EngineMath;
using Eng::Vector2;
using Eng::Vector3;

// ------------------------------------------------------------ item

void UICarouselItemBase::Initialization(int index, ClickedAction onItemClickedAction) {
  _index = index;
  GetSceneObject()->SetName("Item#" + std::to_string(index));
  _rectTransform = GetComponent<Eng::RectTransform>();
  _onItemClickedAction = std::move(onItemClickedAction);
  SwitchActiveState(false);
}

void UICarouselItemBase::SwitchActiveState(bool active) {
  if (_active) _active->SetActive(active);
}

void UICarouselItemBase::OnItemClicked() {
  if (_onItemClickedAction) _onItemClickedAction(*this);
}

// ------------------------------------------------------------ carousel

void UICarousel::AddItem(const Eng::Handle<UICarouselItemBase>& item) {
  const auto language = Quarn::Engine::Localization::Localizator::CurrentLanguage();
  _buttonsDirection = language && language->IsRightToLeft() ? -1.0f : 1.0f;
  Eng::Handle<UICarousel> self(this);
  item->Initialization(static_cast<int>(_elements.size()), [self](UICarouselItemBase& clicked) {
    if (self) self->MoveToItem(Eng::Handle<UICarouselItemBase>(&clicked));
  });
  // Initialization has to run first, as it fetches the rectangle used here. Only the position
  // takes the direction's sign; _positionStep stays positive as a length.
  item->RectTransform()->SetAnchoredPosition(_positionStep * _buttonsDirection);
  _elements.push_back(item);
  // Taken before the step grows: with four items of 1800 and a gap of 100, _size is 5700 (first to
  // last item), _center is 2850, and _positionStep then becomes 7600, the length by which items
  // and content wrap.
  _center = _positionStep.x * 0.5f;
  _size = _positionStep.x;
  ++_elementsCount;
  _positionStep = _positionStep + Vector2(_elementWidth + _spasing, 0);
}

void UICarousel::UpdateButtons() {
  for (const auto& element : _elements) element->UpdateItem();
  if (_elements.empty())
    throw System::ArgumentOutOfRangeException(
        "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
  MoveToItemImmediate(_elements[0]);
}

void UICarousel::MoveToItem(int index) {
  if (index < 0 || index >= static_cast<int>(_elements.size()))
    throw System::ArgumentOutOfRangeException(
        "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
  MoveToItem(_elements[static_cast<std::size_t>(index)]);
}

void UICarousel::SwitchOff() {
  if (_activeButton) _activeButton->SwitchActiveState(false);
}

void UICarousel::MoveToItem(const Eng::Handle<UICarouselItemBase>& item) {
  // Ends an earlier glide, so that two routines do not both write the content's position.
  StopAllRoutines();
  // Works on the old item, so it must come before _activeButton is replaced; the new item's object
  // is shown only by Finish.
  SwitchOff();
  _activeButton = item;
  _targetButton = item;
  _currentVelocity = Vector2();
  StartRoutine(MoveRoutine());
}

void UICarousel::MoveToItemImmediate(const Eng::Handle<UICarouselItemBase>& item) {
  StopAllRoutines();
  SwitchOff();
  _activeButton = item;
  _targetButton = item;
  _currentVelocity = Vector2();
  Finish(true);
}

Eng::Routine UICarousel::MoveRoutine() {
  while (true) {
    // Zero when the target is centred. Read anew each frame, since Moving may shift target and
    // content by a whole row. The squared distance is what _delta limits.
    const Vector2 d = _content->AnchoredPosition() + _targetButton->RectTransform()->AnchoredPosition();
    if (d.SqrMagnitude() <= _delta) {
      Finish(false);
      co_return;
    }
    _content->SetAnchoredPosition(Vector2::SmoothDamp(_content->AnchoredPosition(),
                                                      _targetButton->RectTransform()->AnchoredPosition() * -1.0f,
                                                      _currentVelocity, _smoothTime, _maxSpeed,
                                                      Eng::Time::DeltaTime()));
    Moving(false);
    co_await Eng::NextFrame{};
  }
}

void UICarousel::Finish(bool moving) {
  _activeButton->SwitchActiveState(true);
  _content->SetAnchoredPosition(Vector2(-_activeButton->RectTransform()->AnchoredPosition().x, 0));
  // Needed for an immediate move, where no frame of a glide has wrapped and scaled the row.
  if (moving) Moving(false);
}

void UICarousel::MoveNext(int currentIndex) {
  const int count = static_cast<int>(_elements.size());
  MoveToItem(count == 0 ? 0 : (currentIndex + 1) % count);  // no items: the index error
}

void UICarousel::MovePrevious(int currentIndex) {
  int index = currentIndex - 1;
  // With no items this leaves -1, which MoveToItem rejects.
  if (index < 0) index = static_cast<int>(_elements.size()) - 1;
  MoveToItem(index);
}

int UICarousel::CurrentIndex() const {
  if (_activeButton) return _activeButton->Index();
  auto central = FindCentralVideoButton();
  if (!central) throw System::NullReferenceException();
  return central->Index();
}

Eng::Handle<UICarouselItemBase> UICarousel::FindCentralVideoButton() const {
  const float contentX = _content->AnchoredPosition().x;
  return Quarn::Collections::ArrayExt::FindBest(
      _elements,
      [contentX](const Eng::Handle<UICarouselItemBase>& item) {
        return std::fabs(item->RectTransform()->AnchoredPosition().x + contentX);
      },
      [](float best, float candidate) { return candidate < best; });
}

void UICarousel::Moving(bool drag) {
  if (_elementsCount < _minElementsCount) return;
  float a = _content->AnchoredPosition().x;
  if (!drag) {
    // With four items a content x of 1000 becomes -6600; the loop below then shifts the visible
    // items by 7600 the other way, so the picture stays put.
    if (a > _maxDelta)
      _content->SetAnchoredPosition(Vector2(a - _positionStep.x, 0));
    else if (a + _size < -_maxDelta)
      _content->SetAnchoredPosition(Vector2(a + _positionStep.x, 0));
    a = _content->AnchoredPosition().x;
  }
  for (const auto& element : _elements) {
    auto rect = element->RectTransform();
    float b = a + rect->AnchoredPosition().x;
    if (b > _center) {
      rect->SetAnchoredPosition(rect->AnchoredPosition() - _positionStep);
      b -= _positionStep.x;
    } else if (b < -_center) {
      rect->SetAnchoredPosition(rect->AnchoredPosition() + _positionStep);
      b += _positionStep.x;
    }
    // Beyond one item width the factor passes 1 and Lerp holds the scale at 1.0.
    const float s = EngineMath::Lerp(1.1f, 1.0f, std::fabs(b) / _elementWidth);
    rect->SetLocalScale(Vector3(s, s, 0));
  }
}

void UICarousel::OnBeginDrag(const Eng::PointerEventDataPtr& eventData) {
  if (eventData->PointerId() > 0) return;
  _dragPositionX = _content->AnchoredPosition().x;
  // Must precede the clearing of _activeButton, or CurrentIndex would return the item nearest the
  // centre instead of the current one.
  _dragIndex = CurrentIndex();
  StopAllRoutines();
  SwitchOff();
  _activeButton = nullptr;
}

void UICarousel::OnDrag(const Eng::PointerEventDataPtr& eventData) {
  if (eventData->PointerId() > 0) return;
  Moving(true);
}

void UICarousel::OnEndDrag(const Eng::PointerEventDataPtr& eventData) {
  if (eventData->PointerId() > 0) return;
  const float d = _dragPositionX - _content->AnchoredPosition().x;
  const int count = static_cast<int>(_elements.size());
  if (count == 0) return;  // nothing to go to
  if (std::fabs(d) < _elementWidth + _spasing) {
    // A positive d means the content moved left. In a left-to-right row 500 gives the next item;
    // right to left the sign flips and 500 gives the previous one. A d of 0 goes forward.
    if (_buttonsDirection * EngineMath::Sign(d) < 0)
      MoveToItem(_dragIndex - 1 < 0 ? count - 1 : _dragIndex - 1);
    else
      MoveToItem((_dragIndex + 1) % count);
  } else {
    MoveToItem(FindCentralVideoButton());
  }
}

}  // namespace GameLib::Code::UI::Carousel
