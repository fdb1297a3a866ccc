/*
 * Declares the event, its two kinds of children and the interfaces that join them.
 * LevelDescriptorEvent::Invoke asks the conditions through IClassroomLevelDescriptorCondition and
 * runs the descriptors through the virtual Apply, so the event knows no concrete rule type. The
 * children do not refer to each other: they meet only in the activity, where a later descriptor
 * overwrites what an earlier one set. Their settings are private fields that Describe lists by
 * name, and Apply and Check read them without changing them.
 */
#pragma once
// Level descriptor events: the phrase rules of an activity descriptor. Each
// event holds conditions (alternatives, tested on the activity's task
// properties or answer) and level descriptors (each rewrites one group of the
// activity's phrase settings, or plays a phrase). The activity applies its
// descriptor's events in ApplyDescriptors: at every showing and at every
// accept, before the answer is checked.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classroom/framework/data/classroom_activity_data.h"
#include "engine/assets/data_assets.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Level::View {
class ClassroomActivityBase;
}

// A test on an activity (implemented by data assets).
class IClassroomLevelDescriptorCondition {
  // The condition assets below derive from this beside Eng::DataAsset, and the event's condition
  // list finds it in a child by a runtime cast.
  SYSTEM_INTERFACE(IClassroomLevelDescriptorCondition, "IClassroomLevelDescriptorCondition")

 public:
  virtual ~IClassroomLevelDescriptorCondition() = default;
  // True lets the event apply its descriptors once for this condition. The activity must not be
  // null, since the implementations below use it without a null test. A test that cannot be made,
  // for instance on a missing property, gives false.
  virtual bool Check(Halcyra::App::Classroom::Level::View::ClassroomActivityBase* activityBase) = 0;
};

namespace Halcyra::App::Classroom::Activities {

using Level::View::ClassroomActivityBase;

// An activity that exposes an integer answer.
class IHaveIntResultClassroomActivity {
  // An activity opts in by deriving from this as well. EndingPhraseInsertResultLevelDescriptor and
  // IfResultEqualClassroomLevelDescriptorCondition look for it at run time and log an error when
  // it is absent.
  SYSTEM_INTERFACE(IHaveIntResultClassroomActivity,
                   "Halcyra.App.Classroom.Activities.IHaveIntResultClassroomActivity")

 public:
  virtual ~IHaveIntResultClassroomActivity() = default;
  virtual std::int32_t Result() const = 0;
};

// Rewrites phrase settings of an activity, or plays a phrase.
class LevelDescriptor : public Eng::DataAsset {
  SYSTEM_CLASS(LevelDescriptor, "Halcyra.App.Classroom.Activities.LevelDescriptor", Eng::DataAsset)

 public:
  static void Describe(auto& t) { t.Abstract(); }
  // May run several times within one Invoke, once per condition that holds. The phrase descriptors
  // assign their settings, so a repeat replaces the value; a random one draws again, and
  // PlayPhraseLevelDescriptor requests its sound again. The descriptors that write to the activity
  // need it to be non-null.
  virtual void Apply(ClassroomActivityBase* activity) = 0;

 protected:
  LevelDescriptor() = default;
};

class LevelDescriptorEvent final : public Eng::DataAsset {
  // The conditions are not joined by a logical and: one that holds is enough, however many others
  // fail. Descriptors run in list order, so if two of them set the welcoming phrase, the second
  // one's text remains.
  SYSTEM_CLASS(LevelDescriptorEvent, "Halcyra.App.Classroom.Activities.LevelDescriptorEvent",
               Eng::DataAsset)

 public:
  // The conditions (a child-asset list); each child is a condition.
  class LevelDescriptorConditionChildAssetProperty final : public Quarn::Engine::ChildAssetProperty<> {
    // The list is untyped, as conditions share an interface rather than an asset base of their
    // own, so Items checks each child's type at run time. The raw pointers it returns own nothing
    // and are usable only while the child assets live.
    SYSTEM_CLASS(LevelDescriptorConditionChildAssetProperty,
                 "Halcyra.App.Classroom.Activities.LevelDescriptorEvent+"
                 "LevelDescriptorConditionChildAssetProperty",
                 Quarn::Engine::ChildAssetProperty<>)

   public:
    // None when the list is none; else each child as a condition (none stays
    // none; a child that is no condition is an InvalidCastException).
    std::optional<std::vector<IClassroomLevelDescriptorCondition*>> Items() const;
  };
  // The level descriptors (a child-asset list).
  class LevelDescriptorChildAssetProperty final
      : public Quarn::Engine::ChildAssetProperty<LevelDescriptor> {
    SYSTEM_CLASS(LevelDescriptorChildAssetProperty,
                 "Halcyra.App.Classroom.Activities.LevelDescriptorEvent+LevelDescriptorChildAssetProperty",
                 Quarn::Engine::ChildAssetProperty<>)
  };

  static void Describe(auto& t) {
    // The quoted names are those the type description offers, separate from the C++ names:
    // renaming a member must leave its string alone, or lookups by the old name stop finding it.
    // Describe is a static member, so it may take the address of private fields.
    t.Field("_conditions", &LevelDescriptorEvent::_conditions)
        .Field("_descriptors", &LevelDescriptorEvent::_descriptors)
        .Method("Invoke", &LevelDescriptorEvent::Invoke);
  }

  // The const covers the pointer, not the list behind it: a caller cannot replace the property
  // object through this reference but can still change its contents.
  const std::shared_ptr<LevelDescriptorConditionChildAssetProperty>& Conditions() const {
    return _conditions;
  }
  const std::shared_ptr<LevelDescriptorChildAssetProperty>& Descriptors() const { return _descriptors; }

  // With conditions: the descriptor list is applied once per condition that
  // holds, in list order; without any: once.
  void Invoke(ClassroomActivityBase* activity);
  void ForEach(const std::function<void(LevelDescriptor*)>& action) const;

 private:
  // Both property objects are created with the event, so the pointers are set from the start. The
  // methods test them all the same and treat a null pointer like a list that is none.
  std::shared_ptr<LevelDescriptorConditionChildAssetProperty> _conditions =
      std::make_shared<LevelDescriptorConditionChildAssetProperty>();
  std::shared_ptr<LevelDescriptorChildAssetProperty> _descriptors =
      std::make_shared<LevelDescriptorChildAssetProperty>();
  void ApplyAll(ClassroomActivityBase* activity);
};

// --- level descriptors ---

class StartingPhraseLevelDescriptor final : public LevelDescriptor {
  // Both setters are called without testing the fields: an empty one is handed over like any other
  // text and is not taken here as a wish to leave the activity's phrase alone.
  SYSTEM_CLASS(StartingPhraseLevelDescriptor,
               "Halcyra.App.Classroom.Activities.StartingPhraseLevelDescriptor", LevelDescriptor)

 public:
  static void Describe(auto& t) {
    t.Field("_welcomingPhrase", &StartingPhraseLevelDescriptor::_welcomingPhrase)
        .Field("_taskExplanationPhrase", &StartingPhraseLevelDescriptor::_taskExplanationPhrase);
  }
  void Apply(ClassroomActivityBase* activity) override;

 private:
  std::string _welcomingPhrase;
  std::string _taskExplanationPhrase;
};

class StartingPhraseRandomLevelDescriptor final : public LevelDescriptor {
  // The two lists are drawn from separately, so entries at the same index do not belong together:
  // two welcomings and three explanations can give six pairs. An empty list still leads to a
  // setter call, with none instead of a text.
  SYSTEM_CLASS(StartingPhraseRandomLevelDescriptor,
               "Halcyra.App.Classroom.Activities.StartingPhraseRandomLevelDescriptor", LevelDescriptor)

 public:
  static void Describe(auto& t) {
    t.Field("_welcomingPhrases", &StartingPhraseRandomLevelDescriptor::_welcomingPhrases)
        .Field("_taskExplanationPhrases", &StartingPhraseRandomLevelDescriptor::_taskExplanationPhrases);
  }
  // One draw of the engine's generator per list (the task content's
  // generator); an empty list gives none.
  void Apply(ClassroomActivityBase* activity) override;

 private:
  std::vector<std::string> _welcomingPhrases;
  std::vector<std::string> _taskExplanationPhrases;
};

class StartingPhraseInsertParameterLevelDescriptor final : public LevelDescriptor {
  // One property text goes into both phrases, each used as a format string with that text as its
  // only argument. If the property is missing, neither setter is called and the activity keeps the
  // phrases it had.
  SYSTEM_CLASS(StartingPhraseInsertParameterLevelDescriptor,
               "Halcyra.App.Classroom.Activities.StartingPhraseInsertParameterLevelDescriptor",
               LevelDescriptor)

 public:
  static void Describe(auto& t) {
    t.Field("_parameterName", &StartingPhraseInsertParameterLevelDescriptor::_parameterName)
        .Field("_welcomingPhrase", &StartingPhraseInsertParameterLevelDescriptor::_welcomingPhrase)
        .Field("_taskExplanationPhrase",
               &StartingPhraseInsertParameterLevelDescriptor::_taskExplanationPhrase);
  }
  void Apply(ClassroomActivityBase* activity) override;

 private:
  std::string _parameterName;
  std::string _welcomingPhrase;
  std::string _taskExplanationPhrase;
};

class EndingPhraseLevelDescriptor final : public LevelDescriptor {
  // Sets phrase and delay together at each Apply, so a delay left at its initial 0 replaces one
  // set by an earlier descriptor.
  SYSTEM_CLASS(EndingPhraseLevelDescriptor,
               "Halcyra.App.Classroom.Activities.EndingPhraseLevelDescriptor", LevelDescriptor)

 public:
  static void Describe(auto& t) {
    using C = EndingPhraseLevelDescriptor;
    t.Field("_completedPhrase", &C::_completedPhrase)
        .Field("_completedPhraseDelay", &C::_completedPhraseDelay)
        .Field("_completedGoodbyePhraseDelay", &C::_completedGoodbyePhraseDelay)
        .Property("CompletedPhrase", &C::CompletedPhrase)
        .Property("CompletedPhraseDelay", &C::CompletedPhraseDelay)
        .Property("CompletedGoodbyePhraseDelay", &C::CompletedGoodbyePhraseDelay);
  }
  const std::string& CompletedPhrase() const { return _completedPhrase; }
  float CompletedPhraseDelay() const { return _completedPhraseDelay; }
  float CompletedGoodbyePhraseDelay() const { return _completedGoodbyePhraseDelay; }
  void Apply(ClassroomActivityBase* activity) override;

 private:
  std::string _completedPhrase;
  float _completedPhraseDelay = 0.0f;
  // Carried by the asset; Apply does not transfer it.
  float _completedGoodbyePhraseDelay = 0.0f;
};

class EndingPhraseInsertParameterLevelDescriptor final : public LevelDescriptor {
  // Unlike in the starting counterpart, a missing property does not end Apply: the phrase stays as
  // it was, but the delay is still set. An earlier descriptor can thus supply a fallback phrase,
  // of which this one then changes only the delay.
  SYSTEM_CLASS(EndingPhraseInsertParameterLevelDescriptor,
               "Halcyra.App.Classroom.Activities.EndingPhraseInsertParameterLevelDescriptor", LevelDescriptor)

 public:
  static void Describe(auto& t) {
    using C = EndingPhraseInsertParameterLevelDescriptor;
    t.Field("_parameterName", &C::_parameterName)
        .Field("_completedPhrase", &C::_completedPhrase)
        .Field("_completedPhraseDelay", &C::_completedPhraseDelay)
        .Field("_completedGoodbyePhraseDelay", &C::_completedGoodbyePhraseDelay)
        .Property("CompletedPhrase", &C::CompletedPhrase)
        .Property("CompletedPhraseDelay", &C::CompletedPhraseDelay)
        .Property("CompletedGoodbyePhraseDelay", &C::CompletedGoodbyePhraseDelay);
  }
  const std::string& CompletedPhrase() const { return _completedPhrase; }
  float CompletedPhraseDelay() const { return _completedPhraseDelay; }
  float CompletedGoodbyePhraseDelay() const { return _completedGoodbyePhraseDelay; }
  void Apply(ClassroomActivityBase* activity) override;

 private:
  std::string _parameterName;
  std::string _completedPhrase;
  float _completedPhraseDelay = 0.0f;
  // Carried by the asset; Apply does not transfer it.
  float _completedGoodbyePhraseDelay = 0.0f;
};

// The phrase formatted with the activity's integer answer (an activity
// without one logs an error and keeps its phrase); the delay in any case.
class EndingPhraseInsertResultLevelDescriptor final : public LevelDescriptor {
  SYSTEM_CLASS(EndingPhraseInsertResultLevelDescriptor,
               "Halcyra.App.Classroom.Activities.EndingPhraseInsertResultLevelDescriptor", LevelDescriptor)

 public:
  static void Describe(auto& t) {
    using C = EndingPhraseInsertResultLevelDescriptor;
    t.Field("_completedPhrase", &C::_completedPhrase)
        .Field("_completedPhraseDelay", &C::_completedPhraseDelay)
        .Field("_completedGoodbyePhraseDelay", &C::_completedGoodbyePhraseDelay)
        .Property("CompletedPhrase", &C::CompletedPhrase)
        .Property("CompletedPhraseDelay", &C::CompletedPhraseDelay)
        .Property("CompletedGoodbyePhraseDelay", &C::CompletedGoodbyePhraseDelay);
  }
  const std::string& CompletedPhrase() const { return _completedPhrase; }
  float CompletedPhraseDelay() const { return _completedPhraseDelay; }
  float CompletedGoodbyePhraseDelay() const { return _completedGoodbyePhraseDelay; }
  void Apply(ClassroomActivityBase* activity) override;

 private:
  // A format string whose only argument is the activity's Result(), handed over as an integer.
  std::string _completedPhrase;
  float _completedPhraseDelay = 0.0f;
  // Carried by the asset; Apply does not transfer it.
  float _completedGoodbyePhraseDelay = 0.0f;
};

class GoodbyeSuccessPhraseOverrideLevelDescriptor final : public LevelDescriptor {
  SYSTEM_CLASS(GoodbyeSuccessPhraseOverrideLevelDescriptor,
               "Halcyra.App.Classroom.Activities.GoodbyeSuccessPhraseOverrideLevelDescriptor",
               LevelDescriptor)

 public:
  static void Describe(auto& t) {
    t.Field("_completedPhrase", &GoodbyeSuccessPhraseOverrideLevelDescriptor::_completedPhrase);
  }
  void Apply(ClassroomActivityBase* activity) override;

 private:
  // Goes to SetGoodbyePhraseSuccess; the completed phrase of the ending descriptors is a different
  // setting.
  std::string _completedPhrase;
};

// The same effect as the success override.
class GoodbyePhraseOverrideLevelDescriptor final : public LevelDescriptor {
  SYSTEM_CLASS(GoodbyePhraseOverrideLevelDescriptor,
               "Halcyra.App.Classroom.Activities.GoodbyePhraseOverrideLevelDescriptor", LevelDescriptor)

 public:
  static void Describe(auto& t) {
    t.Field("_completedPhrase", &GoodbyePhraseOverrideLevelDescriptor::_completedPhrase);
  }
  void Apply(ClassroomActivityBase* activity) override;

 private:
  std::string _completedPhrase;
};

class GoodbyeFailPhraseOverrideLevelDescriptor final : public LevelDescriptor {
  // Leaves the success goodbye alone, so an event that is to change both goodbyes needs one
  // descriptor for each.
  SYSTEM_CLASS(GoodbyeFailPhraseOverrideLevelDescriptor,
               "Halcyra.App.Classroom.Activities.GoodbyeFailPhraseOverrideLevelDescriptor",
               LevelDescriptor)

 public:
  static void Describe(auto& t) {
    t.Field("_completedPhrase", &GoodbyeFailPhraseOverrideLevelDescriptor::_completedPhrase);
  }
  void Apply(ClassroomActivityBase* activity) override;

 private:
  std::string _completedPhrase;
};

// Queues a voice-over on the voice channel (not interrupting, not repeated,
// no callback); an empty name does nothing.
class PlayPhraseLevelDescriptor final : public LevelDescriptor {
  SYSTEM_CLASS(PlayPhraseLevelDescriptor, "Halcyra.App.Classroom.Activities.PlayPhraseLevelDescriptor",
               LevelDescriptor)

 public:
  static void Describe(auto& t) { t.Field("_phrase", &PlayPhraseLevelDescriptor::_phrase); }
  void Apply(ClassroomActivityBase* activity) override;

 private:
  std::string _phrase;
};

}  // namespace Halcyra::App::Classroom::Activities

// --- conditions (data assets without a namespace) ---

class IfResultClassroomLevelDescriptorCondition final : public Eng::DataAsset,
                                                        public IClassroomLevelDescriptorCondition {
  // Asks the activity itself for its verdict, so it needs no integer answer interface.
  // CheckResult() runs again at each Check, once for each such condition the event tests.
  SYSTEM_CLASS(IfResultClassroomLevelDescriptorCondition, "IfResultClassroomLevelDescriptorCondition",
               Eng::DataAsset, IClassroomLevelDescriptorCondition)

 public:
  using ResultType = Halcyra::App::Classroom::Data::ClassroomActivityResult::ResultType;
  static void Describe(auto& t) {
    t.Field("_resultType", &IfResultClassroomLevelDescriptorCondition::_resultType);
  }
  // The activity's CheckResult(), evaluated now, is the result type.
  bool Check(Halcyra::App::Classroom::Level::View::ClassroomActivityBase* activityBase) override;

 private:
  ResultType _resultType = ResultType::Passed;
};

class IfResultEqualClassroomLevelDescriptorCondition final : public Eng::DataAsset,
                                                             public IClassroomLevelDescriptorCondition {
  // Looks at the integer answer itself, not at whether it is right. Several of these in one event
  // act as a set: with values 3 and 5, an answer of 5 fails the first and passes the second, so
  // the descriptors run once.
  SYSTEM_CLASS(IfResultEqualClassroomLevelDescriptorCondition,
               "IfResultEqualClassroomLevelDescriptorCondition", Eng::DataAsset,
               IClassroomLevelDescriptorCondition)

 public:
  static void Describe(auto& t) {
    t.Field("_value", &IfResultEqualClassroomLevelDescriptorCondition::_value);
  }
  bool Check(Halcyra::App::Classroom::Level::View::ClassroomActivityBase* activityBase) override;

 private:
  // The initial 0 is a real value to match: left alone, the condition holds for an answer of 0.
  std::int32_t _value = 0;
};

class ParameterCompareClassroomLevelDescriptorCondition final : public Eng::DataAsset,
                                                                public IClassroomLevelDescriptorCondition {
  // Both sides are names of task properties, not numbers to compare with. The first is the left
  // operand: with the texts "4" and "7", Less holds and Greater does not.
  SYSTEM_CLASS(ParameterCompareClassroomLevelDescriptorCondition,
               "ParameterCompareClassroomLevelDescriptorCondition", Eng::DataAsset,
               IClassroomLevelDescriptorCondition)

 public:
  static void Describe(auto& t) {
    using C = ParameterCompareClassroomLevelDescriptorCondition;
    t.Field("_parameter1Name", &C::_parameter1Name)
        .Field("_parameter2Name", &C::_parameter2Name)
        .Field("_compareFunction", &C::_compareFunction);
  }
  bool Check(Halcyra::App::Classroom::Level::View::ClassroomActivityBase* activityBase) override;

 private:
  std::string _parameter1Name;
  std::string _parameter2Name;
  // Must be set for the condition to hold, since Disabled matches none of the comparisons in
  // Check.
  Eng::CompareFunction _compareFunction = Eng::CompareFunction::Disabled;
};

class TaskPropertyClassroomLevelDescriptorCondition final : public Eng::DataAsset,
                                                            public IClassroomLevelDescriptorCondition {
  // Compares text, so "05" does not match a listed "5". An empty property name is logged as an
  // error and fails the test.
  SYSTEM_CLASS(TaskPropertyClassroomLevelDescriptorCondition,
               "TaskPropertyClassroomLevelDescriptorCondition", Eng::DataAsset,
               IClassroomLevelDescriptorCondition)

 public:
  static void Describe(auto& t) {
    using C = TaskPropertyClassroomLevelDescriptorCondition;
    t.Field("_parameterName", &C::_parameterName)
        .Field("_parameterValue", &C::_parameterValue)
        .Property("ParameterName", &C::ParameterName)
        .Property("ParameterValue", &C::ParameterValue);
  }
  const std::string& ParameterName() const { return _parameterName; }
  const std::string& ParameterValue() const { return _parameterValue; }
  // The property exists and, when a value list is given, its text is one of
  // the comma-separated values (each trimmed, compared exactly).
  bool Check(Halcyra::App::Classroom::Level::View::ClassroomActivityBase* activityBase) override;

 private:
  std::string _parameterName;
  // An empty string asks only that the property exist. A comma always separates, so a value that
  // itself contains one cannot be listed.
  std::string _parameterValue;
};
