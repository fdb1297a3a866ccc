#pragma once
// ModifiablePropertySingle: a float statistic with a base value (Initial) and
// a current value (Value) derived from it by a list of modifiers supplied by
// the caller (IModifier). Modifiers of one name compete, so only one of them
// counts at a time; a nameless modifier silences every modifier of lower
// priority. The property (stream type id 4) and each of its modifier records
// (id 5) are serialisable objects; the property's wire form carries the two
// values and the sign flag, not the modifiers.
//
// C++ shape: a reference type (std::shared_ptr); records are
// std::shared_ptr<ModifierInfo>; modifiers are found again by pointer
// identity. The modifier list is absent (nullptr) until the first
// AddModifier.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric/modifiable_property_scalar.h"
#include "core/numeric/pair.h"
#include "core/serialization/wire_fields.h"
#include "platform/runtime/type_registry.h"

namespace Quarn {

enum class ModifyMode : std::int32_t {
  // A coefficient for which 1 changes nothing.
  OneBasedCoef = 0,
  // A coefficient for which 0 changes nothing.
  ZeroBasedCoef = 1,
  // An amount added to the property.
  Value = 2,
};

enum class ReplaceMode : std::int32_t { Auto = 0, Higher = 1, Lower = 2, HigherAndLower = 3 };

class IModifier {
  SYSTEM_INTERFACE(IModifier, "Quarn.IModifier")

 public:
  virtual ~IModifier() = default;
  // Absent or empty: a nameless modifier; else the name of its group.
  virtual std::optional<std::string> Name() const = 0;
  // Larger is stronger.
  virtual std::int32_t Priority() const = 0;
  virtual ModifyMode Mode() const = 0;
  virtual ReplaceMode Replace() const = 0;
  // The coefficient or the added amount.
  virtual float Modifier() const = 0;
};

class ModifiablePropertySingle : public Serialization::SerializableObject {
  SYSTEM_CLASS(ModifiablePropertySingle, "Quarn.ModifiablePropertySingle", System::Object)

 public:
  class ModifierInfo : public Serialization::SerializableObject {
    SYSTEM_CLASS(ModifierInfo, "Quarn.ModifiablePropertySingle+ModifierInfo", System::Object)

   public:
    const std::optional<std::string>& Name() const { return _name; }
    void SetName(std::optional<std::string> value) { _name = std::move(value); }
    const std::shared_ptr<IModifier>& Modifier() const { return _modifier; }
    void SetModifier(std::shared_ptr<IModifier> value) { _modifier = std::move(value); }
    // The calculated value, stored by UpdateCalculatedValue.
    float Value() const { return _value; }
    void SetValue(float value) { _value = value; }
    // Carried on the wire; nothing here changes it.
    std::int32_t IsAdded() const { return _isAdded; }
    void SetIsAdded(std::int32_t value) { _isAdded = value; }
    std::int32_t Priority() const { return _priority; }
    void SetPriority(std::int32_t value) { _priority = value; }
    bool IsActive() const { return _isActive; }
    void SetIsActive(bool value) { _isActive = value; }

    // By the modifier's mode, with M its number: OneBasedCoef (M - 1) * base,
    // ZeroBasedCoef M * base, Value M, anything else (and a record without a
    // modifier object, such as one read from a stream) 0.
    float CalculatedValue(float baseValue) const;
    void UpdateCalculatedValue(float baseValue) { _value = CalculatedValue(baseValue); }

    // Name, Value (float), IsAdded, Priority (int32), IsActive (one byte);
    // the modifier object is not sent.
    QUARN_WIRE_TYPE_ID(5)
    QUARN_WIRE_DESCRIBED(ModifierInfo)

   private:
    static void Describe(auto& t) {
      t.Field("Name", &ModifierInfo::_name)
          .Field("Value", &ModifierInfo::_value)
          .Field("IsAdded", &ModifierInfo::_isAdded)
          .Field("Priority", &ModifierInfo::_priority)
          .Field("IsActive", &ModifierInfo::_isActive);
    }

    std::optional<std::string> _name;
    std::shared_ptr<IModifier> _modifier;
    float _value = 0.0f;
    std::int32_t _isAdded = 0;
    std::int32_t _priority = 0;
    bool _isActive = false;
  };
  using ModifierList = std::vector<std::shared_ptr<ModifierInfo>>;

  // Value 0, Initial 0, CanBeNegative false, no list.
  ModifiablePropertySingle() = default;
  static std::shared_ptr<ModifiablePropertySingle> Create(float value, bool canBeNegative);

  // false: every recomputation clamps Value at 0 from below.
  bool CanBeNegative = false;

  float Value() const { return _value; }
  float Initial() const { return _initial; }
  // The records in the order they were added, active or not; nullptr until
  // the first AddModifier.
  const ModifierList* Modifiers() const { return _modifiers.get(); }

  // Initial = value, then RefreshModifiers(true).
  void SetInitial(float value);
  // Value = value, no modifier and no clamp.
  void SetForce(float value) { _value = value; }
  void ClampNegative();
  // Adds a record for the modifier (always); recomputes Value when the
  // record became active. A null modifier throws ArgumentNullException.
  void AddModifier(const std::shared_ptr<IModifier>& modifier);
  // Removes the record of that very modifier object, re-applies the
  // competition and recomputes Value; nothing happens when it has none.
  void RemoveModifier(const std::shared_ptr<IModifier>& modifier);
  // Recomputes and stores Value; returns the total coefficient.
  float RefreshModifiers(bool refreshModifiers);
  // (value sum, coefficient addition, coefficient total) over the active
  // records, in list order; (0, 0, 1) without a list.
  Trio<float> CalculateModifierData(bool refreshModifiersValues);
  // The value the modifiers give, without storing it.
  float CalculateValue(bool refreshModifiersValues);
  float GetModified(float modifier) const { return _initial * modifier; }
  float AdditionalValueToModifier(float value) const { return value / _initial; }

  // "<Value> (<Initial>)" in the default float text.
  std::string ToString() const;
  // The fixed-point property of the text "initial:modifier".
  static ModifiablePropertyScalar Parse(std::string_view text);

  // Value, Initial (floats), CanBeNegative (one byte); the list is not sent.
  QUARN_WIRE_TYPE_ID(4)
  QUARN_WIRE_DESCRIBED(ModifiablePropertySingle)

 private:
  static void Describe(auto& t) {
    const System::MemberOptions hidden{.access = System::MemberAccess::Private};
    t.Field("_value", &ModifiablePropertySingle::_value, hidden)
        .Field("_initial", &ModifiablePropertySingle::_initial, hidden)
        .Field("CanBeNegative", &ModifiablePropertySingle::CanBeNegative);
  }

  void ModifyChecked(float addedValue);
  // Whether record left displaces record right.
  static bool Compare(const ModifierInfo& left, const ModifierInfo& right);
  bool TryToApplyMofidier(const ModifierInfo& info);
  bool TryToDeapplyMofidier(const ModifierInfo& info);

  float _value = 0.0f;
  float _initial = 0.0f;
  std::unique_ptr<ModifierList> _modifiers;
};

}  // namespace Quarn
