/*
 * Tests the scroll components on a small scene with hand-computable geometry, stepping a
 * fixed-step device frame by frame. ScrollTest builds the view, content and items; SnapperTest
 * adds a snapper and a listener that records the names of the items reported as centred. Tests
 * place the view by setting its normalised position, call handlers directly in place of real
 * pointer events, and then compare positions with values worked out from the geometry. Private
 * settings are reached by name through DescribedField.
 */
#include "ui/scroll/scroll_components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/transform_util.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/described_fields.h"
#include "ui/ui_types.h"

namespace Quarn::Engine::UI {
namespace {

using Eng::Handle;
using Eng::RectTransform;
using Eng::SceneObject;

// A 100 x 50 view centred on the origin (its own rect is the viewport) over
// a content 240 x 150 whose left edge starts at the view's left edge and
// that is centred vertically. Five items 40 x 20 in a horizontal layout
// with spacing 10: item i's centre is 50 i + 20 from the content's left.
// The content is 140 wider than the view; at horizontal position h item i
// sits at place (50 i + 20 - 140 h) / 100 of the view.
class ScrollTest : public ::testing::Test {
 protected:
  // SnapperTest inherits this, so a run of both suites calls it twice and the registration has to
  // bear repeating.
  static void SetUpTestSuite() { Quarn::UI::RegisterUiTypes(); }

  void SetUp() override {
    view = SceneObject::Create("Scroll View");
    auto viewRect = view->AddComponent<RectTransform>();
    viewRect->SetSizeDelta({100, 50});
    content = SceneObject::Create("Content")->AddComponent<RectTransform>();
    content->SetParent(viewRect.Get(), false);
    // Left-middle anchors and pivot make an anchored position of zero put the content's left edge
    // on the view's left edge, and let the content's width change without moving that edge.
    content->SetAnchorMin({0, 0.5f});
    content->SetAnchorMax({0, 0.5f});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({240, 150});
    content->SetAnchoredPosition({0, 0});
    group = content->Owner()->AddComponent<Eng::HorizontalLayoutGroup>();
    group->SetSpacing(10);
    for (int i = 0; i < 5; ++i) {
      auto item = SceneObject::Create("Item " + std::to_string(i))->AddComponent<RectTransform>();
      item->SetParent(content.Get(), false);
      item->SetSizeDelta({40, 20});
      items.push_back(item);
    }
    // Places the items now, since several tests read positions without stepping a frame first.
    Eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    scroll = view->AddComponent<Eng::ScrollRect>();
    scroll->SetContent(content);
  }

  float CentreX(int i) const { return RectTransformUtil::GetWorldRect(*items[i]).Center().x; }

  // Member order matters: the device is constructed before its scope, and the handles below are
  // destroyed before either of them.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  Handle<SceneObject> view;
  Handle<RectTransform> content;
  Handle<Eng::HorizontalLayoutGroup> group;
  std::vector<Handle<RectTransform>> items;
  Handle<Eng::ScrollRect> scroll;
};

TEST_F(ScrollTest, LayoutPlacesItemsLeftToRight) {
  // World centres are -30, 20, 70, 120 and 170, as the view's left edge is at -50.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(CentreX(i), -50.0f + 50.0f * i + 20.0f) << i;
  // Five widths of 40 and four gaps of 10.
  EXPECT_FLOAT_EQ(group->PreferredWidth(), 240.0f);
  EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
  // The content is 150 high in a view of 50 and centred, so it overhangs by 50 above and below.
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.5f);
}

// --- ScrollRectScript --------------------------------------------------------

TEST_F(ScrollTest, HeldButtonScrollsPerFrameUntilTheRelease) {
  auto script = view->AddComponent<ScrollRectScript>();
  auto up = SceneObject::Create("Up")->AddComponent<ScrollButton>();
  up->scrollRectScript = script;
  up->isDownButton = Quarn::Side::Top;
  // Starts away from the left end, so that the later left scroll has room to show.
  scroll->SetHorizontalNormalizedPosition(0.5f);
  device.StepFrame();  // Start fetches the scroll view

  // The handler call below sets the script's flags, while the simulated pointer is what gives the
  // later PointerUp a press to release.
  Eng::SimulatedInput::PointerDown(10, 10);
  up->OnPointerDown(std::make_shared<Eng::PointerEventData>());
  EXPECT_TRUE(script->mouseDown);
  EXPECT_TRUE(script->buttonUp);
  for (int frame = 1; frame <= 3; ++frame) {
    device.StepFrame();
    // The default scroll amount is 0.01, so the three frames give 0.51, 0.52 and 0.53.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f + 0.01f * frame, 1e-5f) << frame;
  }
  Eng::SimulatedInput::PointerUp();
  device.StepFrame();
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.53f, 1e-5f) << "the release frame does not scroll";
  EXPECT_FALSE(script->mouseDown);
  EXPECT_FALSE(script->buttonUp);
  device.StepFrame();
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.53f, 1e-5f);

  // The release cleared the up flag, which would otherwise win over left. Two frames take the
  // position from 0.5 to 0.48.
  script->ButtonLeftIsPressed();
  device.StepFrame();
  device.StepFrame();
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.48f, 1e-5f) << "left, not up";
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.53f, 1e-5f);
}

TEST_F(ScrollTest, DirectionPrecedenceIsDownUpRightThenLeft) {
  auto script = view->AddComponent<ScrollRectScript>();
  scroll->SetNormalizedPosition({0.5f, 0.5f});
  device.StepFrame();
  script->ButtonRightIsPressed();
  script->ButtonDownIsPressed();
  device.StepFrame();
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.49f, 1e-5f);
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.5f, 1e-5f);
  // The frame after this still scrolls down, from 0.49 to 0.48; the release frame then leaves the
  // position alone. The last check relies on that 0.48.
  Eng::SimulatedInput::PointerDown(1, 1);
  device.StepFrame();
  Eng::SimulatedInput::PointerUp();
  device.StepFrame();  // clears down only
  EXPECT_TRUE(script->buttonRight);
  // Resumes scrolling without naming a direction, so the leftover right flag decides.
  script->mouseDown = true;
  device.StepFrame();
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.51f, 1e-5f);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.48f, 1e-5f);
}

// --- ScrollViewElementScaler -------------------------------------------------

TEST_F(ScrollTest, ScalerScalesItemsByTheirPlaceInTheView) {
  auto scaler = view->AddComponent<ScrollViewElementScaler>();
  // Over the view this curve is place + 0.5 and the vertical one place + 0.3, so the expected
  // scales can be read off the places.
  System::DescribedField<Eng::AnimationCurve>(*scaler, "_horizontalScaleCurve") = Eng::AnimationCurve::Linear(0, 0.5f, 1, 1.5f);
  System::DescribedField<Eng::AnimationCurve>(*scaler, "_verticalScaleCurve") = Eng::AnimationCurve::Linear(0, 0.3f, 1, 1.3f);
  // No frame has been stepped yet, so this also shows that Awake ran while the component was being
  // added.
  ASSERT_EQ(scaler->LayoutGroup(), group);
  struct Case {
    bool horizontal, vertical;
    float position;
    std::vector<float> scales;
  };
  // Places at 0: 0.2, 0.7, 1.2, 1.7, 2.2; at 1: -1.2, -0.7, -0.2, 0.3, 0.8.
  // Every item's centre is at the view's vertical middle (0.5 -> 0.8).
  const Case cases[] = {
      {true, false, 0, {0.7f, 1.2f, 1.5f, 1.5f, 1.5f}},
      {true, false, 1, {0.5f, 0.5f, 0.5f, 0.8f, 1.3f}},
      {false, true, 0, {0.8f, 0.8f, 0.8f, 0.8f, 0.8f}},
      {true, true, 0, {0.56f, 0.96f, 1.2f, 1.2f, 1.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.horizontal << c.vertical << c.position);
    // The previous case left the items scaled and packed closer together; the expected scales hold
    // only for full-size items in their first places.
    for (auto& item : items) item->SetLocalScale({1, 1, 1});
    Eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    scroll->SetHorizontalNormalizedPosition(c.position);
    System::DescribedField<bool>(*scaler, "_isHorizontal") = c.horizontal;
    System::DescribedField<bool>(*scaler, "_isVertical") = c.vertical;
    // One frame only: a second would measure the re-laid items and give other scales.
    device.StepFrame();
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(items[i]->LocalScale().x, c.scales[i], 1e-5f) << i;
      // z is checked as well because the scaler applies its factor to the three axes alike.
      EXPECT_NEAR(items[i]->LocalScale().z, c.scales[i], 1e-5f) << i;
    }
  }
  // The last frame re-laid the scaled items: 40 x 0.56 = 22.4 wide, then
  // spacing 10, then 38.4 wide.
  float left = content->Position().x;
  EXPECT_NEAR(CentreX(0) - left, 11.2f, 1e-4f);
  // This comes to 51.6; unscaled items would put the centre at 70.
  EXPECT_NEAR(CentreX(1) - left, 22.4f + 10 + 19.2f, 1e-4f);
}

// --- ScrollViewElementSnapperHorizontal --------------------------------------

class SnapperTest : public ScrollTest {
 protected:
  void SetUp() override {
    // The base set-up must run first, as the snapper looks for the scroll view in its Awake.
    ScrollTest::SetUp();
    snapper = view->AddComponent<ScrollViewElementSnapperHorizontal>();
    snapper->OnItemCentered().AddListener(
        [this](Handle<RectTransform> item) { centred.push_back(item ? item->Name() : "-"); });
  }
  // Frames until the glide ends (at most 600).
  int Glide() {
    // The cap lets a glide that never settles fail a check instead of hanging the run.
    int frames = 0;
    while (snapper->IsSnapping() && frames < 600) {
      device.StepFrame();
      ++frames;
    }
    return frames;
  }
  Handle<ScrollViewElementSnapperHorizontal> snapper;
  std::vector<std::string> centred;
};

TEST_F(SnapperTest, TargetPositionsAndNearestItem) {
  // (50 i + 20 - 50) / 140, not clamped.
  const float expected[] = {-30.0f / 140, 20.0f / 140, 70.0f / 140, 120.0f / 140, 170.0f / 140};
  // The formula takes item i's centre from the content's left, less the snap point's 50, over the
  // 140 of extra width. Items 0 and 4 fall outside 0 to 1.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(snapper->GetTargetSnapH(items[i]), expected[i], 1e-6f) << i;

  struct Case {
    float position;
    int nearest;
  };
  // At 0 the places are 0.2, 0.7, ...: item 1 (0.2 from the point) wins.
  for (const Case c : {Case{0, 1}, Case{0.5f, 2}, Case{1, 3}, Case{2, 4}, Case{-1, 0}}) {
    // Positions 2 and -1 put the items wholly to one side of the snap point. At 2 the distances
    // shrink up to the last item, at -1 they grow from the first, so the search is tried at both
    // ends.
    scroll->SetHorizontalNormalizedPosition(c.position);
    EXPECT_EQ(snapper->GetCurrentSnappingTarget(), items[c.nearest]) << c.position;
  }
  // A tie between items 1 and 2 (places 0.25 and 0.75) goes to the earlier.
  System::DescribedField<float>(*snapper, "_normalizedSnapPosition") = 0.5f;
  scroll->SetHorizontalNormalizedPosition(45.0f / 140);
  EXPECT_EQ(snapper->GetCurrentSnappingTarget(), items[1]);
}

TEST_F(SnapperTest, ContentNoWiderThanTheViewGivesZero) {
  // Now exactly as wide as the view, so the width difference is zero and stays zero after the
  // rebuild.
  content->SetSizeDelta({100, 150});
  EXPECT_EQ(snapper->GetTargetSnapH(items[3]), 0.0f);
}

TEST_F(SnapperTest, DragEndGlidesToTheNearestItemAndReportsIt) {
  int begun = 0;
  snapper->BeginDrag.Subscribe([&] { ++begun; });
  auto data = std::make_shared<Eng::PointerEventData>();
  snapper->OnBeginDrag(data);
  EXPECT_EQ(begun, 1);
  EXPECT_TRUE(snapper->IsDragging());
  // Item 2 is at (120 - 140 * 0.45) / 100 = 0.57, only 0.07 from the snap point.
  scroll->SetHorizontalNormalizedPosition(0.45f);  // item 2 nearest (place 0.57)
  device.StepFrame();
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.45f, 1e-6f) << "no glide while dragging";

  snapper->OnEndDrag(data);
  EXPECT_EQ(snapper->SnapTarget(), items[2]);
  EXPECT_FALSE(snapper->IsDragging());
  float previous = 0.45f;
  device.StepFrame();
  // The target is 0.5, so the first frame must move the view forward.
  EXPECT_GT(scroll->HorizontalNormalizedPosition(), previous);
  int frames = Glide();
  EXPECT_LT(frames, 600);
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.5f, 1e-4f);
  EXPECT_EQ(centred, std::vector<std::string>{"Item 2"});
  EXPECT_EQ(snapper->CenteredItem(), items[2]);
  // Arriving clears the target, while CenteredItem goes on naming the item.
  EXPECT_FALSE(snapper->SnapTarget());
}

TEST_F(SnapperTest, BeginDragCancelsAGlide) {
  snapper->CenterToItem(items[4]);
  device.StepFrame();
  float stopped = scroll->HorizontalNormalizedPosition();
  snapper->OnBeginDrag(std::make_shared<Eng::PointerEventData>());
  device.StepFrame();
  EXPECT_EQ(scroll->HorizontalNormalizedPosition(), stopped);
  EXPECT_FALSE(snapper->IsSnapping());
  // Beginning the drag ended the glide but kept its target; this call is what drops it.
  snapper->StopSnapping();
  EXPECT_FALSE(snapper->SnapTarget());
  // The glide was cut off before arriving, so nothing is reported.
  EXPECT_EQ(centred, std::vector<std::string>{});
}

TEST_F(SnapperTest, CenterToItemAlreadyInPlaceEndsAtOnce) {
  scroll->SetHorizontalNormalizedPosition(70.0f / 140);
  snapper->CenterToItem(items[2]);
  // The view already stands at item 2's position of 0.5 with no speed, so the first frame meets
  // both end conditions.
  EXPECT_EQ(Glide(), 1);
  EXPECT_EQ(centred, std::vector<std::string>{"Item 2"});
}

TEST_F(SnapperTest, SteppingMovesOneItemAndStopsAtTheEnds) {
  // Rest on item 3, then step: 4, then 4 again (no wrap).
  snapper->CenterToItem(items[3]);
  Glide();
  snapper->SelectNext();
  EXPECT_EQ(snapper->SnapTarget(), items[4]);
  Glide();
  snapper->SelectNext();
  // Item 4 has index 4 of 5 children, so one more step keeps the index. The snap still runs again,
  // which is why the item is reported twice.
  EXPECT_EQ(snapper->SnapTarget(), items[4]);
  Glide();
  EXPECT_EQ(centred, (std::vector<std::string>{"Item 3", "Item 4", "Item 4"}));
  // About 1.21: the end item is brought to the middle although that takes the view past 1.
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 170.0f / 140, 1e-4f);

  snapper->SelectPrevious();
  EXPECT_EQ(snapper->SnapTarget(), items[3]);
}

TEST_F(SnapperTest, QuickStepsMoveTwoItemsOnlyOnceTheViewIsCloserToTheFirstChoice) {
  snapper->CenterToItem(items[1]);
  Glide();
  // At once: the view still rests on item 1, so the second call repeats
  // the first step.
  snapper->SelectNext();
  // Item 2 is already the next choice but not yet the nearest, so the step starts again from the
  // centred item 1.
  snapper->SelectNext();
  EXPECT_EQ(snapper->SnapTarget(), items[2]);

  // After enough frames item 2 is the nearest: the next call steps from it.
  for (int frame = 0; frame < 600 && snapper->GetCurrentSnappingTarget() != items[2]; ++frame)
    device.StepFrame();
  // The glide must still be running here; had it come to rest, item 2 would be the centred item
  // and the case of a step in mid-glide would go untested.
  ASSERT_TRUE(snapper->IsSnapping());
  snapper->SelectNext();
  EXPECT_EQ(snapper->SnapTarget(), items[3]);
  Glide();
  // Item 2 is missing because its target was replaced before the view came to rest on it.
  EXPECT_EQ(centred, (std::vector<std::string>{"Item 1", "Item 3"}));

  // Moved away from both: the nearest item, no step.
  scroll->SetHorizontalNormalizedPosition(0);
  // At position 0 item 1 is the nearest, whereas item 3 is both the centred item and the last
  // step's choice.
  snapper->SelectNext();
  EXPECT_EQ(snapper->SnapTarget(), items[1]);
}

TEST_F(SnapperTest, SteppingBeforeAnythingRestedTakesTheNearest) {
  // With no centred item the direction is ignored: item 1 is taken for being nearest, not for
  // being next.
  snapper->SelectNext();
  EXPECT_EQ(snapper->SnapTarget(), items[1]);
  EXPECT_TRUE(snapper->IsSnapping());
}

TEST_F(SnapperTest, NeighboursOfTheSnapPointAndAFollowingPosition) {
  // At 0 the places are 0.2, 0.7: left item 0 (0.3 away), right item 1
  // (0.2 away): 0.3 / 0.5 of the way.
  auto [a, b, t] = snapper->GetSnapNeighbours();
  EXPECT_EQ(a, items[0]);
  EXPECT_EQ(b, items[1]);
  EXPECT_NEAR(t, 0.6f, 1e-5f);
  // Stands in for another view's positions: item i maps to 10 i, so 0.6 of the way from item 0 to
  // item 1 gives 6.
  auto targetOf = [](const Handle<RectTransform>& item, float) {
    return static_cast<float>(item->GetSiblingIndex()) * 10.0f;
  };
  EXPECT_NEAR(snapper->GetHorizontalNormalizedSnapPosition(*snapper, targetOf), 6.0f, 1e-4f);

  // Every item right of the point: no left neighbour, the first item's place.
  scroll->SetHorizontalNormalizedPosition(-1);  // places 1.6, 2.1, ...
  // Item 0 is at (20 + 140) / 100 = 1.6, and the search returns at it because it is already right
  // of the point.
  std::tie(a, b, t) = snapper->GetSnapNeighbours();
  EXPECT_FALSE(a);
  EXPECT_EQ(b, items[0]);
  EXPECT_NEAR(t, 1.6f, 1e-5f);

  // Every item left of it: the nearest left one and the last place.
  scroll->SetHorizontalNormalizedPosition(3);  // places -4.0 ... -2.0
  std::tie(a, b, t) = snapper->GetSnapNeighbours();
  EXPECT_EQ(a, items[4]);
  EXPECT_FALSE(b);
  EXPECT_NEAR(t, -2.0f, 1e-5f);
  // This callback hands back its second argument, showing that the place is passed on when there
  // is just one neighbour.
  EXPECT_NEAR(snapper->GetHorizontalNormalizedSnapPosition(*snapper, [](const Handle<RectTransform>&, float s) {
    return s;
  }), -2.0f, 1e-5f);
}

TEST_F(SnapperTest, ScrollViewDragMovesTheContentOnItsAxes) {
  auto data = std::make_shared<Eng::PointerEventData>();
  data->SetPosition({0, 0});
  scroll->OnBeginDrag(data);
  data->SetPosition({-28, 0});
  scroll->OnDrag(data);
  // Dragging 28 to the left uncovers 28 of the 140 hidden units, which is 0.2. Only the scroll
  // view's own handlers are called and no frame is stepped, so the snapper takes no part.
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.2f, 1e-5f);
  scroll->SetVertical(false);
  data->SetPosition({-28, 30});
  scroll->OnDrag(data);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-5f) << "vertical off";
  scroll->OnEndDrag(data);
  EXPECT_FALSE(scroll->IsDragging());
}

}  // namespace
}  // namespace Quarn::Engine::UI
