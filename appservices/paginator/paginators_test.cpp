// The paginators: the slide show, drags with their snap, clicks, indicators,
// right-to-left rows, the scroll view's gestures, and rows without slides.
#include "appservices/paginator/paginators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/app_services_types.h"
#include "appservices/testing/serialized_fields.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/ui/event_trigger.h"
#include "ui/localization/localization_test_support.h"
#include "ui/localization/localizator.h"

namespace PaginatorTests {
namespace {

using Halcyra::Gamelib::UI::Slider::SlideContainer;
using Halcyra::Gamelib::UI::Slider::SliderPaginator;
using Halcyra::Lib::UI::ImageSlider::PaginatorState;
using Halcyra::Lib::UI::ImageSlider::UIPaginator;
using Halcyra::Lib::UI::ImageSlider::UIPaginatorBase;
using Halcyra::Lib::UI::ImageSlider::UIPaginatorWithArrows;
using Quarn::AppServices::Testing::SetSerialized;

// World units per screen pixel of the test camera (orthographic size 5 over
// 1080 pixels).
constexpr float kWorldPerPixel = 10.0f / 1080.0f;

// Each test runs on its own simulated device, with a localization table and an event camera. A
// test must put a paginator into root, by Clone or by its own Instantiate, before it calls
// Trigger, Event or Drag, because all three work through root.
class PaginatorTest : public ::testing::Test {
 protected:
  PaginatorTest() {
    Quarn::AppServices::RegisterAppServicesTypes();
    // The rtl row marks Arabic as a right-to-left language, which the reversed row test depends
    // on. The Slide_ rows are the titles that the slider test reads back in English.
    localization.AddProvider("Slides", std::string(
                                           "Key,English,Arabic\ntag,en,ar\nrtl,False,True\n"
                                           "Slide_A,First,Awal\nSlide_B,Second,Thani\n"));
    Quarn::Engine::Localization::Localizator::Initialize(std::nullopt);
    auto cameraObject = Eng::SceneObject::Create("EventCamera");
    auto camera = cameraObject->AddComponent<Eng::Camera>();
    // These two settings must agree with kWorldPerPixel: a half height of 5 makes the view 10
    // world units high, and Drag converts its distances with that ratio.
    SetSerialized(*camera, "_orthographic", true);
    SetSerialized(*camera, "_orthographicSize", 5.0f);
    raycaster = cameraObject->AddComponent<Eng::Physics2DRaycaster>();
  }
  template <class T>
  Eng::Handle<T> Clone(const std::string& name) {
    // Instantiate brings the clone up at once, so on return its pages exist and the delay of the
    // slide show is already running. Every Advance in a test counts from here.
    auto templ = Eng::Resources::Load<Eng::SceneObject>("Tests/Paginator/" + name);
    root = Eng::Instantiate(*templ);
    return root->GetComponent<T>();
  }
  Eng::Handle<Eng::EventTrigger> Trigger() {
    return root->GetTransform()->Find("Pages")->Owner()->GetComponent<Eng::EventTrigger>();
  }
  // The press raycast names the raycaster of the event camera as its module, which ties the screen
  // positions to that camera. The dragging flag is what tells a click that ends a drag from a
  // plain one.
  Eng::PointerEventDataPtr Event(Eng::Vector2 position, Eng::Vector2 delta, bool dragging = false) {
    auto e = std::make_shared<Eng::PointerEventData>();
    e->SetPosition(position);
    e->SetDelta(delta);
    e->SetDragging(dragging);
    Eng::RaycastResult hit;
    hit.module = raycaster;
    hit.sceneObject = root;
    e->SetPointerPressRaycast(hit);
    return e;
  }
  // A drag by `pages` of a page width (positive: towards the next page),
  // in `steps` moves, ended unless asked otherwise.
  void Drag(float pages, int steps = 1, bool end = true, Eng::Vector2 direction = {1, 0}) {
    auto trigger = Trigger();
    trigger->Execute(Eng::EventTriggerType::BeginDrag, Event({960, 540}, {0, 0}));
    // A whole page is 0.5 world units, or 54 pixels. For example, 0.2 pages in 4 steps gives 0.025
    // units and so 2.7 pixels a step.
    const float worldPerStep = pages * 100.0f / 200.0f / static_cast<float>(steps);
    const float pixels = worldPerStep / kWorldPerPixel;
    Eng::Vector2 at(960, 540);
    for (int i = 0; i < steps; ++i) {
      // The sign is reversed because the row advances when the pointer moves left. With direction
      // {0, 1} the same distance goes into y and x stays zero.
      const Eng::Vector2 delta(-pixels * direction.x, -pixels * direction.y);
      at = at + delta;
      trigger->Execute(Eng::EventTriggerType::Drag, Event(at, delta, true));
    }
    // The end event has no delta of its own, so the direction of the snap can only come from the
    // moves before it.
    if (end) trigger->Execute(Eng::EventTriggerType::EndDrag, Event(at, {0, 0}, true));
  }
  void Settle(double seconds = 1.0) { device().Advance(seconds); }
  Eng::Device& device() { return localization.device; }

  // As the first member it is built before the handles below and destroyed after them, so the
  // device outlives the objects they refer to.
  Quarn::Engine::Localization::Testing::LocalizationDevice localization{Eng::Testing::FixedStepOptions()};
  Eng::Handle<Eng::Physics2DRaycaster> raycaster;
  Eng::Handle<Eng::SceneObject> root;
};

TEST_F(PaginatorTest, TheSlideShowEndsEverySlideOnAPageBoundary) {
  auto paginator = Clone<UIPaginator>("Paginator");
  std::vector<std::pair<int, int>> shown;
  paginator->OnTransitionEvent.AddListener([&](float, int left, int right) { shown.emplace_back(left, right); });
  EXPECT_EQ(paginator->LeftImageIndex(), 0);
  EXPECT_EQ(paginator->RightImageIndex(), 1);
  device().Advance(1.0);
  EXPECT_EQ(paginator->CurrentOffsetLong(), 0) << "the first delay";
  // The checks fall in the pauses between slides, at 1.6 and 3.1 seconds in all. A check in the
  // middle of a slide would read an offset between two pages.
  device().Advance(0.6);
  EXPECT_EQ(paginator->CurrentOffsetLong(), 10000);
  EXPECT_EQ(paginator->LeftImageIndex(), 1);
  device().Advance(1.5);
  EXPECT_EQ(paginator->CurrentOffsetLong(), 20000);
  EXPECT_EQ(paginator->LeftImageIndex(), 2);
  EXPECT_EQ(paginator->RightImageIndex(), 0) << "the last page's right neighbour is the first";
  ASSERT_FALSE(shown.empty());
  // The pages moved by their width: the left page ends where it started.
  EXPECT_FLOAT_EQ(paginator->LeftPage()->OffsetMin().x, 0.0f);
  EXPECT_FLOAT_EQ(paginator->RightPage()->OffsetMin().x, 100.0f);
  // The indicators follow the left page.
  const auto& dots = paginator->Indicators();
  ASSERT_EQ(dots.size(), 3u);
  EXPECT_EQ(std::vector<bool>({dots[0]->Selected(), dots[1]->Selected(), dots[2]->Selected()}),
            std::vector<bool>({false, false, true}));
  // The flag alone would not show that the button was repainted, so the colours are compared as
  // well: white for the selected dot, half grey for the others.
  EXPECT_TRUE(dots[2]->Button()->Colors().normalColor.Equals(Eng::Color(1, 1, 1, 1)));
  EXPECT_TRUE(dots[0]->Button()->Colors().normalColor.Equals(Eng::Color(0.5f, 0.5f, 0.5f, 1)));
}

TEST_F(PaginatorTest, DragsSnapToTheNearestPageByTheirDirection) {
  auto paginator = Clone<UIPaginator>("Paginator");
  struct Case {
    float pages;
    std::int64_t from;
    std::int64_t to;
    const char* what;
  };
  // With 10000 units a page, the drags reach 2000, 9000, 8000 and -2000. In a row of three slides
  // -2000 is the same place as 28000, which going back snaps to 20000. The point where a drag
  // changes the page thus lies between 10 and 20 percent, not at half.
  const Case cases[] = {
      {0.2f, 0, 10000, "20 % forward, still moving forward: the next page"},
      {-0.1f, 10000, 10000, "10 % back from a boundary: back to that page"},
      {-0.2f, 10000, 0, "20 % back: the previous page"},
      {-0.2f, 0, 20000, "back from the first slide: the last (the offset is never negative)"},
  };
  for (const auto& c : cases) {
    // The cases share one paginator, so each must set its own start instead of going on from where
    // the last one ended.
    paginator->SetCurrentOffsetLong(c.from);
    Drag(c.pages, 4);
    // The state is read before any time passes: it returns to Nothing when the gesture ends, while
    // the snap still has to run.
    EXPECT_EQ(paginator->CurrentState(), PaginatorState::Nothing) << c.what;
    // Long enough for the snap, but shorter than the delay of the slide show, whose next slide
    // would otherwise change the offset.
    Settle(0.3);
    EXPECT_EQ(paginator->CurrentOffsetLong(), c.to) << c.what;
  }
}

TEST_F(PaginatorTest, ClicksSlideOnceUnlessTheyEndADrag) {
  auto paginator = Clone<UIPaginator>("Paginator");
  int clicks = 0;
  paginator->OnSlideOrButtonClick.AddListener([&] { ++clicks; });
  Trigger()->Execute(Eng::EventTriggerType::PointerClick, Event({0, 0}, {0, 0}));
  EXPECT_EQ(clicks, 1);
  device().Advance(0.15);  // a quarter of the slide's duration
  EXPECT_EQ(paginator->CurrentOffsetLong(), 10000);

  Trigger()->Execute(Eng::EventTriggerType::PointerClick, Event({0, 0}, {0, 0}, true));
  device().Advance(0.15);
  EXPECT_EQ(paginator->CurrentOffsetLong(), 10000) << "the click that ended a drag";
  EXPECT_EQ(clicks, 1);

  // An indicator jumps to its page.
  paginator->Indicators()[2]->Button()->OnClick().Raise();
  // The jump gets more time than the 0.15 seconds of a click, and only one page lies between
  // offset 10000 and slide 2.
  device().Advance(0.55);
  EXPECT_EQ(paginator->CurrentOffsetLong(), 20000);
  EXPECT_TRUE(paginator->Indicators()[2]->Selected());
}

TEST_F(PaginatorTest, AVerticalDragBelongsToTheScrollViewAndStopsTheSlideShow) {
  auto paginator = Clone<UIPaginator>("Paginator");
  Drag(0.5f, 2, true, {0, 1});
  // Unlike a horizontal drag, which ends in Nothing, a vertical one leaves the state at Scroll
  // even after its end event.
  EXPECT_EQ(paginator->CurrentState(), PaginatorState::Scroll);
  // In the first test two slides were over after 3.1 seconds, so a show still running would have
  // moved the row by now.
  device().Advance(5.0);
  EXPECT_EQ(paginator->CurrentOffsetLong(), 0) << "the pages did not move and the show stays stopped";
}

TEST_F(PaginatorTest, ARightToLeftLanguageTurnsTheShowAndTheIndicatorsAround) {
  Quarn::Engine::Localization::Localizator::SetCurrentLanguage("Arabic");
  auto templ = Eng::Resources::Load<Eng::SceneObject>("Tests/Paginator/Paginator");
  // Language and flag are both set before the clone is made, because the paginator sets itself up
  // and builds its indicators on awake.
  SetSerialized(*templ->GetComponent<UIPaginator>(), "_flipDirectionForRtlLanguages", true);
  root = Eng::Instantiate(*templ);
  auto paginator = root->GetComponent<UIPaginator>();
  device().Advance(1.6);
  EXPECT_EQ(paginator->CurrentOffsetLong(), 20000) << "one slide backwards from the first";
  EXPECT_EQ(paginator->LeftImageIndex(), 2);
  // The row reads from right to left: the first slide's dot is the last
  // one shown (the inactive template follows it).
  auto dots = root->GetTransform()->Find("Dots");
  std::vector<Eng::SceneObject*> shownDots;
  for (int i = 0; i < dots->ChildCount(); ++i)
    if (dots->GetChild(i)->Owner()->ActiveSelf()) shownDots.push_back(dots->GetChild(i)->Owner());
  ASSERT_EQ(shownDots.size(), 3u);
  // Only the order on screen is reversed. Indicators() stays in slide order, so an index into it
  // still names the same slide.
  EXPECT_EQ(shownDots.back(), paginator->Indicators()[0]->Button()->Owner());
  EXPECT_EQ(shownDots.front(), paginator->Indicators()[2]->Button()->Owner());
}

TEST_F(PaginatorTest, OneSlideOrNoneNeverMovesItself) {
  auto templ = Eng::Resources::Load<Eng::SceneObject>("Tests/Paginator/ArrowPaginator");
  // The count is changed on the template so that the clone already has a single slide when it
  // awakes.
  SetSerialized(*templ->GetComponent<UIPaginatorWithArrows>(), "_slideCount", 1);
  root = Eng::Instantiate(*templ);
  auto single = root->GetComponent<UIPaginatorWithArrows>();
  device().Advance(3.0);
  EXPECT_EQ(single->CurrentOffsetLong(), 0);
  EXPECT_EQ(single->LeftImageIndex(), 0);
  EXPECT_EQ(single->RightImageIndex(), 0) << "both pages show the one slide";

  // No slides: no page, and no gesture or arrow moves anything.
  single->SetSlideCount(0);
  // With a count of zero there is no remainder to take, so the indices are -1 and listeners must
  // not use them to look up a slide.
  EXPECT_EQ(single->LeftImageIndex(), -1);
  EXPECT_EQ(single->RightImageIndex(), -1);
  single->Next();
  single->Previous();
  Drag(0.5f, 2);
  Trigger()->Execute(Eng::EventTriggerType::PointerClick, Event({0, 0}, {0, 0}));
  device().Advance(2.0);
  EXPECT_EQ(single->CurrentOffsetLong(), 0);
}

TEST_F(PaginatorTest, ArrowsMoveAQuarterSlideDuration) {
  auto paginator = Clone<UIPaginatorWithArrows>("ArrowPaginator");
  paginator->Previous();
  device().Advance(0.15);
  EXPECT_EQ(paginator->CurrentOffsetLong(), 20000);
  paginator->Next();
  device().Advance(0.15);
  // Going forward, the offset is not brought back to 0 after the last slide: 30000 / 10000 is 3,
  // and 3 mod 3 gives slide 0. Compare indices, not offsets, to tell which slide is shown.
  EXPECT_EQ(paginator->CurrentOffsetLong(), 30000);
  EXPECT_EQ(paginator->LeftImageIndex(), 0);
}

TEST_F(PaginatorTest, ASliderPaginatorIsSetUpOnceHoweverOftenItIsEnabled) {
  auto paginator = Clone<SliderPaginator>("SliderPaginator");
  auto container = root->GetComponent<SlideContainer>();
  // The clone was enabled inside Clone and has made its pages by now, so this listener comes too
  // late for them. That is why OnPageCreation is called directly further down.
  paginator->OnCreation.AddListener([&](auto left, auto right) { container->OnPageCreation(left, right); });
  auto pages = root->GetTransform()->Find("Pages");
  EXPECT_EQ(pages->ChildCount(), 3) << "the template and two pages";
  EXPECT_EQ(paginator->LeftImageIndex(), -1) << "no slides yet";

  // Switching the component and switching its object are two separate ways to enable it again, and
  // both must leave the pages and handlers as they are.
  paginator->SetEnabled(false);
  paginator->SetEnabled(true);
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(pages->ChildCount(), 3) << "no second pair of pages";
  EXPECT_EQ(Trigger()->Triggers().size(), 4u) << "no second set of gesture handlers";

  // The container fills the pages with its items' titles.
  auto left = paginator->LeftPage()->GetSceneObject()->GetComponent<Halcyra::Gamelib::UI::Slider::SlideHierarchy>();
  container->OnPageCreation(paginator->LeftPage(), paginator->RightPage());
  // Page creation and this listener must come before Init, which counts the pages: the first
  // titles are expected one frame later, long before the show moves.
  paginator->OnTransitionEvent.AddListener([&](float t, int l, int r) { container->OnTransition(t, l, r); });
  container->Init("app", nullptr);
  EXPECT_EQ(paginator->SlideCount(), 2);
  EXPECT_EQ(paginator->Indicators().size(), 2u);
  device().StepFrame();
  auto title = [](const Eng::Handle<Eng::RectTransform>& page) {
    return page->GetTransform()->Find("Title")->Owner()->GetComponent<Eng::RichTextLabel>()->Text();
  };
  EXPECT_EQ(title(paginator->LeftPage()), "First");
  EXPECT_EQ(title(paginator->RightPage()), "Second");
  // One slide further in a row of two, the left index is 1 and the right is 2 mod 2 = 0, so the
  // titles change places.
  device().Advance(1.6);
  device().StepFrame();
  EXPECT_EQ(title(paginator->LeftPage()), "Second");
  EXPECT_EQ(title(paginator->RightPage()), "First");

  // A disabled slider counts nothing.
  paginator->SetEnabled(false);
  // This setter only stores the number. As the count of pages is skipped while disabled, the two
  // old indicators remain although the count is now 5.
  paginator->SetSlideCountField(5);
  paginator->UpdatePageCounts();
  EXPECT_EQ(paginator->Indicators().size(), 2u);
}

}  // namespace
}  // namespace PaginatorTests
