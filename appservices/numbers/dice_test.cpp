/*
 * Checks the dice layout as plain arithmetic first, then the pips that drawing leaves in the
 * scene. The drawing tests work on a fresh clone of the dice template, change the number through
 * SetCurrentNumber, SetNumberAnimated, AddItem or RemoveItem, and read the result back from
 * Items(). Copies of that list taken earlier show whether pips were reused or cloned again. The
 * tween tests step the device by quarter-second frames and compare positions between steps.
 */
#include "appservices/numbers/dice.h"

#include <gtest/gtest.h>

#include "appservices/numbers/number_test_support.h"
#include "platform/engine/scene/object.h"
#include "appservices/testing/serialized_fields.h"

namespace NumberTests {
namespace {

using namespace Halcyra::Gamelib::Numbers;
using Quarn::AppServices::Testing::GetSerialized;
using Quarn::AppServices::Testing::SetSerialized;
using Eng::Handle;
using Eng::SceneObject;
using Eng::Transform;
using Eng::Vector3;

// The dice template: corner pips 0.5 across and 0.25 up from their group's
// centre, groups 2 apart, horizontal; pips cloned from "Pip".
class DiceTest : public NumberTest {
 protected:
  void SetUp() override {
    object = Clone("Dice");
    dice = object->GetComponent<Dice>();
  }
  static void ExpectAt(const Handle<Transform>& pip, float x, float y) {
    EXPECT_FLOAT_EQ(pip->LocalPosition().x, x);
    EXPECT_FLOAT_EQ(pip->LocalPosition().y, y);
    EXPECT_FLOAT_EQ(pip->LocalPosition().z, 0);
  }
  // One flag per pip in list order, hidden pips included. It reads through every handle, so the
  // list must hold no destroyed pip when this is called.
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (const auto& pip : dice->Items()) shown.push_back(pip->GetSceneObject()->ActiveSelf());
    return shown;
  }
  Handle<SceneObject> object;
  Handle<Dice> dice;
};

// Nothing is drawn here: the position is computed from the number, the index and the serialized
// fields alone, so one dice serves all the cases with only _type rewritten.
TEST_F(DiceTest, LayoutOfPipsByNumberIndexAndDirection) {
  struct Case {
    Dice::Type type;
    int number, index;
    float x, y;
  };
  // Worked example for 7 and index 6: group 1 is centred at x = +1 and holds two pips, so the
  // second one is RightDown, at 1 + 0.5 across and -0.25 up.
  const Case cases[] = {
      {Dice::Type::Horizontal, 1, 0, 0, 0},
      {Dice::Type::Horizontal, 2, 0, -0.5f, 0.25f},
      {Dice::Type::Horizontal, 2, 1, 0.5f, -0.25f},
      {Dice::Type::Horizontal, 4, 1, 0.5f, 0.25f},
      {Dice::Type::Horizontal, 4, 2, -0.5f, -0.25f},
      {Dice::Type::Horizontal, 5, 2, 0, 0},
      {Dice::Type::Horizontal, 5, 4, 0.5f, -0.25f},
      // seven: five around x = -1, then LeftUp and RightDown around x = +1
      {Dice::Type::Horizontal, 7, 0, -1.5f, 0.25f},
      {Dice::Type::Horizontal, 7, 2, -1, 0},
      {Dice::Type::Horizontal, 7, 5, 0.5f, 0.25f},
      {Dice::Type::Horizontal, 7, 6, 1.5f, -0.25f},
      // ten: two full groups; eleven: a third group on the origin's right
      {Dice::Type::Horizontal, 10, 9, 1.5f, -0.25f},
      {Dice::Type::Horizontal, 11, 0, -2.5f, 0.25f},
      {Dice::Type::Horizontal, 11, 10, 2, 0},
      // vertical: groups follow downwards
      {Dice::Type::Vertical, 7, 2, 0, 1},
      {Dice::Type::Vertical, 7, 5, -0.5f, -0.75f},
      {Dice::Type::Vertical, 7, 6, 0.5f, -1.25f},
      // outside 0 to n - 1
      {Dice::Type::Horizontal, 7, 7, 0, 0},
      {Dice::Type::Horizontal, 7, -1, 0, 0},
      {Dice::Type::Horizontal, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.number) + "/" +
                 std::to_string(c.index));
    SetSerialized(*dice, "_type", c.type);
    const Vector3 p = dice->GetLocalPositionForItem(c.number, c.index);
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.y, c.y);
    EXPECT_FLOAT_EQ(p.z, 0);
  }
}

// With a single group the centre falls on the origin, so the pips sit at the bare corner offsets
// whatever the spacing is.
TEST_F(DiceTest, FiveIsOneGroupCentredOnTheOrigin) {
  ChangedLog log(*dice);
  dice->SetCurrentNumber(5);
  const auto pips = dice->Items();
  ASSERT_EQ(pips.size(), 5u);
  ExpectAt(pips[0], -0.5f, 0.25f);
  ExpectAt(pips[1], 0.5f, 0.25f);
  ExpectAt(pips[2], 0, 0);
  ExpectAt(pips[3], -0.5f, -0.25f);
  ExpectAt(pips[4], 0.5f, -0.25f);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pips[static_cast<std::size_t>(i)]->GetSceneObject()->Name(), "Pip_" + std::to_string(i + 1));
    EXPECT_EQ(pips[static_cast<std::size_t>(i)]->Parent(), object->GetTransform());
  }
  // One accepted value raises Changed once, however many pips had to be cloned for it.
  EXPECT_EQ(log.Values(), std::vector<int>{5});
  EXPECT_EQ(dice->MinValue(), 0);
}

// The name number restarts in every group, so names repeat: the sixth pip has index 5, and 5 % 5 +
// 1 gives Pip_1 again.
TEST_F(DiceTest, SevenHorizontalNamesThePipsByTheirPlaceInTheGroup) {
  dice->SetCurrentNumber(7);
  const auto pips = dice->Items();
  ASSERT_EQ(pips.size(), 7u);
  std::vector<std::string> names;
  for (const auto& pip : pips) names.push_back(pip->GetSceneObject()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Pip_1", "Pip_2", "Pip_3", "Pip_4", "Pip_5", "Pip_1", "Pip_2"}));
  ExpectAt(pips[2], -1, 0);  // centre of group 0 at -spacing / 2
  ExpectAt(pips[5], 0.5f, 0.25f);
  ExpectAt(pips[6], 1.5f, -0.25f);
}

// Zero is accepted on a fresh dice because the stored number is -1 and the dice lowers the minimum
// to 0. That drawing clones nothing; the later one from 4 to 0 keeps the four pips in the list,
// switched off.
TEST_F(DiceTest, ZeroShowsNoPipAndHidesTheEarlierOnes) {
  dice->SetCurrentNumber(0);
  EXPECT_TRUE(dice->Items().empty());
  dice->SetCurrentNumber(4);
  dice->SetCurrentNumber(0);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(dice->CurrentNumber(), 0);
}

TEST_F(DiceTest, ASmallerNumberHidesPipsAndALargerOneShowsThemAgainWithoutNewClones) {
  dice->SetCurrentNumber(10);
  const auto ten = dice->Items();
  dice->SetCurrentNumber(3);
  // A frame passes before the comparison, so a pip destroyed by the smaller number would show up
  // as an empty handle.
  device.StepFrame();
  const auto pips = dice->Items();
  ASSERT_EQ(pips.size(), 10u);
  EXPECT_EQ(pips, ten) << "nothing destroyed or replaced";
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}));
  // The three pips left on move to the pattern of three, around the origin, from their places in
  // the group at x = -1.
  ExpectAt(pips[0], -0.5f, 0.25f);
  ExpectAt(pips[1], 0, 0);
  ExpectAt(pips[2], 0.5f, -0.25f);
  EXPECT_EQ(object->GetTransform()->ChildCount(), 10);

  dice->SetCurrentNumber(7);
  EXPECT_EQ(dice->Items(), ten);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true, true, true, true, false, false, false}));
  ExpectAt(pips[6], 1.5f, -0.25f);
}

// The step from 4 to 5 switches on index 4 alone. Index 1 is below the previous number, so drawing
// moves it but leaves it hidden.
TEST_F(DiceTest, OnlyPipsAtOrAboveThePreviousNumberAreActivated) {
  dice->SetCurrentNumber(4);
  const auto pips = dice->Items();
  pips[1]->GetSceneObject()->SetActive(false);  // hidden by someone else
  dice->SetCurrentNumber(5);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true, true, true}));
}

TEST_F(DiceTest, ADestroyedPipIsReplacedInItsPlaceOnTheNextDrawing) {
  dice->SetCurrentNumber(5);
  auto pips = dice->Items();
  Eng::Object::Destroy(pips[2]->GetSceneObject().Get());
  device.StepFrame();
  // The destroyed pip keeps its slot as an empty handle, which is how the next drawing knows where
  // to put the replacement.
  ASSERT_FALSE(dice->Items()[2]);
  dice->SetCurrentNumber(4);
  const auto after = dice->Items();
  ASSERT_EQ(after.size(), 5u);
  ASSERT_TRUE(after[2]);
  EXPECT_NE(after[2], pips[2]);
  EXPECT_EQ(after[2]->GetSceneObject()->Name(), "Pip_3");
  ExpectAt(after[2], -0.5f, -0.25f);  // LeftDown of four
  // Index 4 is not needed for four, so the old pip stays in the list and is only hidden.
  EXPECT_EQ(after[4], pips[4]);
  EXPECT_FALSE(after[4]->GetSceneObject()->ActiveSelf());
}

// Five and then three leaves indices 3 and 4 hidden; the search runs from the front, so index 3
// comes back and no clone is made.
TEST_F(DiceTest, AddItemShowsTheFirstHiddenPipOrClonesOne) {
  dice->SetCurrentNumber(5);
  dice->SetCurrentNumber(3);
  ChangedLog log(*dice);
  const auto pips = dice->Items();
  auto added = dice->AddItem();
  EXPECT_EQ(added, pips[3]);
  EXPECT_TRUE(added->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(dice->CurrentNumber(), 4);
  EXPECT_EQ(dice->Items().size(), 5u);
  EXPECT_TRUE(log.raised.empty());
}

// Only drawing gives a pip its numbered name, so a clone made by AddItem keeps the name Pip. The
// second call finds no hidden pip, since the first one is active, and has to clone again.
TEST_F(DiceTest, AddItemOnAFreshDiceClonesAnUnnamedPip) {
  auto added = dice->AddItem();
  EXPECT_EQ(dice->CurrentNumber(), 1);
  ASSERT_EQ(dice->Items().size(), 1u);
  EXPECT_EQ(dice->Items()[0], added);
  EXPECT_EQ(added->GetSceneObject()->Name(), "Pip");
  EXPECT_EQ(added->Parent(), object->GetTransform());
  dice->AddItem();
  EXPECT_EQ(dice->CurrentNumber(), 2);
  EXPECT_EQ(dice->Items().size(), 2u);
}

// The copy of the list taken before the removal keeps a handle to the removed pip, so the test can
// still see that it is alive and active a frame later.
TEST_F(DiceTest, RemoveItemTakesThePipOffTheListOnly) {
  dice->SetCurrentNumber(3);
  ChangedLog log(*dice);
  const auto pips = dice->Items();
  dice->RemoveItem(pips[1]);
  EXPECT_EQ(dice->CurrentNumber(), 2);
  EXPECT_EQ(dice->Items(), (std::vector<Handle<Transform>>{pips[0], pips[2]}));
  device.StepFrame();
  ASSERT_TRUE(pips[1]);
  EXPECT_TRUE(pips[1]->GetSceneObject()->ActiveSelf());
  EXPECT_TRUE(log.raised.empty());
}

// From two to five, pip 0 stays LeftUp while pip 1 goes from RightDown to RightUp, so only the y
// of pip 1 has a visible way to go.
TEST_F(DiceTest, AnimatedDrawingTweensReusedPipsAndPlacesNewOnesAtOnce) {
  dice->SetCurrentNumber(2);
  ChangedLog log(*dice);
  dice->SetNumberAnimated(5, 1.0f);
  EXPECT_EQ(dice->CurrentNumber(), 5);
  EXPECT_TRUE(log.raised.empty());
  const auto pips = dice->Items();
  ASSERT_EQ(pips.size(), 5u);
  // Reused: still where two put them. New: at their places already.
  ExpectAt(pips[0], -0.5f, 0.25f);
  ExpectAt(pips[1], 0.5f, -0.25f);
  ExpectAt(pips[2], 0, 0);
  ExpectAt(pips[4], 0.5f, -0.25f);

  // Quarter-second frames: the tween starts at the first step (no advance)
  // and eases out quadratically over the next four.
  device.StepFrame();
  ExpectAt(pips[1], 0.5f, -0.25f);
  device.StepFrame();
  device.StepFrame();  // half the time: 0.75 of the way
  // Ease-out at half time gives 1 - 0.5 * 0.5 = 0.75, so y is -0.25 + 0.375 = 0.125.
  ExpectAt(pips[1], 0.5f, -0.25f + 0.5f * 0.75f);
  ExpectAt(pips[0], -0.5f, 0.25f);
  device.StepFrame();
  device.StepFrame();
  ExpectAt(pips[1], 0.5f, 0.25f);
}

TEST_F(DiceTest, AnimatedDrawingHidesAtOnceAndRelaysTheCurrentNumber) {
  dice->SetCurrentNumber(7);
  dice->SetNumberAnimated(3, 0.5f);
  // Checked before any frame is stepped: hiding does not wait for the tween.
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, false, false}));
  // Half a second needs one starting frame and two quarter-second frames, so four are enough to
  // finish.
  device.StepFrames(4);
  const auto pips = dice->Items();
  ExpectAt(pips[1], 0, 0);

  dice->SetCurrentNumber(7);
  SetSerialized(*dice, "_spacing", 4.0f);
  SetSerialized(*dice, "_type", Dice::Type::Vertical);
  dice->SetNumberAnimated(0.5f);  // the same number again: no check, a new layout
  // No frame has passed since the call, so the pip is still at the centre of group 0 for the old
  // spacing of 2.
  ExpectAt(pips[2], -1, 0);
  device.StepFrames(4);
  ExpectAt(pips[2], 0, 2);
  // Spacing 4 puts the two group centres at y = 2 and y = -2; pip 6 is RightDown of the lower one,
  // at -2 - 0.25.
  ExpectAt(dice->Items()[6], 0.5f, -2.25f);
  EXPECT_EQ(dice->CurrentNumber(), 7);
}

}  // namespace
}  // namespace NumberTests
