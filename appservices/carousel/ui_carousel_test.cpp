/*
 * Runs the carousel in a small scene on a test device and checks which item is current, where the
 * row lies and how large the items are drawn. Build makes the scene, Glide steps frames until a
 * move ends, and Drag moves the content between the drag events as a scroll view would. Expected
 * positions follow from the default width of 1800 and gap of 100: 1900 per item, 7600 for a row of
 * four. The last test looks at the type registration instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appservices/carousel/ui_carousel.h"
#include "appservices/services/services_test_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localizator.h"
#include "appservices/testing/serialized_fields.h"

namespace GameLib::Code::UI::Carousel {
namespace {

using Quarn::AppServices::Testing::GetSerialized;
using Quarn::AppServices::Testing::SetSerialized;
using Eng::Handle;
using Eng::Vector2;
using Quarn::Engine::Localization::LanguageInfo;
using Quarn::Engine::Localization::Localizator;

// Counts the refreshes, to show that UpdateButtons reaches each item exactly once.
class CountingItem : public UICarouselItemBase {
 public:
  int updates = 0;
  void UpdateItem() override { ++updates; }
};

class CarouselTest : public ::testing::Test {
 protected:
  // Build forces a language through static calls; the reset keeps it from reaching later tests.
  ~CarouselTest() override { Localizator::Reset(); }

  void Build(int count, bool rightToLeft = false) {
    // Has to come before AddItem, which reads the row's direction from the current language.
    Localizator::SetForcedLanguage(std::make_shared<LanguageInfo>(rightToLeft ? "Arabic" : "English", rightToLeft,
                                                                  rightToLeft ? "ar" : "en"));
    auto root = Eng::SceneObject::Create("Carousel");
    root->AddComponent<Eng::RectTransform>();
    carousel = root->AddComponent<UICarousel>();
    auto content = Eng::SceneObject::Create("Content");
    // The field is private and has no setter, so it is set by name, as a template would fill it.
    SetSerialized(*carousel, "_content", content->AddComponent<Eng::RectTransform>());
    content->GetTransform()->SetParent(root->GetTransform().Get(), false);
    for (int i = 0; i < count; ++i) {
      auto object = Eng::SceneObject::Create("View");
      // Must exist before AddItem, whose Initialization fetches the item's rectangle.
      object->AddComponent<Eng::RectTransform>();
      object->GetTransform()->SetParent(content->GetTransform().Get(), false);
      auto item = object->AddComponent<CountingItem>();
      auto active = Eng::SceneObject::Create("Active");
      active->GetTransform()->SetParent(object->GetTransform().Get(), false);
      // The base class is named explicitly because _active is described there and not in
      // CountingItem.
      SetSerialized<UICarouselItemBase>(*item, "_active", active);
      items.push_back(item);
      carousel->AddItem(item);
    }
    // Start sets _maxDelta to 1800 * 0.5 = 900, the margin that Moving allows before it wraps the
    // content.
    d.device.StepFrame();  // the carousel starts
  }

  float X(int item) const { return items[static_cast<std::size_t>(item)]->RectTransform()->AnchoredPosition().x; }
  float Scale(int item) const {
    return items[static_cast<std::size_t>(item)]->RectTransform()->LocalScale().x;
  }
  float ContentX() const { return carousel->Content()->AnchoredPosition().x; }
  bool Shown(int item) const {
    UICarouselItemBase& view = *items[static_cast<std::size_t>(item)];
    return GetSerialized<Eng::Handle<Eng::SceneObject>>(view, "_active")->ActiveSelf();
  }
  // Gives -1 before the first move and during a drag, when no item is current.
  int Current() const { return carousel->ActiveButton() ? carousel->ActiveButton()->Index() : -1; }

  // Steps until the move ends (the target shows its active object).
  int Glide(int target) {
    int frames = 0;
    // The limit turns a glide that does not end into a failed expectation instead of an endless
    // loop. A target already shown gives 0 frames.
    while (!Shown(target) && frames < 200) {
      d.device.StepFrame();
      ++frames;
    }
    return frames;
  }
  // The default id of -1 passes the handlers' check, which turns away only ids above 0.
  void Drag(float distance, int pointer = -1) {
    auto data = std::make_shared<Eng::PointerEventData>(pointer);
    const float start = ContentX();
    carousel->OnBeginDrag(data);
    carousel->Content()->SetAnchoredPosition(Vector2(start + distance, 0));  // the scroll view's part
    carousel->OnDrag(data);
    carousel->OnEndDrag(data);
  }

  Quarn::AppServices::Testing::ServicesDevice d;
  Handle<UICarousel> carousel;
  std::vector<Handle<CountingItem>> items;
};

TEST_F(CarouselTest, ItemsAreLaidOutInARowAndTheFirstBecomesCurrent) {
  Build(4);
  EXPECT_EQ(items[2]->GetSceneObject()->Name(), "Item#2");
  EXPECT_EQ(items[2]->Index(), 2);
  EXPECT_EQ((std::vector<float>{X(0), X(1), X(2), X(3)}), (std::vector<float>{0, 1900, 3800, 5700}));
  // Initialization switched the item off, and AddItem alone makes no item current.
  EXPECT_FALSE(Shown(0));
  carousel->UpdateButtons();
  for (const auto& item : items) EXPECT_EQ(item->updates, 1);
  EXPECT_EQ(Current(), 0);
  EXPECT_TRUE(Shown(0));
  EXPECT_EQ(ContentX(), 0);
  // The row wraps so that the first item has neighbours on both sides.
  EXPECT_EQ((std::vector<float>{X(0), X(1), X(2), X(3)}), (std::vector<float>{0, 1900, -3800, -1900}));
  // The neighbours are 1900 from the centre, more than the item width of 1800, so they keep the
  // scale 1.
  EXPECT_EQ((std::vector<float>{Scale(0), Scale(1), Scale(2), Scale(3)}), (std::vector<float>{1.1f, 1, 1, 1}));
  EXPECT_EQ(items[0]->RectTransform()->LocalScale().z, 0);
}

// Three items are below the default _minElementsCount of 4, so Moving returns at once and the row
// stays as AddItem laid it out.
TEST_F(CarouselTest, ThreeItemsNeitherWrapNorScale) {
  Build(3);
  carousel->UpdateButtons();
  carousel->MovePrevious();
  EXPECT_EQ(Current(), 2);
  // The glide covers the full 3800, as the row cannot wrap to a shorter way. The frame count
  // depends on the device's frame time, _smoothTime and _maxSpeed, so a change to one of them can
  // alter it.
  EXPECT_EQ(Glide(2), 31);
  EXPECT_EQ(ContentX(), -3800);
  EXPECT_EQ((std::vector<float>{X(0), X(1), X(2)}), (std::vector<float>{0, 1900, 3800}));
  // Even z is still 1, since only Moving writes a scale and it would set z to 0.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)]->RectTransform()->LocalScale(), Eng::Vector3(1, 1, 1));
}

TEST_F(CarouselTest, AGlideCentresItsItemAndShowsItAtTheEnd) {
  Build(4);
  carousel->UpdateButtons();
  carousel->MoveNext();
  // During a glide the target is already current, but neither item shows its active object until
  // Finish runs.
  EXPECT_FALSE(Shown(0));
  EXPECT_FALSE(Shown(1));
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Glide(1), 19);
  EXPECT_EQ(ContentX(), -1900);
  // Finish does not rescale after a glide, so the scale dates from the last frame, at most 1 from
  // the centre: 0.1 * 1 / 1800 is about 0.00006, within the tolerance.
  EXPECT_NEAR(Scale(1), 1.1f, 1e-4);
  EXPECT_EQ(Scale(0), 1);

  // Wrapping both ways.
  carousel->MoveToItemImmediate(items[3]);
  // An immediate move scales after centring, so the value is exact here.
  EXPECT_EQ(Scale(3), 1.1f);
  // Only the sum is checked, because wrapping may shift the content and the items by 7600.
  EXPECT_EQ(ContentX() + X(3), 0);
  carousel->MoveNext();
  EXPECT_EQ(Current(), 0) << "after the last comes the first";
  Glide(0);
  EXPECT_EQ(ContentX() + X(0), 0);
  carousel->MovePrevious();
  EXPECT_EQ(Current(), 3) << "before the first comes the last";
  Glide(3);
  EXPECT_EQ(ContentX() + X(3), 0);
  EXPECT_FALSE(Shown(0));

  // An item's own click glides to it.
  items[2]->OnItemClicked();
  // The click ran the action stored by AddItem, and MoveToItem sets the current item before the
  // glide begins.
  EXPECT_EQ(Current(), 2);
  Glide(2);
  EXPECT_EQ(ContentX() + X(2), 0);
}

TEST_F(CarouselTest, DragsEndOnTheNeighbourOrTheNearestItem) {
  struct Case {
    const char* name;
    bool rightToLeft;
    float distance;  // of the content; negative: to the left
    int expected;
  } cases[] = {
      {"short to the left", false, -500, 1},
      {"short to the right", false, 500, 3},
      {"zero length goes forward", false, 0, 1},
      {"just below an item and a gap", false, -1899, 1},
      {"long: the item nearest the centre", false, -4000, 2},
      {"right-to-left, to the left", true, -500, 3},
      {"right-to-left, to the right", true, 500, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Build appends to items, so without this the indices would still point at the previous case's
    // views.
    items.clear();
    Build(4, c.rightToLeft);
    if (c.rightToLeft) {
      EXPECT_EQ(X(1), -1900) << "laid out to the left";
    }
    carousel->UpdateButtons();
    // In the long case the content stands at -4000 and item 2 wraps from -3800 to 3800, which
    // leaves it 200 from the centre; item 3, the next nearest, is 1700 away.
    Drag(c.distance);
    EXPECT_EQ(Current(), c.expected);
    Glide(c.expected);
    EXPECT_TRUE(Shown(c.expected));
    EXPECT_EQ(ContentX() + X(c.expected), 0);
  }
}

TEST_F(CarouselTest, DuringADragNoItemIsCurrentAndOtherPointersAreIgnored) {
  Build(4);
  carousel->UpdateButtons();
  auto second = std::make_shared<Eng::PointerEventData>(1);
  // Id 1 is ignored, so the first item stays current and shown.
  carousel->OnBeginDrag(second);
  EXPECT_EQ(Current(), 0);
  EXPECT_TRUE(Shown(0));

  auto data = std::make_shared<Eng::PointerEventData>(0);
  carousel->OnBeginDrag(data);
  EXPECT_EQ(carousel->ActiveButton(), nullptr);
  EXPECT_FALSE(Shown(0));
  EXPECT_EQ(carousel->CurrentIndex(), 0) << "the item nearest the centre";
  carousel->Content()->SetAnchoredPosition(Vector2(-900, 0));
  carousel->OnDrag(data);
  // Item 0 is 900 from the centre, half its width, hence half of the extra 10 %. Item 1 is 1000
  // away: 1.1 - 0.1 * 1000 / 1800 = 1.0444.
  EXPECT_FLOAT_EQ(Scale(0), 1.05f);
  EXPECT_FLOAT_EQ(Scale(1), 1.0444444f);
  EXPECT_EQ(Scale(3), 1) << "an item width or more away";
  EXPECT_EQ(ContentX(), -900) << "no wrap of the content while dragging";
  // The ignored pointer must not end the drag that pointer 0 began.
  carousel->OnEndDrag(second);
  EXPECT_EQ(carousel->ActiveButton(), nullptr);
  carousel->OnEndDrag(data);
  // The content moved 900 to the left, less than 1900, so the drag ends on the next item.
  EXPECT_EQ(Current(), 1);
}

TEST_F(CarouselTest, UpdateButtonsNeedsAnItem) {
  Build(0);
  EXPECT_THROW(carousel->UpdateButtons(), System::ArgumentOutOfRangeException);
  EXPECT_EQ(carousel->FindCentralVideoButton(), nullptr);
  // The index is passed in because the forms without one ask CurrentIndex, which throws a
  // NullReferenceException when there are no items.
  EXPECT_THROW(carousel->MoveNext(0), System::ArgumentOutOfRangeException);
  EXPECT_THROW(carousel->MovePrevious(0), System::ArgumentOutOfRangeException);
  EXPECT_THROW(carousel->MoveToItem(5), System::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace GameLib::Code::UI::Carousel

namespace GameLib::Code::UI::Carousel {
namespace {

// The names must match the strings in UICarousel's Describe, in the same order. _active is absent
// because it belongs to the item's type.
TEST(CarouselTypesTest, TheComponentsAreRegisteredWithTheirTemplateFields) {
  Quarn::AppServices::RegisterAppServicesTypes();
  const auto& type = System::TypeOf<UICarousel>();
  EXPECT_EQ(type.FullName(), "GameLib.Code.UI.Carousel.UICarousel");
  std::vector<std::string> names;
  for (const auto* member : type.DeclaredMembers()) names.push_back(member->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"_content", "_spasing", "_elementWidth", "_minElementsCount",
                                             "_smoothTime", "_maxSpeed", "_delta"}));
  EXPECT_EQ(System::TypeOf<UICarouselItemBase>().FullName(), "GameLib.Code.UI.Carousel.UICarouselItemBase");
}

}  // namespace
}  // namespace GameLib::Code::UI::Carousel
