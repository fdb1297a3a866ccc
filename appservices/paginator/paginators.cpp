/*
 * Runs an endless slider out of two page objects that move side by side. The position is a single
 * integer offset in which currentOffsetRatio units make one page; tweens, drags and clicks change
 * it through SetCurrentOffset and then redraw, which places the pages and reports the fraction and
 * the two slide indices. The functions in detail work on a PaginatorParts bundle that a component
 * builds from its fields, so UIPaginatorBase and SliderPaginator share them. SetUp must precede
 * the first useful redraw because it creates and measures the pages. SlideContainer supplies the
 * slide count and fills the pages.
 */
#include "appservices/paginator/paginators.h"

#include <cmath>

#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/event_trigger.h"
#include "platform/tween/tweens.h"
#include "ui/localization/localizator.h"

namespace Halcyra::Lib::UI::ImageSlider {

// ---- indicator ----

ImageSliderIndicator::ImageSliderIndicator(Eng::Handle<Eng::Button> button, bool selected, float animationDuration,
                                           Eng::Color selectedColor, Eng::Color unselectedColor)
    : PaginatorButtonSelectedColor(selectedColor),
      PaginatorButtonUnselectedColor(unselectedColor),
      _button(std::move(button)),
      _selected(selected),
      _animationDuration(animationDuration) {}

// The flag is kept even without a button, since UpdateButton then returns early.
void ImageSliderIndicator::SetSelected(bool selected) {
  _selected = selected;
  UpdateButton();
}

void ImageSliderIndicator::Show() {
  if (_button) _button->GetSceneObject()->SetActive(true);
  UpdateButton();
}

// Removes the button's whole scene object, not only the Button component.
void ImageSliderIndicator::Destroy() {
  if (_button) Eng::Object::Destroy(_button->GetSceneObject().Get());
}

Eng::Color ImageSliderIndicator::GetIndicatorTargetColor() const {
  return _selected ? PaginatorButtonSelectedColor : PaginatorButtonUnselectedColor;
}

void ImageSliderIndicator::UpdateButton() {
  if (!_button) return;
  // The block is a local copy, so the edits below take effect only through SetColors.
  Eng::ColorBlock colors = _button->Colors();
  const Eng::Color target = GetIndicatorTargetColor();
  // The four states share one colour, so hovering over, pressing or disabling the button does not
  // blur which page is selected.
  colors.normalColor = target;
  colors.highlightedColor = target;
  colors.pressedColor = target;
  colors.disabledColor = target;
  colors.fadeDuration = _animationDuration;
  _button->SetColors(colors);
}

namespace detail {

namespace {

// The horizontal world position of a screen point through the camera.
float WorldX(Eng::Camera& camera, Eng::Vector2 screen) {
  return camera.ScreenToWorldPoint(Eng::Vector3(screen.x, screen.y, 0)).x;
}

}  // namespace

// Turns the offset into the slide on the left page, or -1 without slides. The offset may run past
// one round, so the page is reduced by the slide count: with 1000 units a page and 3 slides, 4500
// is page 4 and slide 1. C++ keeps the sign in %, hence the correction for a negative remainder.
int LeftImageIndex(const PaginatorParts& p) {
  if (p.slideCount <= 0) return -1;
  const std::int64_t page = p.currentOffsetLong / p.currentOffsetRatio;
  std::int64_t index = page % p.slideCount;
  if (index < 0) index += p.slideCount;
  return static_cast<int>(index);
}

// The slide after the left one, wrapping to 0 behind the last. A single slide is therefore its own
// right neighbour, and both pages show it.
int RightImageIndex(const PaginatorParts& p) {
  if (p.slideCount <= 0) return -1;
  const int left = LeftImageIndex(p);
  return left + 1 >= p.slideCount ? 0 : left + 1;
}

// A negative offset is moved up by one full round, which shows the same slide: with 1000 units a
// page and 3 slides, -10 becomes 2990, near the end of slide 2. Only one round is added, so
// callers must not go further below zero than that. Large offsets are left as they are.
void SetCurrentOffset(PaginatorParts& p, std::int64_t offset) {
  if (offset < 0) offset += static_cast<std::int64_t>(p.slideCount) * p.currentOffsetRatio;
  p.currentOffsetLong = offset;
}

// The sign of "next" in slide indices: -1 only when flipping is enabled and the current language
// reads right to left. With no current language it is 1.
int IndexDirection(const PaginatorParts& p) {
  if (!p.flipDirectionForRtlLanguages) return 1;
  auto language = Quarn::Engine::Localization::Localizator::CurrentLanguage();
  return language && language->IsRightToLeft() ? -1 : 1;
}

// Places both pages for the current offset, then tells the listeners, and returns how far the left
// page has moved out, from 0 up to but not including 1. Without slides the fraction is 0 and both
// reported indices are -1.
float Redraw(PaginatorParts& p) {
  float fraction = 0.0f;
  if (p.slideCount > 0) {
    std::int64_t within = p.currentOffsetLong % p.currentOffsetRatio;
    if (within < 0) within += p.currentOffsetRatio;
    fraction = static_cast<float>(within) / static_cast<float>(p.currentOffsetRatio);
  }
  // With a page 800 wide, a start at 0 and a fraction of 0.25, the left page goes to -200 and the
  // right one to 600, so they always touch.
  const Eng::Vector3 position = p.offsetMin - p.pageSize * fraction;
  const Eng::Vector2 left(position.x, position.y);
  const Eng::Vector2 right(position.x + p.pageSize.x, position.y + p.pageSize.y);
  if (p.leftTransform) {
    // Both offsets of a page get the same value, so it shifts without changing size.
    p.leftTransform->SetOffsetMin(left);
    p.leftTransform->SetOffsetMax(left);
  }
  if (p.rightTransform) {
    p.rightTransform->SetOffsetMin(right);
    p.rightTransform->SetOffsetMax(right);
  }
  p.onTransitionEvent.Invoke(fraction, LeftImageIndex(p), RightImageIndex(p));
  return fraction;
}

void StopTween(PaginatorParts& p) {
  // The handle is cleared as well, so a later stop does not kill the same tween twice.
  if (p.currentTween) p.currentTween->Kill(false);
  p.currentTween = nullptr;
}

// Animates from the current offset to a page boundary slideIndexDelta pages away, then queues the
// next delayed slide, so one call keeps a slide show going. timeScale multiplies the duration, so
// 0.25 makes the move four times as fast.
void StartSlide(PaginatorParts& p, const std::function<PaginatorParts()>& parts, bool withDelay, int slideIndexDelta,
                float timeScale) {
  // Without slides there is no page to go to.
  if (p.slideCount <= 0) return;
  // An automatic slide needs at least two slides and a delay other than 0. This return comes
  // before StopTween, so a tween already running goes on.
  if (withDelay && (p.slideCount < 2 || p.slideShowDelay == 0.0f)) return;
  StopTween(p);
  auto sequence = Tweening::NewSequence();
  sequence->SetUpdate(true);
  if (withDelay && p.slideShowDelay > 0.0f) sequence->AppendInterval(p.slideShowDelay);
  const std::int64_t start = p.currentOffsetLong;
  // Starting inside a page still ends on a boundary: with 1000 units a page, 2500 plus one page is
  // 3500 and is cut to 3000, while 2500 minus one page is 1500 and is cut to 1000.
  std::int64_t end = start + static_cast<std::int64_t>(slideIndexDelta) * p.currentOffsetRatio;
  end = end / p.currentOffsetRatio * p.currentOffsetRatio;  // toward zero, to a page boundary
  sequence->Append(Tweening::Virtual(0.0f, static_cast<float>(p.currentOffsetRatio),
                                     p.slideAnimationDuration * timeScale,
                                     [parts, start, end](float value) {
                                       auto q = parts();
                                       if (!q.alive()) return;
                                       const auto step = static_cast<std::int64_t>(value);
                                       // The tween runs over the units of one page whatever the
                                       // distance, and the integer formula scales it: from 2500 to
                                       // 3000 with 1000 units a page, step 500 gives 2750 and step
                                       // 1000 gives exactly 3000. An intermediate result below
                                       // zero is wrapped by SetCurrentOffset, while start and end
                                       // stay unwrapped so that the movement keeps its direction.
                                       SetCurrentOffset(q, start + (end - start) * step / q.currentOffsetRatio);
                                       q.redraw();
                                     })
                       ->SetEase(Tweening::Ease::Linear));
  // Closes the loop of the slide show. With a delay of 0 the nested call returns at once and the
  // show ends after this slide. The direction is read again here, so a change of language applies
  // from the next slide on.
  sequence->AppendCallback([parts] {
    auto q = parts();
    if (q.alive()) StartSlide(q, parts, true, IndexDirection(q), 1.0f);
  });
  p.currentTween = sequence;
}

// Creates the two pages, hooks up the pointer events and measures the page. It adds pages and
// handlers on every call, so a component must run it only once. A missing panel or template throws
// before anything is created.
void SetUp(PaginatorParts& p, const std::function<PaginatorParts()>& parts) {
  if (!p.pagePanel || !p.pageTemplate) throw System::NullReferenceException();
  Eng::Transform* panel = p.pagePanel.Get();
  p.leftTransform = Eng::Instantiate(*p.pageTemplate, panel)->GetTransform().As<Eng::RectTransform>();
  p.rightTransform = Eng::Instantiate(*p.pageTemplate, panel)->GetTransform().As<Eng::RectTransform>();
  // Listeners get the pages before any transition is raised, so they can look up the components
  // they will fill. The template is hidden only after it has been cloned.
  p.onCreation.Invoke(p.leftTransform, p.rightTransform);
  p.pageTemplate->SetActive(false);

  auto trigger = p.pagePanel->GetSceneObject()->GetComponent<Eng::EventTrigger>();
  if (!trigger) trigger = p.pagePanel->GetSceneObject()->AddComponent<Eng::EventTrigger>();
  using Handler = std::function<void(PaginatorParts&, const Eng::PointerEventDataPtr&)>;
  // Wraps each handler so that it works on freshly fetched parts, does nothing once the paginator
  // is gone, and ignores event data that is not a pointer event.
  auto add = [&](Eng::EventTriggerType type, Handler handler) {
    auto entry = std::make_shared<Eng::EventTrigger::Entry>();
    entry->eventID = type;
    entry->callback.AddListener([parts, handler](Eng::BaseEventDataPtr data) {
      auto q = parts();
      if (!q.alive()) return;
      if (auto pointer = std::dynamic_pointer_cast<Eng::PointerEventData>(data)) handler(q, pointer);
    });
    trigger->Triggers().push_back(entry);
  };
  add(Eng::EventTriggerType::BeginDrag, [](PaginatorParts& q, const Eng::PointerEventDataPtr& event) {
    // The axis is still unknown at this point, so the running tween stops and the scroll rect
    // hears of the drag as well; the first Drag event makes the choice.
    q.state = PaginatorState::Start;
    StopTween(q);
    q.deltaChangeBuffer.Reset();
    if (q.scrollRect) q.scrollRect->OnBeginDrag(event);
  });
  add(Eng::EventTriggerType::Drag, [](PaginatorParts& q, const Eng::PointerEventDataPtr& event) {
    Eng::Camera* camera = event->PressEventCamera();
    if (q.state == PaginatorState::Start && camera) {
      const Eng::Vector3 now = camera->ScreenToWorldPoint(Eng::Vector3(event->Position().x, event->Position().y, 0));
      const Eng::Vector2 before2 = event->Position() - event->Delta();
      const Eng::Vector3 before = camera->ScreenToWorldPoint(Eng::Vector3(before2.x, before2.y, 0));
      // The larger world-space movement decides, and a tie counts as scrolling. The state then
      // leaves Start, so the choice holds for the rest of the drag even if the pointer turns.
      q.state = std::fabs(now.x - before.x) > std::fabs(now.y - before.y) ? PaginatorState::Slide
                                                                           : PaginatorState::Scroll;
    }
    if (q.state == PaginatorState::Slide) {
      if (!camera || q.slideCount <= 0 || q.pageSize.x == 0.0f) return;
      // Previous minus current position, so d is positive when the pointer moves left, which
      // raises the offset and brings in the next slide.
      const float d = WorldX(*camera, event->Position() - event->Delta()) - WorldX(*camera, event->Position());
      // Converts the movement into offset units. With d = 0.4, a page 800 wide and 1000 units a
      // page, 80 / 800 of a page gives a step of 100. The zero width was excluded above because it
      // is the divisor.
      const auto step = static_cast<std::int64_t>(d * 200.0f * static_cast<float>(q.currentOffsetRatio) / q.pageSize.x);
      SetCurrentOffset(q, q.currentOffsetLong + step);
      q.deltaChangeBuffer.Add(d);
      q.redraw();
    } else if (q.state == PaginatorState::Scroll && q.scrollRect) {
      q.scrollRect->OnDrag(event);
    }
  });
  add(Eng::EventTriggerType::EndDrag, [parts](PaginatorParts& q, const Eng::PointerEventDataPtr& event) {
    if (q.state == PaginatorState::Slide) {
      const float sum = q.deltaChangeBuffer.GetAverage(30.0f);
      const std::int64_t ratio = q.currentOffsetRatio;
      const std::int64_t page = q.currentOffsetLong / ratio;
      const std::int64_t rest = q.currentOffsetLong - page * ratio;
      // The page snaps in the direction of the drag after about 15 percent of its width. With 1000
      // units a page, an offset of 2200 dragged forward has a rest of 200, reaches 150 and goes on
      // to 3000; an offset of 2800 dragged backward has 800, misses 850 and returns to 2000. A sum
      // of exactly 0 counts as forward.
      const std::int64_t threshold = sum < 0 ? ratio * 85 / 100 : ratio * 15 / 100;
      const std::int64_t target = rest >= threshold ? (page + 1) * ratio : page * ratio;
      const std::int64_t start = q.currentOffsetLong;
      StopTween(q);
      auto tween = Tweening::Virtual(0.0f, static_cast<float>(ratio), q.slideAnimationDuration * 0.5f,
                                     [parts, start, target](float value) {
                                       auto r = parts();
                                       if (!r.alive()) return;
                                       const auto step = static_cast<std::int64_t>(value);
                                       // OutBack runs past its end value before settling, so step
                                       // can exceed one page's units: from 2200 to 3000, a step of
                                       // 1100 gives 3080. Near slide 0 the overshoot can fall
                                       // below zero, where SetCurrentOffset wraps it to the last
                                       // slide.
                                       SetCurrentOffset(r, start + (target - start) * step / r.currentOffsetRatio);
                                       r.redraw();
                                     });
      tween->SetEase(Tweening::Ease::OutBack)->SetUpdate(true);
      // BeginDrag stopped the slide show, so it is queued again, with its delay, once the page has
      // settled.
      tween->OnComplete([parts] {
        auto r = parts();
        if (r.alive()) StartSlide(r, parts, true, IndexDirection(r), 1.0f);
      });
      q.currentTween = tween;
      q.onSlideOrButtonClick.Invoke();
      q.state = PaginatorState::Nothing;
    } else if (q.state == PaginatorState::Scroll && q.scrollRect) {
      q.scrollRect->OnEndDrag(event);
    }
  });
  add(Eng::EventTriggerType::PointerClick, [parts](PaginatorParts& q, const Eng::PointerEventDataPtr& event) {
    // A release that ends a drag is not a click; without this check it would start a second slide
    // on top of the snap.
    if (event->Dragging() || q.slideCount <= 0) return;
    StopTween(q);
    StartSlide(q, parts, false, IndexDirection(q), 0.25f);
    q.onSlideOrButtonClick.Invoke();
  });

  // Measured from the left page before any redraw has moved it, because Redraw adds its shift to
  // this starting offset. The height is left at 0, so pages move only sideways.
  const Eng::Vector2 offsetMin = p.leftTransform->OffsetMin();
  p.offsetMin = Eng::Vector3(offsetMin.x, offsetMin.y, 0);
  p.pageSize = Eng::Vector3(p.leftTransform->Rect().Width(), 0, 0);
}

// Replaces all indicators with one button per slide. The old ones are destroyed first, and without
// a template or panel the list simply stays empty. The list is in slide order, which
// SelectIndicator relies on.
void RebuildIndicators(PaginatorParts& p, std::vector<std::shared_ptr<ImageSliderIndicator>>& indicators,
                       Eng::Handle<Eng::RectTransform>& panel, Eng::Handle<Eng::Button>& buttonTemplate,
                       Eng::Color selected, Eng::Color unselected, const std::function<void(int)>& clicked) {
  for (const auto& indicator : indicators) indicator->Destroy();
  indicators.clear();
  if (!buttonTemplate || !panel) return;
  auto templateObject = buttonTemplate->GetSceneObject();
  templateObject->SetActive(true);
  const bool flipped = IndexDirection(p) < 0;
  for (int i = 0; i < p.slideCount; ++i) {
    auto clone = Eng::Instantiate(*templateObject, panel.Get());
    auto button = clone->GetComponent<Eng::Button>();
    // Index 0 is marked only provisionally; the redraw that follows a rebuild selects the
    // indicator of the slide really in view.
    auto indicator =
        std::make_shared<ImageSliderIndicator>(button, i == 0, p.slideAnimationDuration, selected, unselected);
    // The index is captured by value, so each button reports its own slide after the loop has
    // moved on.
    button->OnClick().Subscribe([clicked, i] { clicked(i); });
    // Putting each clone in front reverses the display only: three slides appear as 2, 1, 0, while
    // indicators still holds 0, 1, 2.
    if (flipped) clone->GetTransform()->SetAsFirstSibling();
    indicator->Show();
    indicators.push_back(indicator);
  }
  templateObject->SetActive(false);
}

void SelectIndicator(const PaginatorParts& p, float fraction,
                     const std::vector<std::shared_ptr<ImageSliderIndicator>>& indicators) {
  // Selects the slide that fills more of the view; at exactly half the right one wins. Without
  // slides the index is -1 and matches no indicator.
  const int chosen = fraction < 0.5f ? LeftImageIndex(p) : RightImageIndex(p);
  for (std::size_t i = 0; i < indicators.size(); ++i)
    indicators[i]->SetSelected(static_cast<int>(i) == chosen);
}

}  // namespace detail

// ---- UIPaginatorBase ----

detail::PaginatorParts UIPaginatorBase::Parts() {
  // The callbacks hold a handle instead of this, so they can test whether the component still
  // exists. The initialisers below are positional and must keep the order of the members of
  // PaginatorParts.
  Eng::Handle<UIPaginatorBase> self(this);
  return detail::PaginatorParts{
      _slideCount, _pagePanel, _pageTemplate, _scrollRect, _flipDirectionForRtlLanguages, SlideShowDelay,
      SlideAnimationDuration, OnCreation, OnTransitionEvent, OnSlideOrButtonClick, _deltaChangeBuffer, _offsetMin,
      _pageSize, _currentOffsetLong, _currentOffsetRatio, _currentTween, _leftTransform, _rightTransform, _state,
      [self] {
        if (self) self->Redraw();
      },
      [self] {
        if (self) self->UpdatePageCounts();
      },
      [self] { return static_cast<bool>(self); }};
}

void UIPaginatorBase::Awake() {
  auto parts = Parts();
  Eng::Handle<UIPaginatorBase> self(this);
  // The shared code gets a function that builds the parts anew, because handlers and tweens run
  // long after the local bundle here has gone.
  detail::SetUp(parts, [self] { return self->Parts(); });
  UpdatePageCounts();
}

void UIPaginatorBase::OnDestroy() {
  auto parts = Parts();
  // Ends the slide show with the component, since its sequence would otherwise keep queueing
  // further slides.
  detail::StopTween(parts);
}

void UIPaginatorBase::SetSlideCount(int count) {
  _slideCount = count;
  UpdatePageCounts();
}

void UIPaginatorBase::SetCurrentOffsetLong(std::int64_t offset) {
  auto parts = Parts();
  detail::SetCurrentOffset(parts, offset);
}

int UIPaginatorBase::LeftImageIndex() { return detail::LeftImageIndex(Parts()); }
int UIPaginatorBase::RightImageIndex() { return detail::RightImageIndex(Parts()); }
int UIPaginatorBase::Direction() { return detail::IndexDirection(Parts()); }

void UIPaginatorBase::UpdatePageCounts() {
  // Redraws first, so the pages match the new count at once, even when the delayed slide below
  // does not start.
  Redraw();
  StartSlide(true, Direction(), 1.0f);
}

float UIPaginatorBase::Redraw() {
  auto parts = Parts();
  return detail::Redraw(parts);
}

void UIPaginatorBase::StartSlide(bool withDelay, int slideIndexDelta, float timeScale) {
  auto parts = Parts();
  Eng::Handle<UIPaginatorBase> self(this);
  detail::StartSlide(parts, [self] { return self->Parts(); }, withDelay, slideIndexDelta, timeScale);
}

// ---- UIPaginator ----

void UIPaginator::UpdatePageCounts() {
  auto parts = Parts();
  Eng::Handle<UIPaginator> self(this);
  // The indicators must match the slide count before the base call redraws and restarts the show.
  detail::RebuildIndicators(parts, _paginatorButtons, _paginatorsPanel, _paginatorButtonTemplate,
                            PaginatorButtonSelectedColor, PaginatorButtonUnselectedColor, [self](int index) {
                              if (self) self->IndicatorClicked(index);
                            });
  UIPaginatorBase::UpdatePageCounts();
}

float UIPaginator::Redraw() {
  // The base places the pages and yields the fraction that decides which indicator lights up.
  const float fraction = UIPaginatorBase::Redraw();
  detail::SelectIndicator(Parts(), fraction, _paginatorButtons);
  return fraction;
}

void UIPaginator::IndicatorClicked(int index) {
  auto parts = Parts();
  // Stopped here explicitly because StartSlide returns before its own stop when there are no
  // slides.
  detail::StopTween(parts);
  // The distance is counted from the left slide: on slide 3, indicator 1 gives -2. With 1000 units
  // a page, even an offset of 3400 ends at 1000, because StartSlide cuts 1400 to the boundary.
  StartSlide(false, index - LeftImageIndex(), 1.0f);
  OnSlideOrButtonClick.Invoke();
}

// ---- UIPaginatorWithArrows ----

void UIPaginatorWithArrows::Next() {
  auto parts = Parts();
  detail::StopTween(parts);
  StartSlide(false, Direction(), 0.25f);
  OnSlideOrButtonClick.Invoke();
}

void UIPaginatorWithArrows::Previous() {
  auto parts = Parts();
  detail::StopTween(parts);
  // From slide 0 the target lies below zero: with 3 slides and 1000 units a page the tween runs to
  // -1000, which SetCurrentOffset turns into 2000, the last slide.
  StartSlide(false, -Direction(), 0.25f);
  OnSlideOrButtonClick.Invoke();
}

}  // namespace Halcyra::Lib::UI::ImageSlider

namespace Halcyra::Gamelib::UI::Slider {

namespace ImageSlider = Halcyra::Lib::UI::ImageSlider;

ImageSlider::detail::PaginatorParts SliderPaginator::Parts() {
  Eng::Handle<SliderPaginator> self(this);
  return ImageSlider::detail::PaginatorParts{
      _slideCount, _pagePanel, _pageTemplate, _scrollRect, _flipDirectionForRtlLanguages, SlideShowDelay,
      SlideAnimationDuration, OnCreation, OnTransitionEvent, OnSlideOrButtonClick, _deltaChangeBuffer, _offsetMin,
      _pageSize, _currentOffsetLong, _currentOffsetRatio, _currentTween, _leftTransform, _rightTransform, _state,
      [self] {
        if (self) self->Redraw();
      },
      [self] {
        if (self) self->UpdatePageCounts();
      },
      [self] { return static_cast<bool>(self); }};
}

void SliderPaginator::OnEnable() {
  // The pages, handlers and sizes once: a second set-up would add pages
  // and handlers beside the first ones and measure a page already moved.
  if (!_setUp) {
    _setUp = true;
    auto parts = Parts();
    Eng::Handle<SliderPaginator> self(this);
    ImageSlider::detail::SetUp(parts, [self] { return self->Parts(); });
  }
  // Runs on each enabling, not just the first, and so picks up a slide count that was set while
  // the component was inactive.
  UpdatePageCounts();
}

void SliderPaginator::OnDestroy() {
  auto parts = Parts();
  ImageSlider::detail::StopTween(parts);
}

void SliderPaginator::SetCurrentOffsetLong(std::int64_t offset) {
  auto parts = Parts();
  ImageSlider::detail::SetCurrentOffset(parts, offset);
}

int SliderPaginator::LeftImageIndex() { return ImageSlider::detail::LeftImageIndex(Parts()); }
int SliderPaginator::RightImageIndex() { return ImageSlider::detail::RightImageIndex(Parts()); }

void SliderPaginator::UpdatePageCounts() {
  // An inactive paginator builds no indicators and starts no tween; OnEnable calls this again when
  // it becomes active.
  if (!IsActiveAndEnabled()) return;
  auto parts = Parts();
  Eng::Handle<SliderPaginator> self(this);
  ImageSlider::detail::RebuildIndicators(parts, _paginatorButtons, _paginatorsPanel, _paginatorButtonTemplate,
                                         PaginatorButtonSelectedColor, PaginatorButtonUnselectedColor,
                                         [self](int index) {
                                           if (self) self->IndicatorClicked(index);
                                         });
  // Comes after the rebuild, which marks indicator 0, so that the mark moves to the slide in view.
  Redraw();
  StartSlide(true, ImageSlider::detail::IndexDirection(parts), 1.0f);
}

void SliderPaginator::Redraw() {
  auto parts = Parts();
  const float fraction = ImageSlider::detail::Redraw(parts);
  ImageSlider::detail::SelectIndicator(parts, fraction, _paginatorButtons);
}

void SliderPaginator::StartSlide(bool withDelay, int slideIndexDelta, float timeScale) {
  auto parts = Parts();
  Eng::Handle<SliderPaginator> self(this);
  ImageSlider::detail::StartSlide(parts, [self] { return self->Parts(); }, withDelay, slideIndexDelta, timeScale);
}

void SliderPaginator::IndicatorClicked(int index) {
  auto parts = Parts();
  ImageSlider::detail::StopTween(parts);
  StartSlide(false, index - LeftImageIndex(), 1.0f);
  OnSlideOrButtonClick.Invoke();
}

// ---- slides ----

void SlideHierarchy::OnTransition(const SlideItem& item) {
  if (_title) _title->SetKey(item.TitleKey);
}

void SlideContainer::Init(const std::string& appId, std::function<void()> onSlideClicked) {
  (void)appId;
  // Stored before the paginator check, so the click callback is kept even when there is no
  // paginator.
  _onSlideClicked = std::move(onSlideClicked);
  if (!_paginator) return;
  // The count is put in the field first and applied by the next call; if the paginator is
  // inactive, that call does nothing and OnEnable applies the count later.
  _paginator->SetSlideCountField(static_cast<int>(_items.size()));
  _paginator->UpdatePageCounts();
}

void SlideContainer::OnPageCreation(Eng::Handle<Eng::RectTransform> left, Eng::Handle<Eng::RectTransform> right) {
  // The slide components are looked up once and kept, since transitions arrive with every redraw.
  // A missing page leaves an empty handle, which OnTransition skips.
  _leftSlide = left ? left->GetSceneObject()->GetComponent<SlideHierarchy>() : nullptr;
  _rightSlide = right ? right->GetSceneObject()->GetComponent<SlideHierarchy>() : nullptr;
}

void SlideContainer::OnTransition(float transition, int leftIndex, int rightIndex) {
  (void)transition;
  if (_items.empty()) return;
  const auto count = static_cast<int>(_items.size());
  // The indices come from the paginator, whose count may differ from the number of items and which
  // reports -1 without slides, so each is checked before use.
  if (_leftSlide && leftIndex >= 0 && leftIndex < count) _leftSlide->OnTransition(_items[leftIndex]);
  if (_rightSlide && rightIndex >= 0 && rightIndex < count) _rightSlide->OnTransition(_items[rightIndex]);
}

namespace detail {

void RegisterPaginatorTypes(System::ModuleBuilder& module) {
  using ImageSlider::PaginatorState;
  // The names are listed by hand beside the enumerators, so a state added to the enum needs an
  // entry here to be registered.
  module.Enum<PaginatorState>("Halcyra.Lib.UI.ImageSlider.UIPaginatorBase+State",
                              {{"Nothing", PaginatorState::Nothing},
                               {"Start", PaginatorState::Start},
                               {"Slide", PaginatorState::Slide},
                               {"Scroll", PaginatorState::Scroll}});
  module.Types<ImageSlider::UIPaginatorBase, ImageSlider::UIPaginator, ImageSlider::UIPaginatorWithArrows,
               SliderPaginator, SlideHierarchy::SlideItem, SlideHierarchy, SlideContainer>();
}

}  // namespace detail

}  // namespace Halcyra::Gamelib::UI::Slider
