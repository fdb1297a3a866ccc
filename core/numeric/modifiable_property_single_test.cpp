/*
 * Pins down how ModifiablePropertySingle behaves when driven through its public methods. The
 * pattern is to create a property, add or remove modifiers, then compare the resulting Value with
 * the active flags of its records. Expected numbers depend on the order of AddModifier calls,
 * because a record's index in the list is its order of addition. Text, binary and type-registry
 * forms are covered at the end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "core/core_types.h"
#include "core/numeric/modifiable_property_single.h"
#include "core/numeric/test_printers.h"
#include "core/serialization/byte_buffer_stream.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {
namespace {

using Prop = ModifiablePropertySingle;

// A fixed-answer IModifier: what the constructor receives is what the property reads back, so a
// test controls the name, priority, mode, rule and number separately.
class TestModifier final : public IModifier {
 public:
  TestModifier(std::optional<std::string> name, std::int32_t priority, ModifyMode mode, float number,
               ReplaceMode replace = ReplaceMode::Auto)
      : _name(std::move(name)), _priority(priority), _mode(mode), _replace(replace), _number(number) {}
  std::optional<std::string> Name() const override { return _name; }
  std::int32_t Priority() const override { return _priority; }
  ModifyMode Mode() const override { return _mode; }
  ReplaceMode Replace() const override { return _replace; }
  float Modifier() const override { return _number; }
  void SetNumber(float n) { _number = n; }

 private:
  std::optional<std::string> _name;
  std::int32_t _priority;
  ModifyMode _mode;
  ReplaceMode _replace;
  float _number;
};

// A test that later removes a modifier must keep the returned pointer, since removal looks for
// that very object. Modifiers passed inline can't be removed again.
std::shared_ptr<TestModifier> Mod(std::optional<std::string> name, int priority, ModifyMode mode, float number,
                                  ReplaceMode replace = ReplaceMode::Auto) {
  return std::make_shared<TestModifier>(std::move(name), priority, mode, number, replace);
}

// Flags come in order of addition, and a removal shifts the later ones down. A property without a
// list gives an empty vector.
std::vector<bool> ActiveFlags(const Prop& p) {
  std::vector<bool> flags;
  if (p.Modifiers())
    for (const auto& r : *p.Modifiers()) flags.push_back(r->IsActive());
  return flags;
}

TEST(ModifiablePropertySingle, ModesAndCoefficients) {
  auto p = Prop::Create(10, false);
  EXPECT_EQ(p->Modifiers(), nullptr);
  p->AddModifier(Mod(std::nullopt, 0, ModifyMode::Value, 2.5f));
  EXPECT_EQ(p->Value(), 12.5f);
  // An added amount goes into the value sum and leaves the total coefficient at 1.
  EXPECT_EQ(p->RefreshModifiers(false), 1.0f);

  struct Case {
    ModifyMode mode;
    float number;
    float value, coefficient;
  };
  // With a base of 10, a one-based 1.5 gives (1.5 - 1) * 10 = 5 and a zero-based 0.5 gives 0.5 *
  // 10 = 5, so both reach 15. Mode 7 matches no enumerator and contributes 0.
  for (const Case& c : std::vector<Case>{{ModifyMode::OneBasedCoef, 1.5f, 15.0f, 1.5f},
                                         {ModifyMode::ZeroBasedCoef, 0.5f, 15.0f, 1.5f},
                                         {ModifyMode::OneBasedCoef, 1.0f, 10.0f, 1.0f},
                                         {static_cast<ModifyMode>(7), 3.0f, 10.0f, 1.0f}}) {
    auto q = Prop::Create(10, false);
    q->AddModifier(Mod("", 0, c.mode, c.number));
    EXPECT_EQ(q->Value(), c.value);
    EXPECT_EQ(q->RefreshModifiers(false), c.coefficient);
    // GetModified is Initial times the coefficient. It equals Value here because no row uses
    // ModifyMode::Value, which would add a sum outside the coefficient.
    EXPECT_EQ(q->GetModified(c.coefficient), c.value);
    EXPECT_EQ(q->CalculateValue(false), c.value);
  }
  EXPECT_THROW(p->AddModifier(nullptr), System::ArgumentNullException);
}

TEST(ModifiablePropertySingle, SignsAndForcing) {
  auto p = Prop::Create(1, false);
  // The clamp touches Value alone: Initial keeps -3 while Value stops at 0.
  p->SetInitial(-3);
  EXPECT_EQ(p->Initial(), -3.0f);
  EXPECT_EQ(p->Value(), 0.0f);
  auto n = Prop::Create(1, true);
  n->SetInitial(-3);
  EXPECT_EQ(n->Value(), -3.0f);
  auto f = Prop::Create(2, false);
  f->SetForce(-1);
  EXPECT_EQ(f->Value(), -1.0f);
  EXPECT_EQ(f->CalculateValue(false), 2.0f);  // computed, not stored
  EXPECT_EQ(f->Value(), -1.0f);
  f->ClampNegative();
  EXPECT_EQ(f->Value(), 0.0f);
  f->SetForce(-1);
  // A recomputation starts from Initial, so the forced -1 is lost and Value returns to 2.
  f->RefreshModifiers(false);
  EXPECT_EQ(f->Value(), 2.0f);
  // Initial is 0, so this is the float division 1 / 0, which yields infinity instead of throwing.
  EXPECT_EQ(Prop::Create(0, false)->AdditionalValueToModifier(1.0f), std::numeric_limits<float>::infinity());
}

TEST(ModifiablePropertySingle, NamelessModifiersSilenceLowerPriorities) {
  auto p = Prop::Create(10, false);
  p->AddModifier(Mod(std::nullopt, 1, ModifyMode::Value, 1));
  p->AddModifier(Mod(std::nullopt, 2, ModifyMode::Value, 2));
  EXPECT_EQ(ActiveFlags(*p), (std::vector<bool>{false, true}));
  EXPECT_EQ(p->Value(), 12.0f);
  // The newcomer has priority 1, below the active 2, yet it becomes active: adding a nameless
  // record silences the ones beneath it but isn't itself held back by a higher one. The sum is 10
  // + 2 + 4 = 16.
  p->AddModifier(Mod(std::nullopt, 1, ModifyMode::Value, 4));
  EXPECT_EQ(ActiveFlags(*p), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(p->Value(), 16.0f);

  // Removing the only nameless record of priority 3 silences everything below 3.
  auto q = Prop::Create(0, false);
  auto named = Mod("a", 1, ModifyMode::Value, 1);
  auto low = Mod("b", 2, ModifyMode::Value, 2);
  auto high = Mod("c", 5, ModifyMode::Value, 4);
  q->AddModifier(named);
  q->AddModifier(low);
  q->AddModifier(high);
  // Priority 3 silences "a" (1) and "b" (2) but not "c" (5), leaving 4 + 8 = 12.
  auto silencer = Mod("", 3, ModifyMode::Value, 8);
  q->AddModifier(silencer);
  EXPECT_EQ(ActiveFlags(*q), (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(q->Value(), 12.0f);
  q->RemoveModifier(silencer);
  EXPECT_EQ(ActiveFlags(*q), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(q->Value(), 4.0f);

  // With another nameless record left, the one of lowest priority (first
  // among equals) becomes active again.
  auto r = Prop::Create(0, false);
  auto n1 = Mod(std::nullopt, 1, ModifyMode::Value, 1);
  auto n1b = Mod(std::nullopt, 1, ModifyMode::Value, 10);
  auto n5 = Mod(std::nullopt, 5, ModifyMode::Value, 100);
  r->AddModifier(n1);
  r->AddModifier(n1b);
  r->AddModifier(n5);
  EXPECT_EQ(ActiveFlags(*r), (std::vector<bool>{false, false, true}));
  // Only one record comes back, so Value is 1 and not 1 + 10 = 11.
  r->RemoveModifier(n5);
  EXPECT_EQ(ActiveFlags(*r), (std::vector<bool>{true, false}));
  EXPECT_EQ(r->Value(), 1.0f);
}

TEST(ModifiablePropertySingle, NamedModifiersCompete) {
  auto p = Prop::Create(0, false);
  auto five = Mod("speed", 0, ModifyMode::Value, 5, ReplaceMode::Higher);
  auto three = Mod("speed", 0, ModifyMode::Value, 3, ReplaceMode::Higher);
  auto seven = Mod("speed", 0, ModifyMode::Value, 7, ReplaceMode::Higher);
  p->AddModifier(five);
  p->AddModifier(three);
  EXPECT_EQ(ActiveFlags(*p), (std::vector<bool>{true, false}));
  EXPECT_EQ(p->Value(), 5.0f);
  p->AddModifier(seven);
  EXPECT_EQ(ActiveFlags(*p), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(p->Value(), 7.0f);
  // The group is contested again among the remaining records, and 5 beats 3 under Higher.
  p->RemoveModifier(seven);
  EXPECT_EQ(ActiveFlags(*p), (std::vector<bool>{true, false}));
  EXPECT_EQ(p->Value(), 5.0f);
  // Removal is by identity: an equal but distinct object finds nothing.
  p->RemoveModifier(Mod("speed", 0, ModifyMode::Value, 5, ReplaceMode::Higher));
  EXPECT_EQ(p->Modifiers()->size(), 2u);

  struct Case {
    float holder, newcomer;
    int newcomerPriority;
    ReplaceMode rule;
    bool displaces;
  };
  // The newcomer's rule decides. Auto displaces on equal priority only when the sign matches and
  // the magnitude grows, as 2 to 4 or -2 to -4; priority 1 lets -4 beat 2 regardless. Higher and
  // HigherAndLower displace here even from priority -1. The unknown rule 9 doesn't displace at
  // equal priority.
  const std::vector<Case> cases = {
      {2, 4, 0, ReplaceMode::Auto, true},         {-2, -4, 0, ReplaceMode::Auto, true},
      {4, 2, 0, ReplaceMode::Auto, false},        {2, 0, 0, ReplaceMode::Auto, false},
      {2, -4, 0, ReplaceMode::Auto, false},       {2, -4, 1, ReplaceMode::Auto, true},
      {5, 3, 0, ReplaceMode::Lower, true},        {5, 3, -1, ReplaceMode::HigherAndLower, true},
      {5, 9, -1, ReplaceMode::Higher, true},      {5, 9, 0, static_cast<ReplaceMode>(9), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.holder << " vs " << c.newcomer << " rule " << static_cast<int>(c.rule));
    // Negative values are allowed so that -2 and -4 reach Value unclamped and can be compared.
    auto q = Prop::Create(0, true);
    q->AddModifier(Mod("x", 0, ModifyMode::Value, c.holder));
    q->AddModifier(Mod("x", c.newcomerPriority, ModifyMode::Value, c.newcomer, c.rule));
    EXPECT_EQ(ActiveFlags(*q), (std::vector<bool>{!c.displaces, c.displaces}));
    EXPECT_EQ(q->Value(), c.displaces ? c.newcomer : c.holder);
  }
}

TEST(ModifiablePropertySingle, InactiveRecordsKeepTheirOldCalculatedValue) {
  auto p = Prop::Create(10, false);
  auto coef = Mod("c", 0, ModifyMode::ZeroBasedCoef, 0.5f, ReplaceMode::Higher);
  // Its amount is smaller than the other's, so only the higher priority can explain its win.
  auto bigger = Mod("c", 1, ModifyMode::ZeroBasedCoef, 0.1f);
  p->AddModifier(coef);  // calculated 5
  p->AddModifier(bigger);  // priority wins, calculated 1
  EXPECT_EQ(p->Value(), 11.0f);
  p->SetInitial(20);  // refreshes only the active record: 2
  EXPECT_EQ(p->Value(), 22.0f);
  EXPECT_EQ((*p->Modifiers())[0]->Value(), 5.0f);
  // Removal reactivates the first record without recalculating it, so the amount stored at base 10
  // is used with base 20.
  p->RemoveModifier(bigger);
  EXPECT_EQ(p->Value(), 25.0f);  // 20 + the stale 5
  // Passing true recalculates the active record: 0.5 * 20 = 10, hence 30.
  p->RefreshModifiers(true);
  EXPECT_EQ(p->Value(), 30.0f);
  // No added amounts, a coefficient part of 10, and a total of 1 + 10 / 20 = 1.5.
  const Trio<float> sums = p->CalculateModifierData(false);
  EXPECT_EQ(sums.A, 0.0f);
  EXPECT_EQ(sums.B, 10.0f);
  EXPECT_EQ(sums.C, 1.5f);
}

TEST(ModifiablePropertySingle, TextForms) {
  EXPECT_EQ(Prop::Create(1.5f, false)->ToString(), "1.5 (1.5)");
  // The second number acts as a zero-based coefficient: 2 + 2 * 0.5 = 3.
  const ModifiablePropertyScalar s = Prop::Parse("2:0.5");
  EXPECT_EQ(s.Initial, FInt(2));
  EXPECT_EQ(s.Value, FInt(3));
  EXPECT_THROW(Prop::Parse("x"), System::FormatException);
}

TEST(ModifiablePropertySingle, BinaryForms) {
  auto p = Prop::Create(3, true);
  p->AddModifier(Mod("hp", 0, ModifyMode::Value, 2));
  Serialization::ByteBufferStream s;
  EXPECT_EQ(p->TypeID(), 4);
  p->Write(s);
  // Little-endian floats: 5.0 is 0x40A00000 and 3.0 is 0x40400000, followed by one byte for the
  // sign flag.
  EXPECT_EQ(s.Bytes(), (std::vector<std::uint8_t>{0, 0, 0xA0, 0x40, 0, 0, 0x40, 0x40, 1}));
  // Writing leaves the position at the end, so the stream is rewound before reading.
  s.SetCurrentIndex(0);
  Prop read;
  read.Read(s);
  EXPECT_EQ(read.Value(), 5.0f);
  EXPECT_EQ(read.Initial(), 3.0f);
  EXPECT_TRUE(read.CanBeNegative);
  EXPECT_EQ(read.Modifiers(), nullptr);

  const auto& record = (*p->Modifiers())[0];
  // A negative number shows that the field travels as a signed 32-bit value: -2 becomes FE FF FF
  // FF.
  record->SetIsAdded(-2);
  EXPECT_EQ(record->TypeID(), 5);
  Serialization::ByteBufferStream r;
  record->Write(r);
  // After the name come 2.0 as a float, IsAdded, the priority 0 and the active flag.
  EXPECT_EQ(r.Bytes(), (std::vector<std::uint8_t>{5, 0, 'h', 0, 'p', 0, 0, 0, 0, 0x40, 0xFE, 0xFF, 0xFF, 0xFF,
                                                  0, 0, 0, 0, 1}));
  r.SetCurrentIndex(0);
  Prop::ModifierInfo back;
  back.Read(r);
  EXPECT_EQ(back.Name(), std::optional<std::string>("hp"));
  EXPECT_EQ(back.Value(), 2.0f);
  EXPECT_EQ(back.IsAdded(), -2);
  EXPECT_EQ(back.Priority(), 0);
  EXPECT_TRUE(back.IsActive());
  EXPECT_EQ(back.Modifier(), nullptr);
  // The modifier object wasn't sent, so recalculating gives 0 although the stored Value is still
  // 2.
  EXPECT_EQ(back.CalculatedValue(10), 0.0f);
  // Dropping the last byte removes IsActive, so the read runs out of data on the final field.
  Serialization::ByteBufferStream cut(std::vector<std::uint8_t>(r.Bytes().begin(), r.Bytes().end() - 1));
  EXPECT_THROW(back.Read(cut), System::IndexOutOfRangeException);
}

TEST(ModifiablePropertySingle, RegisteredForCreationByType) {
  RegisterCoreTypes();
  const auto& info = System::TypeOf<Prop>();
  EXPECT_EQ(info.FullName(), "Quarn.ModifiablePropertySingle");
  // Builds the object from its type info alone; the assertion below stops the test before a null
  // result is dereferenced.
  const auto made = System::CreateInstanceAs<Prop>(info);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->TypeID(), 4);
  EXPECT_EQ(System::TypeOf<Prop::ModifierInfo>().FullName(), "Quarn.ModifiablePropertySingle+ModifierInfo");
}

}  // namespace
}  // namespace Quarn
