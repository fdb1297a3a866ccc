// A stair step: its label shows its number and its crystals are built under
// the layout at the step's spacing; a step without a label or a layout is
// valid, a number below 1 builds none, and building again replaces them.
#include "classroom/activities/order_mathrack_trays/move_numbers_base/math_move_numbers_drop_point.h"

#include <gtest/gtest.h>

#include "classroom/activities/classroom_activities_types.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {

// Reaches the private InstantiateCrystals, so a test can rebuild with a count other than the
// step's value. It must stay outside the unnamed namespace, or it would no longer be the type the
// step names as its friend.
struct MathMoveNumbersDropPointTestAccess {
  static void Build(MathMoveNumbersDropPoint& step, std::int32_t count) { step.InstantiateCrystals(count); }
};

namespace {

class MathMoveNumbersDropPointTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterClassroomActivitiesTypes(); }

  // A step of `value` woken with the parts asked for.
  Eng::Handle<MathMoveNumbersDropPoint> Step(std::int32_t value, bool withLabel, bool withLayout) {
    auto object = Eng::SceneObject::Create("Step");
    // The object stays inactive until its fields are set, because Awake reads them once. Woken
    // earlier, the step would build from a value of 0 and without its layout.
    object->SetActive(false);
    auto step = object->AddComponent<MathMoveNumbersDropPoint>();
    System::DescribedField<std::int32_t>(*step, "_value") = value;
    System::DescribedField<float>(*step, "_crystalStep") = 0.3f;
    System::DescribedField<Eng::Handle<Eng::Transform>>(*step, "_crystalPrefab") = _crystal->GetTransform();
    if (withLabel) {
      auto label = Eng::SceneObject::Create("Number");
      label->GetTransform()->SetParent(object->TransformPtr(), false);
      step->Number = label->AddComponent<Eng::SceneRichTextLabel>();
    }
    if (withLayout) {
      auto layout = Eng::SceneObject::Create("Crystals");
      layout->GetTransform()->SetParent(object->TransformPtr(), false);
      step->CrystalsLayout = layout->GetTransform();
    }
    object->SetActive(true);
    return step;
  }

  // The order of these members matters: the scope needs the device, and the crystal is created
  // while that scope is in force. They are torn down in reverse.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  Eng::Handle<Eng::SceneObject> _crystal = Eng::SceneObject::Create("Crystal");
};

// The values 0 and -2 build no crystals, yet the label still shows them. The last two cases take
// away one part each: without a label the crystals are still built, without a layout there are
// none even though the prefab is set.
TEST_F(MathMoveNumbersDropPointTest, TheLabelShowsTheNumberAndTheCrystalsCountItOut) {
  const struct {
    std::int32_t value;
    bool label, layout;
    std::size_t crystals;
  } cases[] = {{4, true, true, 4}, {1, true, true, 1}, {0, true, true, 0}, {-2, true, true, 0},
               {3, false, true, 3}, {3, true, false, 0}};
  for (const auto& c : cases) {
    auto step = Step(c.value, c.label, c.layout);
    EXPECT_EQ(step->Value(), c.value);
    if (c.label) {
      EXPECT_EQ(step->Number->Text(), std::to_string(c.value));
    }
    ASSERT_EQ(step->Crystals().size(), c.crystals) << c.value;
    for (std::size_t i = 0; i < c.crystals; ++i) {
      EXPECT_EQ(step->Crystals()[i]->Parent(), step->CrystalsLayout);
      EXPECT_NEAR(step->Crystals()[i]->LocalPosition().x, 0.3f * static_cast<float>(i), 1e-6f);
      // Searching backwards from position 0 tests only the start of the name, so a suffix on the
      // copy's name does no harm.
      EXPECT_EQ(step->Crystals()[i]->Owner()->Name().rfind("Crystal", 0), 0u);
    }
  }
}

TEST_F(MathMoveNumbersDropPointTest, BuildingAgainReplacesTheCrystals) {
  auto step = Step(3, true, true);
  const auto first = step->Crystals();
  MathMoveNumbersDropPointTestAccess::Build(*step, 2);
  // The old objects are gone only after a frame, so the handles and the child count are read after
  // this step.
  device.StepFrame();
  ASSERT_EQ(step->Crystals().size(), 2u);
  for (const auto& old : first) EXPECT_FALSE(old) << "destroyed with its object";
  // The count under the layout would also show a crystal that the step's list no longer holds.
  EXPECT_EQ(step->CrystalsLayout->ChildCount(), 2);
  MathMoveNumbersDropPointTestAccess::Build(*step, 0);
  device.StepFrame();
  EXPECT_TRUE(step->Crystals().empty());
  EXPECT_EQ(step->CrystalsLayout->ChildCount(), 0);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
