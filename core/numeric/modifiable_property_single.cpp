/*
 * Keeps a float property as an initial value plus the contributions of its active modifiers.
 * Adding a modifier makes a record with its contribution, decides which records stay active, and
 * then recomputes the value; removing one erases its record, lets a remaining one take over, and
 * recomputes. Records that lose stay in the list inactive, so that they can return later.
 * Recomputing starts from the initial value each time, so repeated refreshes do not pile up.
 */
#include "core/numeric/modifiable_property_single.h"

#include "platform/runtime/exceptions.h"
#include "platform/runtime/number_format.h"

namespace Quarn {

namespace {
bool IsNameless(const std::optional<std::string>& name) { return !name || name->empty(); }
// A missing name and an empty one differ here, though both count as nameless above; the callers
// pass a non-empty name as one side, so nameless records do not match.
bool SameName(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}
}  // namespace

// ---------------------------------------------------------------- ModifierInfo

float ModifiablePropertySingle::ModifierInfo::CalculatedValue(float baseValue) const {
  if (!_modifier) return 0.0f;
  const float m = _modifier->Modifier();
  // The result is the amount to add to the base: with base 50, a one-based 1.5, a zero-based 0.5
  // and a plain value of 25 all give 25.
  switch (_modifier->Mode()) {
    case ModifyMode::OneBasedCoef: return (m - 1.0f) * baseValue;
    case ModifyMode::ZeroBasedCoef: return m * baseValue;
    case ModifyMode::Value: return m;
  }
  return 0.0f;
}

// ---------------------------------------------------------------- property

std::shared_ptr<ModifiablePropertySingle> ModifiablePropertySingle::Create(float value,
                                                                           bool canBeNegative) {
  auto p = std::make_shared<ModifiablePropertySingle>();
  p->_value = value;
  p->_initial = value;
  p->CanBeNegative = canBeNegative;
  return p;
}

void ModifiablePropertySingle::SetInitial(float value) {
  _initial = value;
  // Coefficient contributions were worked out from the old initial value, so the active ones must
  // be recalculated.
  RefreshModifiers(true);
}

void ModifiablePropertySingle::ClampNegative() {
  if (_value < 0.0f) _value = 0.0f;
}

void ModifiablePropertySingle::ModifyChecked(float addedValue) {
  _value = _initial + addedValue;
  if (!CanBeNegative && _value < 0.0f) _value = 0.0f;
}

// True when left should take the place of right. A higher priority settles it at once; otherwise
// left's own replace rule decides on the stored contributions.
bool ModifiablePropertySingle::Compare(const ModifierInfo& left, const ModifierInfo& right) {
  if (left.Priority() > right.Priority()) return true;
  const float l = left.Value();
  const float r = right.Value();
  const ReplaceMode rule = left.Modifier() ? left.Modifier()->Replace() : ReplaceMode::Auto;
  switch (rule) {
    case ReplaceMode::Auto:
      // With equal signs the larger magnitude wins: 5 beats 3 and -5 beats -3. With mixed signs or
      // a zero, left does not win.
      if (l > 0.0f && r > 0.0f) return l > r;
      if (l < 0.0f && r < 0.0f) return l < r;
      return false;
    case ReplaceMode::Higher: return l > r;
    case ReplaceMode::Lower: return l < r;
    case ReplaceMode::HigherAndLower: return true;
  }
  return false;
}

// Tells whether the new record may become active, and switches off those it displaces. A nameless
// one is always accepted and displaces records of lower priority, named or not; a named one
// competes with the first active record of the same name.
bool ModifiablePropertySingle::TryToApplyMofidier(const ModifierInfo& info) {
  if (IsNameless(info.Name())) {
    for (const auto& record : *_modifiers)
      if (record->Priority() < info.Priority()) record->SetIsActive(false);
    return true;
  }
  for (const auto& record : *_modifiers) {
    if (!record->IsActive() || !SameName(record->Name(), info.Name())) continue;
    if (Compare(info, *record)) {
      record->SetIsActive(false);
      return true;
    }
    return false;
  }
  return true;
}

bool ModifiablePropertySingle::TryToDeapplyMofidier(const ModifierInfo& info) {
  if (!IsNameless(info.Name())) {
    ModifierInfo* best = nullptr;
    // Inactive records compete too, which is how a modifier beaten earlier comes back.
    for (const auto& record : *_modifiers) {
      if (!SameName(record->Name(), info.Name())) continue;
      if (best == nullptr || Compare(*record, *best)) best = record.get();
    }
    if (best == nullptr) return false;
    best->SetIsActive(true);
    return true;
  }
  ModifierInfo* lowest = nullptr;
  for (const auto& record : *_modifiers) {
    if (!IsNameless(record->Name())) continue;
    // The strict comparison keeps the earlier record when priorities are equal.
    if (lowest == nullptr || record->Priority() < lowest->Priority()) lowest = record.get();
  }
  if (lowest != nullptr) lowest->SetIsActive(true);
  for (const auto& record : *_modifiers)
    if (record.get() != lowest && record->Priority() < info.Priority()) record->SetIsActive(false);
  return lowest != nullptr;
}

void ModifiablePropertySingle::AddModifier(const std::shared_ptr<IModifier>& modifier) {
  if (!modifier) throw System::ArgumentNullException("modifier");
  auto record = std::make_shared<ModifierInfo>();
  record->SetName(modifier->Name());
  record->SetModifier(modifier);
  record->SetPriority(modifier->Priority());
  // The contribution must be set before the record competes, because Compare reads it.
  record->SetValue(record->CalculatedValue(_initial));
  if (!_modifiers) _modifiers = std::make_unique<ModifierList>();
  // Runs before the record joins the list, so that it cannot compete with itself; the list must
  // already exist.
  const bool applied = TryToApplyMofidier(*record);
  // Stored even when it lost, so that it can take over once the stronger one is removed.
  _modifiers->push_back(record);
  if (applied) {
    record->SetIsActive(true);
    RefreshModifiers(false);
  }
}

void ModifiablePropertySingle::RemoveModifier(const std::shared_ptr<IModifier>& modifier) {
  if (!_modifiers) return;
  for (auto it = _modifiers->begin(); it != _modifiers->end(); ++it) {
    // Matches the same object, not an equal one, and removes one record per call; a modifier added
    // twice must be removed twice.
    if ((*it)->Modifier() != modifier) continue;
    // Holds the record alive past the erase, since its name and priority are still needed to
    // choose a successor.
    const std::shared_ptr<ModifierInfo> removed = *it;
    _modifiers->erase(it);
    TryToDeapplyMofidier(*removed);
    // Needed whether or not a successor was found, because the removed contribution must leave the
    // value. The erase made the iterator invalid, so the loop ends here.
    RefreshModifiers(false);
    return;
  }
}

// Returns the sum of plain values, the sum of coefficient contributions and the total coefficient.
// With initial 100, a one-based 1.5, a zero-based 0.25 and a plain 10, that is 10, 75 and 1.75.
// Coefficients add up and do not multiply each other.
Trio<float> ModifiablePropertySingle::CalculateModifierData(bool refreshModifiersValues) {
  float valueSum = 0.0f;
  float coefficientAddition = 0.0f;
  float coefficientTotal = 1.0f;
  if (_modifiers) {
    for (const auto& record : *_modifiers) {
      if (!record->IsActive()) continue;
      if (refreshModifiersValues) record->UpdateCalculatedValue(_initial);
      if (!record->Modifier()) continue;
      const float m = record->Modifier()->Modifier();
      switch (record->Modifier()->Mode()) {
        case ModifyMode::OneBasedCoef:
          coefficientTotal += m - 1.0f;
          coefficientAddition += record->Value();
          break;
        case ModifyMode::ZeroBasedCoef:
          coefficientTotal += m;
          coefficientAddition += record->Value();
          break;
        case ModifyMode::Value:
          valueSum += record->Value();
          break;
      }
    }
  }
  return {valueSum, coefficientAddition, coefficientTotal};
}

float ModifiablePropertySingle::RefreshModifiers(bool refreshModifiers) {
  const Trio<float> sums = CalculateModifierData(refreshModifiers);
  // Both sums are already amounts, so the total coefficient is only handed back and not applied
  // again: 100 + 10 + 75 = 185.
  ModifyChecked(sums.A + sums.B);
  return sums.C;
}

float ModifiablePropertySingle::CalculateValue(bool refreshModifiersValues) {
  const Trio<float> sums = CalculateModifierData(refreshModifiersValues);
  // Leaves the stored value alone. The additions are grouped differently from RefreshModifiers, so
  // the two results can differ in the last bits.
  float v = sums.B + (sums.A + _initial);
  if (!CanBeNegative && v < 0.0f) v = 0.0f;
  return v;
}

std::string ModifiablePropertySingle::ToString() const {
  return System::FormatSingle(_value) + " (" + System::FormatSingle(_initial) + ")";
}

// Yields the fixed-point type, not this one, and accepts the same "initial:modifier" text.
ModifiablePropertyScalar ModifiablePropertySingle::Parse(std::string_view text) {
  return ModifiablePropertyScalar::Parse(text);
}

}  // namespace Quarn
