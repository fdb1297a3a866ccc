/*
 * Tests the composite number forms on objects cloned from named templates. Most tests set values
 * through SetCurrentNumber or SetInfo, then compare what the renderers show and which values the
 * Changed event raised. What is shown is packed into a short string, so that one table row can
 * state the full expected picture, including parts that are hidden but keep an old sprite. The
 * mixed number tests add the rules between parent and child: which child is active, whose minimum
 * applies and which sprites follow a mask mode.
 */
#include "appservices/numbers/composite_numbers.h"

#include <gtest/gtest.h>

#include "appservices/numbers/number_test_support.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/runtime/exceptions.h"
#include "appservices/testing/serialized_fields.h"

namespace NumberTests {
namespace {

using namespace Halcyra::Gamelib::Numbers;
using Quarn::AppServices::Testing::GetSerialized;
using Quarn::AppServices::Testing::SetSerialized;
using Eng::Color;
using Eng::Handle;
using Eng::SceneObject;
using Eng::SceneRichTextLabel;
using Eng::SpriteMaskInteraction;
using Eng::SpriteRenderer;

class CompositeNumbersTest : public NumberTest {};

// --- ten frame -----------------------------------------------------------

std::string Cells(const TenFrame& frame) {
  // One character per cell in index order: '#' for an enabled renderer, '.' for a disabled one.
  std::string cells;
  for (const auto& cell : frame.Items()) cells += cell->Enabled() ? '#' : '.';
  return cells;
}

TEST_F(CompositeNumbersTest, ATenFrameShowsTheFirstCellsAndHidesThoseShownBefore) {
  auto root = Clone("TenFrame");
  auto frame = root->GetComponent<TenFrame>();
  ChangedLog log(*frame);
  // Two gaps in the template state make it visible which cells a drawing touches: the cells start
  // as "######.#.#".
  frame->Items()[6]->SetEnabled(false);
  frame->Items()[8]->SetEnabled(false);

  // value set, accepted, cells after it
  const std::vector<std::tuple<int, bool, std::string>> steps = {
      {4, true, "######.#.#"},  // first drawing: the cells above keep their template state
      {4, false, "######.#.#"},
      {11, false, "######.#.#"},
      {-1, false, "######.#.#"},
      {7, true, "########.#"},
      {2, true, "##.....#.#"},  // hides only the cells shown before
      {0, true, ".......#.#"},
      {10, true, "##########"},
  };
  // Grows only on accepted values, so comparing the whole list after each step also proves that a
  // refused value raises nothing.
  std::vector<int> expected;
  for (const auto& [value, accepted, cells] : steps) {
    SCOPED_TRACE(value);
    frame->SetCurrentNumber(value);
    if (accepted) expected.push_back(value);
    EXPECT_EQ(Cells(*frame), cells);
    EXPECT_EQ(log.Values(), expected);
  }
  EXPECT_EQ(frame->MinValue(), 0);
}

// --- hands ---------------------------------------------------------------

TEST_F(CompositeNumbersTest, HandsShowOneHandUpToFiveAndTwoAbove) {
  auto root = Clone("Hands");
  auto hands = root->GetComponent<Hands>();
  auto one = Child<SpriteRenderer>(root, "One");
  auto left = Child<SpriteRenderer>(root, "Left");
  auto right = Child<SpriteRenderer>(root, "Right");
  ChangedLog log(*hands);
  auto state = [&] {
    // The picture is reported even for a disabled renderer, because a hidden hand keeps the last
    // picture it was given.
    auto part = [](const Handle<SpriteRenderer>& r) { return (r->Enabled() ? "+" : "-") + r->Sprite(); };
    return part(one) + " " + part(left) + " " + part(right);
  };
  // The rows start with the template state, where all three renderers are enabled. For 10 the
  // right hand reads index 10 - 6 = 4, which is "hand_5", while the hidden single hand still holds
  // "hand_3".
  const std::vector<std::tuple<int, bool, std::string>> steps = {
      {0, false, "+hand_template +hand_full +hand_template"},
      {11, false, "+hand_template +hand_full +hand_template"},
      {3, true, "+hand_3 -hand_full -hand_template"},
      {10, true, "-hand_3 +hand_full +hand_5"},
      {6, true, "-hand_3 +hand_full +hand_1"},
      {5, true, "+hand_5 -hand_full -hand_1"},
      {1, true, "+hand_1 -hand_full -hand_1"},
  };
  std::vector<int> expected;
  for (const auto& [value, accepted, shown] : steps) {
    SCOPED_TRACE(value);
    hands->SetCurrentNumber(value);
    if (accepted) expected.push_back(value);
    EXPECT_EQ(state(), shown);
    EXPECT_EQ(log.Values(), expected);
  }
  EXPECT_EQ(hands->MinValue(), 1);

  // A table too short for the value: nothing changes.
  SetSerialized(static_cast<Number&>(*hands), "_numbers", std::vector<std::string>{"one", "two"});
  // 8 is within the accepted range, but it reads index 8 - 6 = 2 and the table now has only
  // entries 0 and 1. The lookup throws before any renderer is switched, so the state from value 1
  // remains.
  EXPECT_THROW(hands->SetCurrentNumber(8), System::IndexOutOfRangeException);
  EXPECT_EQ(hands->CurrentNumber(), 1);
  EXPECT_EQ(state(), "+hand_1 -hand_full -hand_1");
  EXPECT_EQ(log.Values(), expected);
}

// --- double number -------------------------------------------------------

TEST_F(CompositeNumbersTest, ADoubleNumberShowsOneOrTwoDigitSprites) {
  auto root = Clone("DoubleNumber");
  auto number = root->GetComponent<DoubleNumber>();
  auto single = Child<SpriteRenderer>(root, "Single");
  auto ten = Object(root, "Ten");
  auto tens = Child<SpriteRenderer>(root, "Ten/Tens");
  auto units = Child<SpriteRenderer>(root, "Ten/Units");
  ChangedLog log(*number);
  // Gives the single digit's enabled flag and picture, then the active flag of the object holding
  // both digits, then their pictures.
  auto state = [&] {
    return (single->Enabled() ? "+" : "-") + single->Sprite() + (ten->ActiveSelf() ? " +" : " -") + tens->Sprite() +
           "," + units->Sprite();
  };
  number->SetCurrentNumber(42);
  // 42 / 10 picks entry 4 and 42 % 10 picks entry 2; the single digit is disabled but keeps its
  // template picture.
  EXPECT_EQ(state(), "-digit_template +digit_4,digit_2");
  number->SetCurrentNumber(7);
  // One digit hides the "Ten" object as a whole, so its two sprites still hold 4 and 2 from
  // before.
  EXPECT_EQ(state(), "+digit_7 -digit_4,digit_2");
  number->SetCurrentNumber(10);
  EXPECT_EQ(state(), "-digit_7 +digit_1,digit_0");
  number->SetCurrentNumber(0);
  EXPECT_EQ(state(), "+digit_0 -digit_1,digit_0");
  EXPECT_EQ(number->MinValue(), 0);
  // Below the minimum of 0: refused without an exception, which is why -1 is absent from the
  // raised values below.
  number->SetCurrentNumber(-1);
  number->SetCurrentNumber(99);
  EXPECT_EQ(state(), "-digit_0 +digit_9,digit_9");
  EXPECT_EQ(log.Values(), (std::vector<int>{42, 7, 10, 0, 99}));

  // Beyond two digits the digit table has no entry: nothing changes.
  EXPECT_THROW(number->SetCurrentNumber(100), System::IndexOutOfRangeException);
  // The failed lookup happens before the value is stored, so 99 stays current and no sixth value
  // is raised.
  EXPECT_EQ(number->CurrentNumber(), 99);
  EXPECT_EQ(state(), "-digit_0 +digit_9,digit_9");
  EXPECT_EQ(log.Values().size(), 5u);
}

TEST_F(CompositeNumbersTest, ADoubleNumberWithALabelShowsTextAndLeavesTheSpritesAlone) {
  auto root = Clone("DoubleNumberLabel");
  auto number = root->GetComponent<DoubleNumber>();
  number->SetCurrentNumber(42);
  EXPECT_EQ(Child<SceneRichTextLabel>(root, "Label")->Text(), "42");
  // The sprites still have their template state, which shows that a label bypasses both digit
  // branches, even for a two-digit value.
  EXPECT_TRUE(Child<SpriteRenderer>(root, "Single")->Enabled());
  EXPECT_EQ(Child<SpriteRenderer>(root, "Single")->Sprite(), "digit_template");
  EXPECT_TRUE(Object(root, "Ten")->ActiveSelf());
  EXPECT_EQ(Child<SpriteRenderer>(root, "Ten/Tens")->Sprite(), "digit_template");
  number->SetCurrentNumber(123);  // no digit table involved
  EXPECT_EQ(Child<SceneRichTextLabel>(root, "Label")->Text(), "123");
}

TEST_F(CompositeNumbersTest, HighlightingGivesTheLabelItsOwnGlowingMaterial) {
  auto root = Clone("DoubleNumberLabel");
  auto number = root->GetComponent<DoubleNumber>();
  auto renderer = Child<Eng::MeshRenderer>(root, "Label");
  auto defaultMaterial = Eng::Material::Create("Default");
  auto glow = Eng::Material::Create("Glow");
  SetSerialized(*number, "_textDefaultMaterial", defaultMaterial);
  SetSerialized(*number, "_textHighlightedMaterial", glow);
  const Color gold(1, 0.75f, 0, 1);

  number->Highlight(gold);
  // After Highlight the shared slot holds the renderer's own instance, so reading it returns the
  // copy that carries the color.
  auto own = renderer->SharedMaterial();
  ASSERT_TRUE(own);
  EXPECT_NE(own, glow) << "an instance, not the material itself";
  EXPECT_EQ(own->Name(), "Glow");
  EXPECT_EQ(own->GetColor("_GlowColor"), gold);
  // The source material never received the color, so other users of it do not start to glow.
  EXPECT_FALSE(glow->HasProperty("_GlowColor"));

  number->Unhighlight();
  EXPECT_EQ(renderer->SharedMaterial(), defaultMaterial);
}

TEST_F(CompositeNumbersTest, ADoubleNumberHasThePositionOfItsTransformAndAClickEvent) {
  auto root = Clone("DoubleNumber");
  auto number = root->GetComponent<MaskInteractiveDoubleNumber>();
  // Going through the interface also covers the overrides that forward to the base number's getter
  // and setter.
  INumberWithPosition& positioned = *number;
  // The first position comes from the template. The second check, after the move, shows that the
  // position is read from the transform on each call and not copied on awake.
  EXPECT_EQ(positioned.Position(), Eng::Vector3(1, 2, 3));
  root->GetTransform()->SetPosition(Eng::Vector3(-4, 0, 1));
  EXPECT_EQ(positioned.Position(), Eng::Vector3(-4, 0, 1));
  positioned.SetCurrentNumber(5);
  EXPECT_EQ(positioned.CurrentNumber(), 5);

  int clicks = 0;
  // The comparison binds tighter than +=, so a click counts only if the event passes this very
  // number.
  auto subscription = number->OnNumberClick.Subscribe([&](DoubleNumber* n) { clicks += n == number.Get(); });
  // The handler is reached by its name, as the template's click control would reach it, so the
  // name must match the one given in Describe.
  root->SendMessage("ButtonClickHandler");
  EXPECT_EQ(clicks, 1);
}

TEST_F(CompositeNumbersTest, AMaskInteractiveDoubleNumberSetsTheModeOnEverySprite) {
  auto root = Clone("DoubleNumber");
  auto number = root->GetComponent<MaskInteractiveDoubleNumber>();
  number->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
  // The first three are the digit renderers; "Frame" is an extra sprite from the template's own
  // list.
  for (const char* path : {"Single", "Ten/Tens", "Ten/Units", "Frame"})
    EXPECT_EQ(Child<SpriteRenderer>(root, path)->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask)
        << path;
}

// --- mixed number --------------------------------------------------------

class MixedNumberTest : public NumberTest {
 protected:
  // This template leaves its form at Count, so awake applies nothing and each test starts with no
  // active child and a number of -1.
  void SetUp() override {
    root = Clone("MixedNumber");
    mixed = root->GetComponent<MixedNumber>();
  }
  std::string Active() const {
    std::string active;
    // The characters stand in the order ten frame, hands, dice, simple number, so "+-++" means
    // that only the hands are hidden.
    for (const char* child : {"TenFrame", "Hands", "Dice", "Number"})
      active += Object(root, child)->ActiveSelf() ? '+' : '-';
    return active;
  }
  Handle<SceneObject> root;
  Handle<MixedNumber> mixed;
};

TEST_F(MixedNumberTest, SettingTheSameFormAndNumberAgainRaisesChangedAgain) {
  ChangedLog log(*mixed);
  ChangedLog diceLog(*mixed->Dice());
  mixed->SetInfo(MixedNumber::Type::Dice, 3);
  mixed->SetInfo(MixedNumber::Type::Dice, 3);
  EXPECT_EQ(log.Values(), (std::vector<int>{3, 3}));
  // The mixed number accepts 3 twice, but forwards it to a dice that already shows 3, so the child
  // raises Changed only once.
  EXPECT_EQ(diceLog.Values(), std::vector<int>{3}) << "the dice refuses its own value";
  EXPECT_EQ(mixed->CurrentType(), MixedNumber::Type::Dice);
  EXPECT_EQ(mixed->Dice()->CurrentNumber(), 3);
  EXPECT_EQ(Child<Dice>(root, "Dice")->Items().size(), 3u);
  EXPECT_EQ(Active(), "++++") << "the first form hides no other child";
  EXPECT_EQ(mixed->MinValue(), 0) << "the dice's minimum";
}

TEST_F(MixedNumberTest, SwitchingFormsHidesTheActiveChildAndShowsTheNewOne) {
  EXPECT_EQ(mixed->MinValue(), 1) << "no child active yet";
  mixed->SetInfo(MixedNumber::Type::Hands, 4);
  mixed->SetInfo(MixedNumber::Type::TenFrame, 6);
  // Only the child that was active before is hidden. Dice and the simple number have not been
  // active yet and keep their template state.
  EXPECT_EQ(Active(), "+-++");
  EXPECT_EQ(mixed->TenFrame()->CurrentNumber(), 6);
  EXPECT_EQ(mixed->Hands()->CurrentNumber(), 4);
  mixed->SetInfo(MixedNumber::Type::Number, 2);
  EXPECT_EQ(Active(), "--++");
  EXPECT_EQ(Child<SpriteRenderer>(root, "Number/Digit")->Sprite(), "number_2");
  mixed->SetInfo(MixedNumber::Type::Count, 9);  // any other form: the simple number
  // The simple number is already the active child here; it is hidden and shown again within the
  // same call, so the picture stays the same.
  EXPECT_EQ(Active(), "--++");
  EXPECT_EQ(mixed->SimpleNumber()->CurrentNumber(), 9);
  EXPECT_EQ(mixed->CurrentType(), MixedNumber::Type::Count);
  EXPECT_EQ(mixed->CurrentNumber(), 9);
}

TEST_F(MixedNumberTest, TheMinimumIsTheOneOfTheChildActiveBeforeTheSwitch) {
  mixed->SetInfo(MixedNumber::Type::Hands, 2);
  ChangedLog log(*mixed);
  // 0 would suit the ten frame, but the hands are still the active child and their minimum is 1.
  // SetInfo stores the form first, so the form changes while the number stays at 2.
  mixed->SetInfo(MixedNumber::Type::TenFrame, 0);
  EXPECT_EQ(mixed->CurrentType(), MixedNumber::Type::TenFrame);
  EXPECT_EQ(mixed->CurrentNumber(), 2);
  EXPECT_TRUE(log.raised.empty());
  EXPECT_EQ(Active(), "++++") << "nothing redrawn";
  // -1 is the number's state before any value was accepted, so the ten frame was never drawn.
  EXPECT_EQ(mixed->TenFrame()->CurrentNumber(), -1);
}

TEST_F(MixedNumberTest, AValueTheChildRefusesIsStillStoredByTheMixedNumber) {
  mixed->SetInfo(MixedNumber::Type::Hands, 4);
  ChangedLog log(*mixed);
  // 11 passes the mixed number's check, which has only a lower bound, while the hands stop at 10
  // and keep showing 4.
  mixed->SetInfo(MixedNumber::Type::Hands, 11);
  EXPECT_EQ(mixed->CurrentNumber(), 11);
  EXPECT_EQ(mixed->Hands()->CurrentNumber(), 4);
  EXPECT_EQ(Child<SpriteRenderer>(root, "Hands/One")->Sprite(), "hand_4");
  EXPECT_EQ(log.Values(), std::vector<int>{11});
}

TEST_F(MixedNumberTest, SettingTheNumberAloneUsesTheCurrentForm) {
  EXPECT_EQ(mixed->CurrentType(), MixedNumber::Type::TenFrame);
  // No child is active yet, so the minimum is 1 and 3 passes; the initial form then selects the
  // ten frame without a SetInfo call.
  mixed->SetCurrentNumber(3);
  EXPECT_EQ(mixed->TenFrame()->CurrentNumber(), 3);
}

TEST_F(CompositeNumbersTest, AMixedNumberAppliesItsTemplateFormOnAwake) {
  auto root = Clone("MixedNumberDice");
  auto mixed = root->GetComponent<MaskInteractiveMixedNumber>();
  EXPECT_EQ(mixed->CurrentType(), MixedNumber::Type::Dice);
  EXPECT_EQ(mixed->CurrentNumber(), 3);
  // These pips were made by the base awake step, before the sprites were collected.
  const auto pips = Child<Dice>(root, "Dice")->Items();
  ASSERT_EQ(pips.size(), 3u);
  EXPECT_TRUE(device.Log().Messages(Eng::LogType::Exception).empty())
      << "drawing the dice on awake comes before the sprites are collected";
  mixed->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
  // The hands are not the current form, but their sprites were collected on awake and follow the
  // mode as well.
  EXPECT_EQ(Child<SpriteRenderer>(root, "Hands/One")->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
  EXPECT_EQ(pips[2]->GetComponent<SpriteRenderer>()->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);

  auto plain = Clone("MixedNumber")->GetComponent<MixedNumber>();
  EXPECT_EQ(plain->CurrentNumber(), -1) << "form Count: nothing applied";
}

TEST_F(CompositeNumbersTest, AMaskInteractiveMixedNumberKeepsNewPipsInTheMode) {
  auto root = Clone("MaskedMixedNumber");
  auto mixed = root->GetComponent<MaskInteractiveMixedNumber>();
  auto cell = Child<SpriteRenderer>(root, "TenFrame/Cell0");
  auto digit = Child<SpriteRenderer>(root, "Number/Digit");

  // The mode is set before any dice is drawn, so the pips made below can only get it from the
  // drawing step.
  mixed->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
  EXPECT_EQ(cell->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
  EXPECT_EQ(digit->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);

  mixed->SetInfo(MixedNumber::Type::Dice, 3);
  auto pips = Child<Dice>(root, "Dice")->Items();
  ASSERT_EQ(pips.size(), 3u);
  for (const auto& pip : pips)
    EXPECT_EQ(pip->GetComponent<SpriteRenderer>()->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask)
        << "made after awake, given the first collected sprite's mode";

  // The pips are not in the collected list; while the form is Dice they are reached by a new
  // search below the number.
  mixed->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
  for (const auto& pip : pips)
    EXPECT_EQ(pip->GetComponent<SpriteRenderer>()->MaskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);
  EXPECT_EQ(cell->MaskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);

  // In another form only the sprites collected on awake follow.
  mixed->SetInfo(MixedNumber::Type::TenFrame, 2);
  mixed->SetMaskInteraction(SpriteMaskInteraction::None);
  EXPECT_EQ(cell->MaskInteraction(), SpriteMaskInteraction::None);
  // The pips outlive the switch to the ten frame, but without the Dice form no new search is made,
  // so they keep the mode they had.
  EXPECT_EQ(pips[0]->GetComponent<SpriteRenderer>()->MaskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);

  int clicks = 0;
  auto subscription = mixed->OnNumberClick.Subscribe([&](MaskInteractiveMixedNumber* n) { clicks += n == mixed.Get(); });
  root->SendMessage("ButtonClickHandler");
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace NumberTests
