/*
 * Checks the number visuals in small scenes on a fixed-step device, then the text drawn for speech
 * bubbles. The scene tests build an object inactive, wire it up and only then activate it, so that
 * waking finds the wiring complete. They judge the result by what the scene holds afterwards:
 * label text, enabled flags, sorting orders and animator history. The bubble tests compare whole
 * strings, so spaces at line ends count, and one reads its errors back from the device's log. The
 * last test brings in a second device to draw with the application's own patterns.
 */
#include "classroom/framework/numberpath/number_props.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classroom/framework/classroom_framework_types.h"
#include "classroom/framework/props/selectable_ten_frame.h"
#include "classroom/framework/props/two_drums_lightable_text_number.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

class NumberPropsTest : public ::testing::Test {
 protected:
  // Runs after the members below are built, so the device and its scope already exist, and before
  // the test body adds a component.
  void SetUp() override { RegisterClassroomFrameworkTypes(); }

  // Children keep the order in which they are created, which the gear test needs: the picture has
  // to be the first child.
  Eng::Handle<Eng::SceneObject> Child(const Eng::Handle<Eng::SceneObject>& parent, const std::string& name) {
    auto child = Eng::SceneObject::Create(name);
    child->GetTransform()->SetParent(parent->TransformPtr(), false);
    return child;
  }

  // The device is declared before its scope because members are built in this order and destroyed
  // in reverse, so the scope ends before the device it refers to.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

TEST_F(NumberPropsTest, APlateShowsItsDefaultNumberOnCreationAndIsActiveIsItsOwnFlag) {
  // Runs the plate twice: 4 must be shown, while 0 counts as no default and must leave the label
  // alone.
  for (const int defaultNumber : {4, 0}) {
    auto object = Eng::SceneObject::Create("Plate");
    // Keeps the plate from waking inside AddComponent, so its fields and the subscription are in
    // place when it does wake.
    object->SetActive(false);
    auto label = Child(object, "Label")->AddComponent<Eng::SceneRichTextLabel>();
    // A text that no number here gives, so an untouched label can be told from one set to 0.
    label->SetText("-");
    auto plate = object->AddComponent<PlateNumber>();
    // Private fields are reached by the name passed to t.Field in Describe, so renaming one there
    // breaks the lookup here.
    System::DescribedField<Eng::Handle<Eng::SceneRichTextLabel>>(*plate, "_text") = label;
    System::DescribedField<int>(*plate, "_defaultNumber") = defaultNumber;
    std::vector<int> changed;
    auto subscription = plate->Changed.Subscribe([&](Numbers::NumberBase*, int value) { changed.push_back(value); });
    object->SetActive(true);
    if (defaultNumber > 0) {
      EXPECT_EQ(plate->CurrentNumber(), 4);
      EXPECT_EQ(label->Text(), "4");
      EXPECT_EQ(changed, std::vector<int>{4}) << "through the number's setter";
    } else {
      EXPECT_EQ(label->Text(), "-") << "no default number";
      EXPECT_TRUE(changed.empty());
    }
    EXPECT_TRUE(plate->IsActive());
    // IsActive reads and writes the flag of the owner object, so switching the plate off switches
    // off the whole object and not just its number.
    plate->SetIsActive(false);
    EXPECT_FALSE(plate->IsActive());
    EXPECT_FALSE(object->ActiveSelf());
  }
}

TEST_F(NumberPropsTest, AGearsVisibilityIsItsFirstChildsFlag) {
  auto object = Eng::SceneObject::Create("Gear");
  object->SetActive(false);
  auto picture = Child(object, "Picture");
  // A second child shows that SetVisible touches the first child alone.
  auto other = Child(object, "Other");
  auto gear = object->AddComponent<Gear>();
  object->SetActive(true);
  // Visible gives false while the gear holds no child, so a true here also proves that waking
  // found the picture.
  EXPECT_TRUE(gear->Visible());
  gear->SetVisible(false);
  EXPECT_FALSE(picture->ActiveSelf());
  EXPECT_TRUE(other->ActiveSelf());
  EXPECT_FALSE(gear->Visible());
  gear->SetVisible(true);
  EXPECT_TRUE(picture->ActiveSelf());
}

TEST_F(NumberPropsTest, AnAnimatedMixedNumberTriggersTheAnimatorOfItsCurrentForm) {
  auto object = Eng::SceneObject::Create("Mixed");
  object->SetActive(false);
  auto number = object->AddComponent<AnimatedMixedNumber>();
  // Both lists are matched by index. The fourth form, _simpleNumber, has no partner in the second
  // list, so the loop gives it a label but no animator.
  const std::vector<std::string> forms = {"_tenFrame", "_hands", "_dice", "_simpleNumber"};
  const std::vector<std::string> animators = {"_tenFrameAnimator", "_handsAnimator", "_diceAnimator"};
  std::vector<Eng::Handle<Eng::Animator>> animated;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    auto form = Child(object, forms[i]);
    auto label = Child(form, "Label")->AddComponent<Eng::SceneRichTextLabel>();
    auto text = form->AddComponent<Numbers::TextNumber>();
    System::DescribedField<Eng::Handle<Eng::SceneRichTextLabel>>(*text, "_text") = label;
    System::DescribedField<Eng::Handle<Numbers::NumberBase>>(*number, forms[i]) = text;
    if (i < animators.size()) {
      animated.push_back(form->AddComponent<Eng::Animator>());
      System::DescribedField<Eng::Handle<Eng::Animator>>(*number, animators[i]) = animated.back();
    }
  }
  object->SetActive(true);
  // Returns one row per animator and clears it while reading, so each comparison sees only the
  // triggers fired since the one before.
  auto histories = [&] {
    std::vector<std::vector<std::string>> out;
    for (auto& animator : animated) {
      out.push_back(animator->History());
      animator->ClearHistory();
    }
    return out;
  };
  using Type = Numbers::MixedNumber::Type;
  const std::vector<std::string> none;
  // SetInfo decides which form the next triggers go to. The expected rows stand in the order ten
  // frame, hands, dice, so here only the middle one has entries.
  number->SetInfo(Type::Hands, 3);
  number->Show();
  number->Hide();
  EXPECT_EQ(histories(), (std::vector<std::vector<std::string>>{none, {"SetTrigger Show", "SetTrigger Hide"}, none}));
  number->SetInfo(Type::Dice, 2);
  number->Show();
  EXPECT_EQ(histories(), (std::vector<std::vector<std::string>>{none, none, {"SetTrigger Show"}}));
  number->SetInfo(Type::TenFrame, 5);
  number->Hide();
  EXPECT_EQ(histories(), (std::vector<std::vector<std::string>>{{"SetTrigger Hide"}, none, none}));
  // With no animator for the plain number, Show must do nothing, and not fall back to the form
  // used last.
  number->SetInfo(Type::Number, 5);
  number->Show();
  EXPECT_EQ(histories(), (std::vector<std::vector<std::string>>{none, none, none})) << "the plain number has none";
}

TEST_F(NumberPropsTest, ATenFrameShowsItsNumberOfCrystalsAndIgnoresValuesItCannotShow) {
  auto object = Eng::SceneObject::Create("TenFrame");
  object->SetActive(false);
  std::vector<Eng::Handle<Eng::SpriteRenderer>> crystals;
  // The number of crystals sets the largest value the frame accepts: with ten of them 10 is shown
  // and 11 is ignored.
  for (int i = 0; i < 10; ++i) crystals.push_back(Child(object, "Crystal")->AddComponent<Eng::SpriteRenderer>());
  auto mark = Child(object, "Selected")->AddComponent<Eng::SpriteRenderer>();
  auto frame = object->AddComponent<SelectableTenFrame>();
  System::DescribedField<std::vector<Eng::Handle<Eng::SpriteRenderer>>>(*frame, "_crystals") = crystals;
  System::DescribedField<Eng::Handle<Eng::SpriteRenderer>>(*frame, "_selectedTenFrame") = mark;
  object->SetActive(true);
  // Enabled gives a bool, which adds 1 for a crystal that is on and 0 for one that is off.
  auto shown = [&] {
    int n = 0;
    for (const auto& crystal : crystals) n += crystal->Enabled();
    return n;
  };
  // -1 means that no number has been set yet. It is kept apart from 0, which is a real value shown
  // with all crystals off.
  EXPECT_EQ(frame->CurrentNumber(), -1);
  frame->SetCurrentNumber(4);
  EXPECT_EQ(shown(), 4);
  // The count alone would accept any four crystals, so the border is checked too: for 4, index 3
  // is on and index 4 is off.
  EXPECT_TRUE(crystals[3]->Enabled());
  EXPECT_FALSE(crystals[4]->Enabled());
  frame->SetCurrentNumber(11);
  frame->SetCurrentNumber(-1);
  EXPECT_EQ(frame->CurrentNumber(), 4) << "more than its crystals, or negative: ignored";
  frame->SetCurrentNumber(10);
  EXPECT_EQ(shown(), 10);
  frame->SetCurrentNumber(0);
  EXPECT_EQ(shown(), 0);

  std::vector<SelectableTenFrame*> clicks;
  // The callback receives the frame itself, so one listener can tell several frames apart.
  frame->OnTenFrameClick = [&](SelectableTenFrame* sender) { clicks.push_back(sender); };
  frame->ButtonClickHandler();
  EXPECT_EQ(clicks, std::vector<SelectableTenFrame*>{frame.Get()});
  frame->Select(false);
  EXPECT_FALSE(mark->Owner()->ActiveSelf());
  frame->Select(true);
  EXPECT_TRUE(mark->Owner()->ActiveSelf());
}

TEST_F(NumberPropsTest, ATwoDrumsCellMovesBackAndForwardOnlyOnceEach) {
  auto object = Eng::SceneObject::Create("Cell");
  object->SetActive(false);
  auto background = Child(object, "Background")->AddComponent<Eng::SpriteRenderer>();
  background->SetSortingOrder(12);
  auto labelObject = Child(object, "Label");
  auto label = labelObject->AddComponent<Eng::SceneRichTextLabel>();
  auto labelRenderer = labelObject->AddComponent<Eng::MeshRenderer>();
  auto cell = object->AddComponent<TwoDrumsLightableTextNumber>();
  System::DescribedField<Eng::Handle<Eng::SpriteRenderer>>(*cell, "_background") = background;
  System::DescribedField<Eng::Handle<Eng::SceneRichTextLabel>>(*cell, "_text") = label;
  object->SetActive(true);
  EXPECT_FALSE(cell->IsBack()) << "a new cell is in front";
  cell->MoveForward();
  EXPECT_EQ(background->SortingOrder(), 12) << "already in front: nothing";
  cell->MoveBack();
  EXPECT_TRUE(cell->IsBack());
  // The label is sorted one above its background in both positions, 11 over 10 at the back and 13
  // over 12 in front, so the background does not cover it.
  EXPECT_EQ(background->SortingOrder(), 10);
  EXPECT_EQ(labelRenderer->SortingOrder(), 11);
  // A marker value: a second MoveBack that sorted again would overwrite it with 10. It also shows
  // that MoveForward does not add 2 to the current order, which would give 2 and not 12.
  background->SetSortingOrder(0);
  cell->MoveBack();
  EXPECT_EQ(background->SortingOrder(), 0) << "moved back twice: sorted once";
  cell->MoveForward();
  EXPECT_FALSE(cell->IsBack());
  EXPECT_EQ(background->SortingOrder(), 12);
  EXPECT_EQ(labelRenderer->SortingOrder(), 13);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom {
namespace {

// Index 0 becomes the picture of 1, so the texts must be given in order from 1 without leaving one
// out.
std::vector<BubbleTextUtil::NumbersPattern> Patterns(const std::vector<std::string>& texts) {
  std::vector<BubbleTextUtil::NumbersPattern> out;
  for (const auto& text : texts) out.push_back({text});
  return out;
}

class BubbleTextTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterClassroomFrameworkTypes(); }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

TEST_F(BubbleTextTest, TheRestStandsBesideTheFivesLinesByItsLineCount) {
  // 1: one line, 2: two, 3: three, 4: four lines, 5: three lines.
  const auto patterns = Patterns({"$", "$\n$", "$\n-$\n--$", "$\n$\n$\n$", "$-$\n-$-\n$-$"});
  struct Case {
    int number;
    float fontSize;
    int spaceSize;
    std::string text;
  };
  // For 6 the middle line is the five's space, item and space, then the gap of 5 and the rest's
  // item, so six spaces part the two items. For 9 the rest is the four-line picture of 4, which
  // has no place beside the five, so the five stands alone. The sizes 112 and 40.5 are printed
  // without padding zeros.
  const Case cases[] = {
      {1, 112, 5, "<size=112/>o"},
      {3, 112, 2, "<size=112/>o\n  o\n    o"},
      {5, 40.5f, 5, "<size=40.5/>o     o\n     o     \no     o"},
      {6, 112, 5, "<size=112/>o o\n o      o\no o"},
      {7, 112, 5, "<size=112/>o o     o\n o \no o     o"},
      {8, 112, 3, "<size=112/>o o   o\n o     o\no o     o"},
      {9, 112, 5, "<size=112/>o o\n o \no o"},
      {10, 112, 5, "<size=112/>o o     o o\n o       o \no o     o o"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BubbleTextUtil::CreateBubbleText(patterns, c.number, "o", c.fontSize, c.spaceSize), c.text)
        << c.number << ": the five and the rest use single gaps inside, the given gap between";
}

TEST_F(BubbleTextTest, AMissingPatternGivesNothingBesideAndIsLogged) {
  const auto patterns = Patterns({"$", "$\n$", "$\n$\n$", "$$\n$$", "$$$$$"});
  // A one-line five: a two or a three finds no lines 1 and 2 to stand beside.
  EXPECT_EQ(BubbleTextUtil::CreateBubbleText(patterns, 7, "x", 10, 1), "<size=10/>xxxxx x");
  // Zero would need the pattern at index -1, so only the size tag is left.
  EXPECT_EQ(BubbleTextUtil::CreateBubbleText(patterns, 0, "x", 10, 1), "<size=10/>");
  // 11 leaves a rest of 6, which these five patterns do not hold. The five is still drawn, and
  // this one call logs two errors, first for the rest and then for the five.
  EXPECT_EQ(BubbleTextUtil::CreateBubbleText(patterns, 11, "x", 10, 1), "<size=10/>xxxxx");
  // The whole log is compared in call order, so an extra or repeated error fails as well.
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error),
            (std::vector<std::string>{"[BubbleTextUtil] the five-picture has too few lines for 7",
                                      "[BubbleTextUtil] no dot pattern for 0", "[BubbleTextUtil] no dot pattern for 6",
                                      "[BubbleTextUtil] the five-picture has too few lines for 11"}));
}

TEST_F(BubbleTextTest, TheApplicationsPatternsDrawEveryNumberWithThatManyItems) {
  Eng::DeviceOptions options = Eng::Testing::FixedStepOptions("app");
  options.contentPath = Eng::Device::DefaultContentPath() / "Dedoreruz";
  Eng::Device app(options);
  // Puts the second device in use, which has to happen before Instance looks up the asset.
  // Declared after the device, the scope also ends before it.
  Eng::Device::Scope appScope(app);
  auto asset = NumbersPattern::Instance();
  ASSERT_TRUE(asset);
  ASSERT_EQ(asset->Patterns().size(), 10u);
  for (int number = 1; number <= 10; ++number) {
    const std::string text = BubbleTextUtil::CreateBubbleText(asset->Patterns(), number, "o", 112, 5);
    // The size tag contains no letter o, so the count covers the items alone, and a rest left out
    // of the text would make it too small.
    EXPECT_EQ(std::count(text.begin(), text.end(), 'o'), number) << text;
    // A backward search from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("<size=112/>", 0), 0u);
  }
  // Ten: the 5th and 6th items are the middles of the two fives, on one line.
  EXPECT_EQ(BubbleTextUtil::CreateBubbleText(asset->Patterns(), 10, "o", 112, 5),
            "<size=112/>o o     o o\n o       o \no o     o o");
}

}  // namespace
}  // namespace Halcyra::App::Classroom
