#pragma once
// Paginators: an endless, looping row of slides shown through two page
// objects (a left and a right page) that move side by side and are refilled
// with the right slide indices as the row scrolls. A paginator pages by
// itself as a slide show, follows horizontal drags with a snap to the
// nearest page, advances on a click, jumps to the page of a pressed
// indicator, and hands vertical gestures on to an enclosing scroll view.
//
// The row's position is one 64-bit offset in units of 10000 per page: the
// left page shows slide (offset / 10000) mod count, the right page the next.
// A paginator without slides has no page (both indices -1) and moves
// nothing.
//
// Two families share one model (detail::PaginatorParts and its
// operations): UIPaginatorBase with UIPaginator (indicators) and
// UIPaginatorWithArrows (previous and next), set up on awake; and the single
// SliderPaginator, set up when first enabled (later enablings only count
// the pages again: its pages and gesture handlers are made once).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/float_change_buffer.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/ui_behaviour.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"
#include "ui/localization/localized_text.h"

namespace Halcyra::Lib::UI::ImageSlider {

enum class PaginatorState : std::int32_t { Nothing = 0, Start = 1, Slide = 2, Scroll = 3 };

// The engine events of a paginator: the two pages once made; (transition,
// left index, right index) at every redraw.
using OnPageTransitionEngineEvent = Eng::EngineEvent<Eng::Handle<Eng::RectTransform>, Eng::Handle<Eng::RectTransform>>;
using OnTransitionEngineEvent = Eng::EngineEvent<float, int, int>;

// One indicator button: its colour set follows its selection.
class ImageSliderIndicator {
 public:
  ImageSliderIndicator(Eng::Handle<Eng::Button> button, bool selected, float animationDuration,
                       Eng::Color selectedColor, Eng::Color unselectedColor);
  bool Selected() const { return _selected; }
  // Updates the button: normal, highlighted, pressed and disabled colours
  // become the target colour, the fade takes the animation duration.
  void SetSelected(bool selected);
  const Eng::Handle<Eng::Button>& Button() const { return _button; }
  void Show();
  void Destroy();
  Eng::Color GetIndicatorTargetColor() const;

  Eng::Color PaginatorButtonSelectedColor;
  Eng::Color PaginatorButtonUnselectedColor;

 private:
  void UpdateButton();

  Eng::Handle<Eng::Button> _button;
  bool _selected = true;
  float _animationDuration = 0.1f;
};

namespace detail {

// The fields of a paginator component that the shared operations work on.
struct PaginatorParts {
  int& slideCount;
  Eng::Handle<Eng::RectTransform>& pagePanel;
  Eng::Handle<Eng::SceneObject>& pageTemplate;
  Eng::Handle<Eng::ScrollRect>& scrollRect;
  bool& flipDirectionForRtlLanguages;
  float& slideShowDelay;
  float& slideAnimationDuration;
  OnPageTransitionEngineEvent& onCreation;
  OnTransitionEngineEvent& onTransitionEvent;
  Eng::EngineEvent<>& onSlideOrButtonClick;
  Halcyra::Lib::Util::FloatChangeBuffer& deltaChangeBuffer;
  Eng::Vector3& offsetMin;
  Eng::Vector3& pageSize;
  std::int64_t& currentOffsetLong;
  std::int64_t& currentOffsetRatio;
  Tweening::TweenPtr& currentTween;
  Eng::Handle<Eng::RectTransform>& leftTransform;
  Eng::Handle<Eng::RectTransform>& rightTransform;
  PaginatorState& state;
  // The component's own redraw (indicator paginators select their
  // indicator there) and its page count update.
  std::function<void()> redraw;
  std::function<void()> updatePageCounts;
  // Whether the component still exists (tween callbacks check it).
  std::function<bool()> alive;
};

int LeftImageIndex(const PaginatorParts& p);
int RightImageIndex(const PaginatorParts& p);
void SetCurrentOffset(PaginatorParts& p, std::int64_t offset);
int IndexDirection(const PaginatorParts& p);
// The pages, the gesture handlers and the sizes (not the page count update).
void SetUp(PaginatorParts& p, const std::function<PaginatorParts()>& parts);
// Places the pages, raises the transition event; the fraction.
float Redraw(PaginatorParts& p);
void StartSlide(PaginatorParts& p, const std::function<PaginatorParts()>& parts, bool withDelay,
                int slideIndexDelta, float timeScale);
void StopTween(PaginatorParts& p);
// The indicator row again: one per slide, the first selected.
void RebuildIndicators(PaginatorParts& p, std::vector<std::shared_ptr<ImageSliderIndicator>>& indicators,
                       Eng::Handle<Eng::RectTransform>& panel, Eng::Handle<Eng::Button>& buttonTemplate,
                       Eng::Color selected, Eng::Color unselected, const std::function<void(int)>& clicked);
void SelectIndicator(const PaginatorParts& p, float fraction,
                     const std::vector<std::shared_ptr<ImageSliderIndicator>>& indicators);

}  // namespace detail

class UIPaginatorBase : public Eng::UIBehaviour {
  SYSTEM_CLASS(UIPaginatorBase, "Halcyra.Lib.UI.ImageSlider.UIPaginatorBase", Eng::UIBehaviour)

 public:
  using State = PaginatorState;
  static constexpr std::int64_t kOffsetRatio = 10000;

  static void Describe(auto& t) {
    using P = UIPaginatorBase;
    t.Field("_slideCount", &P::_slideCount)
        .Field("_pagePanel", &P::_pagePanel)
        .Field("_pageTemplate", &P::_pageTemplate)
        .Field("_scrollRect", &P::_scrollRect)
        .Field("_flipDirectionForRtlLanguages", &P::_flipDirectionForRtlLanguages)
        .Field("SlideShowDelay", &P::SlideShowDelay)
        .Field("SlideAnimationDuration", &P::SlideAnimationDuration);
  }

  int SlideCount() const { return _slideCount; }
  // Sets the count and updates the pages.
  void SetSlideCount(int count);
  std::int64_t CurrentOffsetLong() const { return _currentOffsetLong; }
  void SetCurrentOffsetLong(std::int64_t offset);
  int LeftImageIndex();
  int RightImageIndex();
  State CurrentState() const { return _state; }
  const Eng::Handle<Eng::RectTransform>& LeftPage() const { return _leftTransform; }
  const Eng::Handle<Eng::RectTransform>& RightPage() const { return _rightTransform; }

  // Redraw, then the slide show from here.
  virtual void UpdatePageCounts();
  // Places the pages and raises OnTransitionEvent; the fraction of the page
  // by which the row has moved.
  virtual float Redraw();
  void StartSlide(bool withDelay, int slideIndexDelta, float timeScale);

  float SlideShowDelay = 0;
  float SlideAnimationDuration = 0;
  OnPageTransitionEngineEvent OnCreation;
  OnTransitionEngineEvent OnTransitionEvent;
  Eng::EngineEvent<> OnSlideOrButtonClick;

 protected:
  void Awake() override;
  void OnDestroy() override;
  detail::PaginatorParts Parts();
  int Direction();

 private:
  int _slideCount = 0;
  Eng::Handle<Eng::RectTransform> _pagePanel;
  Eng::Handle<Eng::SceneObject> _pageTemplate;
  Eng::Handle<Eng::ScrollRect> _scrollRect;
  bool _flipDirectionForRtlLanguages = false;
  Halcyra::Lib::Util::FloatChangeBuffer _deltaChangeBuffer{10};
  Eng::Vector3 _offsetMin;
  Eng::Vector3 _pageSize;
  std::int64_t _currentOffsetLong = 0;
  std::int64_t _currentOffsetRatio = kOffsetRatio;
  Tweening::TweenPtr _currentTween;
  Eng::Handle<Eng::RectTransform> _leftTransform;
  Eng::Handle<Eng::RectTransform> _rightTransform;
  State _state = State::Nothing;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// A paginator with one indicator button per slide.
class UIPaginator : public UIPaginatorBase {
  SYSTEM_CLASS(UIPaginator, "Halcyra.Lib.UI.ImageSlider.UIPaginator", UIPaginatorBase)

 public:
  static void Describe(auto& t) {
    t.Field("PaginatorButtonSelectedColor", &UIPaginator::PaginatorButtonSelectedColor)
        .Field("PaginatorButtonUnselectedColor", &UIPaginator::PaginatorButtonUnselectedColor)
        .Field("_paginatorsPanel", &UIPaginator::_paginatorsPanel)
        .Field("_paginatorButtonTemplate", &UIPaginator::_paginatorButtonTemplate);
  }

  // The indicators again (reversed for a right-to-left language when the
  // direction flips), then the base's update.
  void UpdatePageCounts() override;
  // The base's redraw, then the indicator of the left page (fraction below
  // 0.5) or of the right page is the selected one.
  float Redraw() override;
  const std::vector<std::shared_ptr<ImageSliderIndicator>>& Indicators() const { return _paginatorButtons; }

  Eng::Color PaginatorButtonSelectedColor = Eng::Color::White();
  Eng::Color PaginatorButtonUnselectedColor = Eng::Color::White();

 private:
  void IndicatorClicked(int index);

  Eng::Handle<Eng::RectTransform> _paginatorsPanel;
  Eng::Handle<Eng::Button> _paginatorButtonTemplate;
  std::vector<std::shared_ptr<ImageSliderIndicator>> _paginatorButtons;
};

// A paginator with previous and next operations for arrow buttons.
class UIPaginatorWithArrows : public UIPaginatorBase {
  SYSTEM_CLASS(UIPaginatorWithArrows, "Halcyra.Lib.UI.ImageSlider.UIPaginatorWithArrows", UIPaginatorBase)

 public:
  void Next();
  void Previous();
};

}  // namespace Halcyra::Lib::UI::ImageSlider

namespace Halcyra::Gamelib::UI::Slider {

class SliderPaginator : public Eng::UIBehaviour {
  SYSTEM_CLASS(SliderPaginator, "Halcyra.Gamelib.UI.Slider.SliderPaginator", Eng::UIBehaviour)

 public:
  using State = Halcyra::Lib::UI::ImageSlider::PaginatorState;
  using ImageSliderIndicator = Halcyra::Lib::UI::ImageSlider::ImageSliderIndicator;

  static void Describe(auto& t) {
    using P = SliderPaginator;
    t.Field("PaginatorButtonSelectedColor", &P::PaginatorButtonSelectedColor)
        .Field("PaginatorButtonUnselectedColor", &P::PaginatorButtonUnselectedColor)
        .Field("_slideCount", &P::_slideCount)
        .Field("_paginatorsPanel", &P::_paginatorsPanel)
        .Field("_pagePanel", &P::_pagePanel)
        .Field("_pageTemplate", &P::_pageTemplate)
        .Field("_paginatorButtonTemplate", &P::_paginatorButtonTemplate)
        .Field("_scrollRect", &P::_scrollRect)
        .Field("_flipDirectionForRtlLanguages", &P::_flipDirectionForRtlLanguages)
        .Field("SlideShowDelay", &P::SlideShowDelay)
        .Field("SlideAnimationDuration", &P::SlideAnimationDuration);
  }

  int SlideCount() const { return _slideCount; }
  // The count (the container sets it before counting the pages).
  void SetSlideCountField(int count) { _slideCount = count; }
  std::int64_t CurrentOffsetLong() const { return _currentOffsetLong; }
  void SetCurrentOffsetLong(std::int64_t offset);
  int LeftImageIndex();
  int RightImageIndex();
  State CurrentState() const { return _state; }
  const Eng::Handle<Eng::RectTransform>& LeftPage() const { return _leftTransform; }
  const Eng::Handle<Eng::RectTransform>& RightPage() const { return _rightTransform; }
  const std::vector<std::shared_ptr<ImageSliderIndicator>>& Indicators() const { return _paginatorButtons; }

  // Nothing while the component is not active and enabled; else the
  // indicators again and the slide show from here.
  void UpdatePageCounts();
  void Redraw();
  void StartSlide(bool withDelay, int slideIndexDelta, float timeScale);

  Eng::Color PaginatorButtonSelectedColor = Eng::Color::White();
  Eng::Color PaginatorButtonUnselectedColor = Eng::Color::White();
  float SlideShowDelay = 0;
  float SlideAnimationDuration = 0;
  Halcyra::Lib::UI::ImageSlider::OnPageTransitionEngineEvent OnCreation;
  Halcyra::Lib::UI::ImageSlider::OnTransitionEngineEvent OnTransitionEvent;
  Eng::EngineEvent<> OnSlideOrButtonClick;

 protected:
  // The first enabling sets the paginator up; every enabling counts the
  // pages again.
  void OnEnable() override;
  void OnDestroy() override;

 private:
  Halcyra::Lib::UI::ImageSlider::detail::PaginatorParts Parts();
  void IndicatorClicked(int index);

  int _slideCount = 0;
  Eng::Handle<Eng::RectTransform> _paginatorsPanel;
  Eng::Handle<Eng::RectTransform> _pagePanel;
  Eng::Handle<Eng::SceneObject> _pageTemplate;
  Eng::Handle<Eng::Button> _paginatorButtonTemplate;
  Eng::Handle<Eng::ScrollRect> _scrollRect;
  bool _flipDirectionForRtlLanguages = false;
  std::vector<std::shared_ptr<ImageSliderIndicator>> _paginatorButtons;
  Halcyra::Lib::Util::FloatChangeBuffer _deltaChangeBuffer{10};
  Eng::Vector3 _offsetMin;
  Eng::Vector3 _pageSize;
  std::int64_t _currentOffsetLong = 0;
  std::int64_t _currentOffsetRatio = 10000;
  Tweening::TweenPtr _currentTween;
  Eng::Handle<Eng::RectTransform> _leftTransform;
  Eng::Handle<Eng::RectTransform> _rightTransform;
  State _state = State::Nothing;
  bool _setUp = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// A page's content.
class SlideHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(SlideHierarchy, "Halcyra.Gamelib.UI.Slider.SlideHierarchy", Eng::Behaviour)

 public:
  struct SlideItem {
    SYSTEM_STRUCT(SlideItem, "Halcyra.Gamelib.UI.Slider.SlideHierarchy+SlideItem")

   public:
    static void Describe(auto& t) { t.Field("TitleKey", &SlideItem::TitleKey); }
    std::string TitleKey;
  };

  static void Describe(auto& t) { t.Field("_title", &SlideHierarchy::_title); }

  // The title's key becomes the item's.
  void OnTransition(const SlideItem& item);

 private:
  Eng::Handle<Quarn::Engine::Localization::LocalizedRichTextUI> _title;
};

// Fills a slider paginator's pages with localized titles.
class SlideContainer : public Eng::Behaviour {
  SYSTEM_CLASS(SlideContainer, "Halcyra.Gamelib.UI.Slider.SlideContainer", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_paginator", &SlideContainer::_paginator).Field("_items", &SlideContainer::_items);
  }

  // Keeps the action (the application id is not used), sets the
  // paginator's count to the number of items and counts its pages.
  void Init(const std::string& appId, std::function<void()> onSlideClicked);
  // The template wires the paginator's events to these.
  void OnPageCreation(Eng::Handle<Eng::RectTransform> left, Eng::Handle<Eng::RectTransform> right);
  void OnTransition(float transition, int leftIndex, int rightIndex);

 private:
  Eng::Handle<SliderPaginator> _paginator;
  std::vector<SlideHierarchy::SlideItem> _items;
  std::function<void()> _onSlideClicked;
  Eng::Handle<SlideHierarchy> _leftSlide;
  Eng::Handle<SlideHierarchy> _rightSlide;
};

namespace detail {
void RegisterPaginatorTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib::UI::Slider
