// Level descriptor events: conditions on the task properties and the answer,
// and the descriptors that rewrite the activity's phrases.
#include "classroom/framework/activities/level_descriptors.h"

#include <gtest/gtest.h>

#include "classroom/framework/testing/classroom_test_support.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Tests::Classroom::Field;

using Tests::Classroom::TestCountActivity;
using Tests::Classroom::TestPlainActivity;
using Assets = std::vector<Eng::Handle<Eng::DataAsset>>;
using ResultType = Data::ClassroomActivityResult::ResultType;

template <class T>
Eng::Handle<T> New() {
  return Eng::DataAsset::CreateInstance<T>();
}

// Conditions are optional so that a test can build an event whose condition list was left unset
// (nullopt) as well as one whose list is empty. Both forms reach the event unchanged.
Eng::Handle<LevelDescriptorEvent> Event(std::optional<Assets> conditions, Assets descriptors) {
  auto event = New<LevelDescriptorEvent>();
  event->Conditions()->SetItems(std::move(conditions));
  event->Descriptors()->SetItems(std::move(descriptors));
  return event;
}

// The private fields are filled by their registered names, as stored content would fill them. The
// result is returned as a plain DataAsset handle so that it fits into Assets; a test that calls
// Check itself casts it to the condition interface first.
Eng::Handle<Eng::DataAsset> Compare(const std::string& a, const std::string& b, Eng::CompareFunction f) {
  auto condition = New<ParameterCompareClassroomLevelDescriptorCondition>();
  Field<std::string>(*condition, "_parameter1Name") = a;
  Field<std::string>(*condition, "_parameter2Name") = b;
  Field<Eng::CompareFunction>(*condition, "_compareFunction") = f;
  return condition;
}

// The value is a comma-separated list of accepted texts, not a single text.
Eng::Handle<Eng::DataAsset> TaskProperty(const std::string& name, const std::string& value) {
  auto condition = New<TaskPropertyClassroomLevelDescriptorCondition>();
  Field<std::string>(*condition, "_parameterName") = name;
  Field<std::string>(*condition, "_parameterValue") = value;
  return condition;
}

Eng::Handle<Eng::DataAsset> Starting(const std::string& welcome, const std::string& task) {
  auto descriptor = New<StartingPhraseLevelDescriptor>();
  Field<std::string>(*descriptor, "_welcomingPhrase") = welcome;
  Field<std::string>(*descriptor, "_taskExplanationPhrase") = task;
  return descriptor;
}

class LevelDescriptorsTest : public ::testing::Test {
 protected:
  // The device and its scope are members and so exist before SetUp runs. The service and both
  // scene objects are therefore created with this test's device as the current one.
  void SetUp() override {
    service = Tests::Classroom::InstallTestClassroomService();
    activity = Eng::SceneObject::Create("Activity")->AddComponent<TestCountActivity>();
    plain = Eng::SceneObject::Create("Plain")->AddComponent<TestPlainActivity>();
  }
  // Shows the activity with these task properties (no descriptor).
  void Task(std::vector<std::pair<std::string, std::string>> properties, bool upperCaseTable = false) {
    // Both activities are shown with the same data object. Passing a null descriptor means that
    // any phrase seen later was set by the descriptor under test, not by content applied at Show.
    auto data = std::make_shared<Data::ClassroomActivityData>();
    data->Properties = Data::NewPropertyDictionary(upperCaseTable);
    for (auto& [k, v] : properties) data->Properties->Set(k, v);
    activity->Show(nullptr, nullptr, data);
    plain->Show(nullptr, nullptr, data);
    // Showing may itself play sounds. Clearing the log here means that a later check of its lines
    // sees what the descriptors caused.
    Eng::AudioLog::Clear();
  }
  // The messages pile up over the whole test, so comparing the full list also proves that the
  // earlier steps logged no error.
  std::vector<std::string> Errors() { return device.Log().Messages(Eng::LogType::Error); }

  // Declaration order matters: the device must exist before the scope that refers to it. Members
  // are destroyed in reverse, so the handles below go first, then the scope, then the device.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Tests::Classroom::TestClassroomService> service;
  Eng::Handle<TestCountActivity> activity;
  Eng::Handle<TestPlainActivity> plain;
};

TEST_F(LevelDescriptorsTest, ParameterComparisonsTakeBothTaskPropertiesAsIntegers) {
  using F = Eng::CompareFunction;
  struct Case {
    std::string a, b;
    F function;
    bool expected;
  };
  // Both texts must parse as whole integers before the function is looked at. " -2 " and "+1"
  // parse as -2 and 1, so Less holds, while "three", "7.5" and the empty text fail even under
  // Always. Disabled gives false, like Never.
  const std::vector<Case> cases = {
      {"3", "7", F::Less, true},         {"3", "7", F::LessEqual, true},    {"3", "7", F::Equal, false},
      {"3", "7", F::Greater, false},     {"3", "7", F::GreaterEqual, false}, {"3", "7", F::NotEqual, true},
      {"7", "7", F::Equal, true},        {"7", "7", F::GreaterEqual, true}, {"3", "7", F::Always, true},
      {"3", "7", F::Never, false},       {"3", "7", F::Disabled, false},    {" -2 ", "+1", F::Less, true},
      {"three", "7", F::Always, false},  {"3", "7.5", F::Always, false},    {"3", "", F::Always, false},
  };
  for (const auto& c : cases) {
    // The properties are stored under upper-case names and the condition asks in lower case, so
    // each row also checks that the lookup bridges the case.
    Task({{"A", c.a}, {"B", c.b}});
    auto* condition = dynamic_cast<IClassroomLevelDescriptorCondition*>(Compare("a", "b", c.function).Get());
    EXPECT_EQ(condition->Check(activity.Get()), c.expected)
        << "'" << c.a << "' vs '" << c.b << "', function " << static_cast<int>(c.function);
  }
  // With B absent there is nothing to compare, and even Always gives false.
  Task({{"A", "3"}});
  auto* missing = dynamic_cast<IClassroomLevelDescriptorCondition*>(Compare("A", "B", F::Always).Get());
  EXPECT_FALSE(missing->Check(activity.Get()));
}

TEST_F(LevelDescriptorsTest, ATaskPropertyConditionMatchesOneOfTheListedTexts) {
  struct Case {
    std::string value;  // of the property (none: missing)
    std::string listed;
    bool expected;
  };
  // The listed text is split at commas and each piece is trimmed, but the property's value is
  // compared as it stands. So "2" matches " 1 , 2 ,3 ", while " 2" and "02" do not. An empty list
  // accepts whatever value the property has.
  const std::vector<Case> cases = {
      {"2", " 1 , 2 ,3 ", true}, {"3", " 1 , 2 ,3 ", true}, {"02", " 1 , 2 ,3 ", false},
      {" 2", " 1 , 2 ,3 ", false}, {"4", "1,2,3", false},   {"anything", "", true},
  };
  for (const auto& c : cases) {
    Task({{"LEVEL", c.value}});
    auto* condition = dynamic_cast<IClassroomLevelDescriptorCondition*>(TaskProperty("level", c.listed).Get());
    EXPECT_EQ(condition->Check(activity.Get()), c.expected) << "'" << c.value << "' in '" << c.listed << "'";
  }
  // The empty list accepts any value, but the property still has to exist: a missing one gives
  // false.
  Task({});
  auto* absent = dynamic_cast<IClassroomLevelDescriptorCondition*>(TaskProperty("level", "").Get());
  EXPECT_FALSE(absent->Check(activity.Get()));
  auto* unnamed = dynamic_cast<IClassroomLevelDescriptorCondition*>(TaskProperty("", "1").Get());
  EXPECT_FALSE(unnamed->Check(activity.Get()));
  // One message for the whole test: the empty name is reported, while the absent property before
  // it failed silently.
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "[TaskPropertyClassroomLevelDescriptorCondition] LevelDescriptor.TaskProperty.Name can "
                          "not be null!"}));
}

TEST_F(LevelDescriptorsTest, ResultConditionsJudgeTheActivityNow) {
  Task({{"count", "2"}});
  auto completed = New<IfResultClassroomLevelDescriptorCondition>();
  Field<ResultType>(*completed, "_resultType") = ResultType::Completed;
  // The same condition object is asked before and after the apples are added. Its answer changes
  // from false to true, so it judges the activity at the moment of the call and keeps no earlier
  // verdict.
  EXPECT_FALSE(completed->Check(activity.Get()));
  activity->AddApple();
  activity->AddApple();
  EXPECT_TRUE(completed->Check(activity.Get()));

  auto equal = New<IfResultEqualClassroomLevelDescriptorCondition>();
  Field<std::int32_t>(*equal, "_value") = 2;
  EXPECT_TRUE(equal->Check(activity.Get()));
  Field<std::int32_t>(*equal, "_value") = 3;
  EXPECT_FALSE(equal->Check(activity.Get()));
  // An activity without an integer result gives false and logs an error, instead of being compared
  // with some default number.
  EXPECT_FALSE(equal->Check(plain.Get()));
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "[IfResultEqualClassroomLevelDescriptorCondition] TestPlainActivity is not "
                          "IHaveIntResultClassroomActivity activity!"}));
}

TEST_F(LevelDescriptorsTest, DescriptorsRewriteTheirGroupOfPhraseSettings) {
  Task({{"COUNT", "5"}});
  auto insert = New<StartingPhraseInsertParameterLevelDescriptor>();
  Field<std::string>(*insert, "_parameterName") = "count";  // the table's key is upper case
  // {0} stands for the property's value, so COUNT = 5 turns the template into "welcome_5".
  Field<std::string>(*insert, "_welcomingPhrase") = "welcome_{0}";
  Field<std::string>(*insert, "_taskExplanationPhrase") = "task_{0}_apples";
  insert->Apply(activity.Get());
  EXPECT_EQ(activity->WelcomingPhrase(), "welcome_5");
  EXPECT_EQ(activity->TaskExplanationPhrase(), "task_5_apples");

  // When the parameter is not found the phrase set earlier stays: the new template "other_{0}" is
  // not used, not even with its placeholder left in.
  Field<std::string>(*insert, "_parameterName") = "missing";
  Field<std::string>(*insert, "_welcomingPhrase") = "other_{0}";
  insert->Apply(activity.Get());
  EXPECT_EQ(activity->WelcomingPhrase(), "welcome_5");

  auto ending = New<EndingPhraseInsertParameterLevelDescriptor>();
  // The ending descriptor treats its fields separately: a missing parameter holds back the phrase,
  // but the delay of 1.5 is still transferred.
  Field<std::string>(*ending, "_parameterName") = "missing";
  Field<std::string>(*ending, "_completedPhrase") = "done_{0}";
  Field<float>(*ending, "_completedPhraseDelay") = 1.5f;
  Field<float>(*ending, "_completedGoodbyePhraseDelay") = 9.0f;
  ending->Apply(activity.Get());
  EXPECT_EQ(activity->CompletedPhrase(), std::nullopt);
  EXPECT_FLOAT_EQ(activity->CompletedPhraseDelay(), 1.5f);
  EXPECT_FLOAT_EQ(activity->СompletedGoodbyePhraseDelay(), 0.0f);  // never transferred
  Field<std::string>(*ending, "_parameterName") = "count";
  ending->Apply(activity.Get());
  EXPECT_EQ(activity->CompletedPhrase(), "done_5");

  auto result = New<EndingPhraseInsertResultLevelDescriptor>();
  // No apple has been added in this test, yet the inserted result is 5: the test activity's
  // integer result follows the task's COUNT here.
  Field<std::string>(*result, "_completedPhrase") = "result_{0}";
  Field<float>(*result, "_completedPhraseDelay") = 0.25f;
  result->Apply(activity.Get());
  EXPECT_EQ(activity->CompletedPhrase(), "result_5");
  // The plain activity has no integer result, so its phrase stays unset and an error is logged.
  // The delay does not depend on the result and is applied all the same.
  result->Apply(plain.Get());
  EXPECT_EQ(plain->CompletedPhrase(), std::nullopt);
  EXPECT_FLOAT_EQ(plain->CompletedPhraseDelay(), 0.25f);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "[EndingPhraseInsertResultLevelDescriptor] TestPlainActivity is not "
                          "IHaveIntResultClassroomActivity activity!"}));

  // The success override and the general goodbye override write the same setting, so the one
  // applied last wins. The fail override has a setting of its own and disturbs neither.
  auto success = New<GoodbyeSuccessPhraseOverrideLevelDescriptor>();
  Field<std::string>(*success, "_completedPhrase") = "bye_good";
  success->Apply(activity.Get());
  auto goodbye = New<GoodbyePhraseOverrideLevelDescriptor>();
  Field<std::string>(*goodbye, "_completedPhrase") = "bye_also_good";
  goodbye->Apply(activity.Get());
  auto fail = New<GoodbyeFailPhraseOverrideLevelDescriptor>();
  Field<std::string>(*fail, "_completedPhrase") = "bye_bad";
  fail->Apply(activity.Get());
  EXPECT_EQ(activity->GoodbyePhraseSuccess(), "bye_also_good");
  EXPECT_EQ(activity->GoodbyePhraseFail(), "bye_bad");
}

TEST_F(LevelDescriptorsTest, ConditionsAreAlternativesEachTrueOneAppliesTheListOnce) {
  Task({{"A", "3"}, {"B", "7"}});
  auto random = New<StartingPhraseRandomLevelDescriptor>();
  Field<std::vector<std::string>>(*random, "_welcomingPhrases") = {"w0", "w1", "w2"};
  Field<std::vector<std::string>>(*random, "_taskExplanationPhrases") = {"t0", "t1"};
  auto hint = New<PlayPhraseLevelDescriptor>();
  Field<std::string>(*hint, "_phrase") = "count_hint";
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  // The draws are used up in this order: welcome 0 and task 1 for the first application, then
  // welcome 2 and task 0 for the second. That ends with "w2" and "t0".
  for (int v : {0, 1, 2, 0}) scripted->PushInt(v);
  device.SetRandomSource(scripted);

  using F = Eng::CompareFunction;
  // With A = 3 and B = 7, Less and NotEqual hold and Equal does not, so the descriptor list runs
  // twice.
  Event(Assets{Compare("a", "b", F::Less), Compare("a", "b", F::Equal), Compare("a", "b", F::NotEqual)},
        {random, hint})
      ->Invoke(activity.Get());
  // Two true conditions: two draws per list, the second wins; the phrase is
  // asked for twice and the voice queue drops the second request (the same
  // clip is playing).
  EXPECT_EQ(scripted->DrawCount(), 4u);
  EXPECT_EQ(activity->WelcomingPhrase(), "w2");
  EXPECT_EQ(activity->TaskExplanationPhrase(), "t0");
  EXPECT_EQ(Eng::AudioLog::Lines(), (std::vector<std::string>{"play COUNT_HINT_ENGLISH"}));

  // The phrase is cleared first so that a wrongly applied descriptor would show. 3 > 7 is false,
  // and a list whose conditions all fail applies nothing.
  activity->SetWelcomingPhrase(std::nullopt);
  Event(Assets{Compare("a", "b", F::Greater)}, {Starting("w", "t")})->Invoke(activity.Get());
  EXPECT_EQ(activity->WelcomingPhrase(), std::nullopt);
  // No conditions at all, or an empty list: applied once.
  Event(std::nullopt, {Starting("w", "t")})->Invoke(activity.Get());
  EXPECT_EQ(activity->WelcomingPhrase(), "w");
  Event(Assets{}, {Starting("w2", "t2")})->Invoke(activity.Get());
  EXPECT_EQ(activity->WelcomingPhrase(), "w2");

  // An empty random list gives none.
  auto empty = New<StartingPhraseRandomLevelDescriptor>();
  // The phrases were "w2" and "t2" before this call, so the random descriptor overwrites them with
  // nothing when its lists are empty.
  empty->Apply(activity.Get());
  EXPECT_EQ(activity->WelcomingPhrase(), std::nullopt);
  EXPECT_EQ(activity->TaskExplanationPhrase(), std::nullopt);
}

TEST_F(LevelDescriptorsTest, TheContentDescriptorSetsThePhrasesAtShowAndAtAccept) {
  auto config = service->ActivityConfig();
  auto descriptor = config->GetActivityDescriptor("CountActivity");
  auto data = std::make_shared<Data::ClassroomActivityData>();
  data->Config = "CountActivity";
  data->Properties = Data::NewPropertyDictionary(true);
  data->Properties->Set("COUNT", std::string("3"));
  // Show applies the content's descriptors once. The starting phrases can be filled in from COUNT
  // at this point, but the completed phrase waits for a solved task.
  activity->Show(nullptr, descriptor, data);
  EXPECT_EQ(activity->WelcomingPhrase(), "count_welcome");
  EXPECT_EQ(activity->TaskExplanationPhrase(), "count_task_3");
  EXPECT_EQ(activity->CompletedPhrase(), std::nullopt);  // not solved yet
  for (int i = 0; i < 3; ++i) activity->AddApple();
  // The second application finds three apples for a COUNT of 3, so the completed phrase now
  // appears with the number inserted.
  activity->ApplyDescriptors();
  EXPECT_EQ(activity->CompletedPhrase(), "count_done_3");
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
