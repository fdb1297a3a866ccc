/*
 * Runs the events: Invoke tests the conditions and passes the activity on to the descriptors
 * through ApplyAll, and an Apply writes through the activity's setters or plays a sound.
 * Conditions and descriptors keep no result between calls, so what they need is read from the
 * activity at that moment. TaskProperty is the common path to the task's texts; it gives none for
 * a missing one, which its callers turn into a failed condition or a phrase left as it is.
 */
#include "classroom/framework/activities/level_descriptors.h"

#include "classroom/framework/level/view/classroom_activity_base.h"
#include "core/collections/array_ext_random.h"
#include "core/collections/properties_dictionary_utils.h"
#include "core/log_util.h"
#include "platform/runtime/format.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"

namespace Halcyra::App::Classroom::Activities {

namespace {

// The task property's text (the key as given, then upper case; texts only).
std::optional<std::string> TaskProperty(const ClassroomActivityBase* activity, const std::string& name) {
  const auto& data = activity->Data();
  // The data and its dictionary may each be absent; that gives the same none as an unknown key, so
  // callers need only one test.
  if (!data || !data->Properties) return std::nullopt;
  std::optional<std::string> value;
  if (!Quarn::PropertiesDictionaryUtils::TryGetProperty(*data->Properties, name, value))
    return std::nullopt;
  return value;
}

std::optional<std::string> RandomOf(const std::vector<std::string>& phrases) {
  if (phrases.empty()) return std::nullopt;
  return Quarn::Collections::ArrayExt::Random(phrases);
}

IHaveIntResultClassroomActivity* IntResultOf(ClassroomActivityBase* activity) {
  return dynamic_cast<IHaveIntResultClassroomActivity*>(activity);
}

std::string NotIntResultText(ClassroomActivityBase* activity) {
  return System::TypeNameOf(*activity) + " is not IHaveIntResultClassroomActivity activity!";
}

}  // namespace

std::optional<std::vector<IClassroomLevelDescriptorCondition*>>
LevelDescriptorEvent::LevelDescriptorConditionChildAssetProperty::Items() const {
  // The qualified name picks the base class list; a plain Items() would call this method again
  // without end.
  const auto& items = ChildAssetProperty<>::Items();
  if (!items) return std::nullopt;
  std::vector<IClassroomLevelDescriptorCondition*> out;
  for (const auto& item : *items) {
    if (!item) {
      // An empty slot keeps its place, so positions match the child list; Invoke skips it.
      out.push_back(nullptr);
      continue;
    }
    auto* condition = dynamic_cast<IClassroomLevelDescriptorCondition*>(item.Get());
    // A wrong child stops the whole call. Invoke fetches this list before it applies anything, so
    // no phrase has been changed when the exception leaves it.
    if (!condition)
      throw System::InvalidCastException("The child asset '" + item->Name() + "' is not a condition.");
    out.push_back(condition);
  }
  return out;
}

void LevelDescriptorEvent::Invoke(ClassroomActivityBase* activity) {
  const auto conditions = _conditions ? _conditions->Items() : std::nullopt;
  // A list that is none and an empty list both mean unconditional. A list holding only empty slots
  // is not empty, so it applies nothing.
  if (conditions && !conditions->empty()) {
    // Each test runs just before its own application, so a later condition sees the activity as
    // the earlier applications left it. With three conditions of which the first and third hold,
    // ApplyAll runs twice.
    for (auto* condition : *conditions)
      if (condition && condition->Check(activity)) ApplyAll(activity);
    return;
  }
  ApplyAll(activity);
}

void LevelDescriptorEvent::ForEach(const std::function<void(LevelDescriptor*)>& action) const {
  const auto descriptors = _descriptors ? _descriptors->Items() : std::nullopt;
  if (!descriptors) return;
  // Empty slots are not skipped here as they are in ApplyAll, so the action must cope with a
  // missing descriptor.
  for (const auto& descriptor : *descriptors) action(descriptor.Get());
}

void LevelDescriptorEvent::ApplyAll(ClassroomActivityBase* activity) {
  const auto descriptors = _descriptors ? _descriptors->Items() : std::nullopt;
  if (!descriptors) return;
  for (const auto& descriptor : *descriptors)
    if (descriptor) descriptor->Apply(activity);
}

void StartingPhraseLevelDescriptor::Apply(ClassroomActivityBase* activity) {
  activity->SetWelcomingPhrase(_welcomingPhrase);
  activity->SetTaskExplanationPhrase(_taskExplanationPhrase);
}

void StartingPhraseRandomLevelDescriptor::Apply(ClassroomActivityBase* activity) {
  activity->SetWelcomingPhrase(RandomOf(_welcomingPhrases));
  activity->SetTaskExplanationPhrase(RandomOf(_taskExplanationPhrases));
}

void StartingPhraseInsertParameterLevelDescriptor::Apply(ClassroomActivityBase* activity) {
  const auto value = TaskProperty(activity, _parameterName);
  // Without the property neither phrase is touched, so values set by an earlier descriptor
  // survive.
  if (!value) return;
  activity->SetWelcomingPhrase(System::Format(_welcomingPhrase, *value));
  activity->SetTaskExplanationPhrase(System::Format(_taskExplanationPhrase, *value));
}

void EndingPhraseLevelDescriptor::Apply(ClassroomActivityBase* activity) {
  activity->SetCompletedPhrase(_completedPhrase);
  activity->SetCompletedPhraseDelay(_completedPhraseDelay);
}

void EndingPhraseInsertParameterLevelDescriptor::Apply(ClassroomActivityBase* activity) {
  if (const auto value = TaskProperty(activity, _parameterName))
    activity->SetCompletedPhrase(System::Format(_completedPhrase, *value));
  activity->SetCompletedPhraseDelay(_completedPhraseDelay);
}

void EndingPhraseInsertResultLevelDescriptor::Apply(ClassroomActivityBase* activity) {
  if (auto* withResult = IntResultOf(activity))
    activity->SetCompletedPhrase(System::Format(_completedPhrase, withResult->Result()));
  else
    Quarn::LogUtil::LogError(this, NotIntResultText(activity));
  activity->SetCompletedPhraseDelay(_completedPhraseDelay);
}

void GoodbyeSuccessPhraseOverrideLevelDescriptor::Apply(ClassroomActivityBase* activity) {
  activity->SetGoodbyePhraseSuccess(_completedPhrase);
}

void GoodbyePhraseOverrideLevelDescriptor::Apply(ClassroomActivityBase* activity) {
  activity->SetGoodbyePhraseSuccess(_completedPhrase);
}

void GoodbyeFailPhraseOverrideLevelDescriptor::Apply(ClassroomActivityBase* activity) {
  activity->SetGoodbyePhraseFail(_completedPhrase);
}

void PlayPhraseLevelDescriptor::Apply(ClassroomActivityBase*) {
  if (_phrase.empty()) return;
  // A static call: the activity passed to Apply is not used, and no phrase setting is written
  // here.
  ClassroomActivityBase::PlayLocalizedSound(_phrase, nullptr, false, false, false);
}

}  // namespace Halcyra::App::Classroom::Activities

using Halcyra::App::Classroom::Level::View::ClassroomActivityBase;

bool IfResultClassroomLevelDescriptorCondition::Check(ClassroomActivityBase* activityBase) {
  return activityBase->CheckResult() == _resultType;
}

bool IfResultEqualClassroomLevelDescriptorCondition::Check(ClassroomActivityBase* activityBase) {
  auto* withResult =
      dynamic_cast<Halcyra::App::Classroom::Activities::IHaveIntResultClassroomActivity*>(activityBase);
  if (!withResult) {
    Quarn::LogUtil::LogError(this, System::TypeNameOf(*activityBase) +
                                       " is not IHaveIntResultClassroomActivity activity!");
    return false;
  }
  return withResult->Result() == _value;
}

bool ParameterCompareClassroomLevelDescriptorCondition::Check(ClassroomActivityBase* activityBase) {
  using Halcyra::App::Classroom::Activities::TaskProperty;
  const auto first = TaskProperty(activityBase, _parameter1Name);
  const auto second = TaskProperty(activityBase, _parameter2Name);
  if (!first || !second) return false;
  // The texts are compared as numbers: for "10" and "9" Greater holds, although "10" sorts before
  // "9" as text.
  const auto a = System::TryParseInt32(*first, System::NumberStyles::Integer);
  const auto b = System::TryParseInt32(*second, System::NumberStyles::Integer);
  // A missing or non-integer operand ends the test before the switch, so even NotEqual and Always
  // give false then.
  if (!a || !b) return false;
  switch (_compareFunction) {
    case Eng::CompareFunction::Less:
      return *a < *b;
    case Eng::CompareFunction::Equal:
      return *a == *b;
    case Eng::CompareFunction::LessEqual:
      return *a <= *b;
    case Eng::CompareFunction::Greater:
      return *a > *b;
    case Eng::CompareFunction::NotEqual:
      return *a != *b;
    case Eng::CompareFunction::GreaterEqual:
      return *a >= *b;
    case Eng::CompareFunction::Always:
      return true;
    // Disabled, the field's initial value, lands here, so a condition without a chosen comparison
    // does not hold.
    default:
      return false;
  }
}

bool TaskPropertyClassroomLevelDescriptorCondition::Check(ClassroomActivityBase* activityBase) {
  using Halcyra::App::Classroom::Activities::TaskProperty;
  if (_parameterName.empty()) {
    Quarn::LogUtil::LogError(this, "LevelDescriptor.TaskProperty.Name can not be null!");
    return false;
  }
  const auto text = TaskProperty(activityBase, _parameterName);
  if (!text) return false;
  // With no value list the presence of the property is enough, whatever its text.
  if (_parameterValue.empty()) return true;
  // The list "3, 5" gives the items "3" and "5" after trimming, so a text of "5" matches, while "
  // 5" does not, because the property text itself is not trimmed.
  for (const auto& item : System::Split(_parameterValue, ','))
    if (System::Trim(item) == *text) return true;
  return false;
}
