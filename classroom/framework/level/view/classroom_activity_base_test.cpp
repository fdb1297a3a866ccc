// The activity base's helpers: task properties, the mascot, the flipping
// number, the thrown object, the offline forms of the online hooks, hide and
// close.
#include <gtest/gtest.h>

#include "classroom/framework/activities/tobble_sounds.h"
#include "classroom/framework/testing/classroom_test_support.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Halcyra::App::Classroom::Level::View {
namespace {

using Tests::Classroom::Field;

using Tests::Classroom::TestCountActivity;
using Lines = std::vector<std::string>;

// Runs each test on its own simulated device, with a test classroom service installed and a count
// activity created but not yet shown. Tests show it through ShowWith or Show, step the device's
// clock by hand, and then read the results from logs the device keeps: the audio log, the mascot's
// trigger history and the error messages. Those logs also collect what the showing itself causes,
// so tests clear them just before the step they check.
class ActivityBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = Tests::Classroom::InstallTestClassroomService();
    activity = Tests::Classroom::CreateCountActivity();
  }
  // Shows the activity without a view, with the given texts as its task properties. Calling it
  // again replaces the data of the earlier showing.
  void ShowWith(std::vector<std::pair<std::string, std::string>> properties) {
    auto data = std::make_shared<Data::ClassroomActivityData>();
    data->Properties = Data::NewPropertyDictionary(true);
    for (auto& [k, v] : properties) data->Properties->Set(k, v);
    activity->Show(nullptr, nullptr, data);
  }

  // The device comes before the scope and the handles because members are destroyed in reverse
  // order: the activity and service go first, then the scope, and the device last.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Tests::Classroom::TestClassroomService> service;
  Eng::Handle<TestCountActivity> activity;
};

TEST_F(ActivityBaseTest, TaskPropertiesAreTextsReadWithTheirDefaults) {
  // The blanks around 7, the x inside BAD_LIST and the word "yes" are the hard cases: the first
  // must still parse, the other two must not.
  ShowWith({{"COUNT", " 7 "}, {"LIST", "1, 2, 3"}, {"BAD_LIST", "1,x,3"}, {"SPEED", "0.5"},
            {"FLAG", "TRUE"}, {"WORD", "yes"}});
  EXPECT_EQ(activity->GetPropertyInt("count", 3), 7) << "the upper-case key under its lower-case name";
  EXPECT_EQ(activity->GetPropertyInt("word", 3), 3);
  EXPECT_EQ(activity->GetPropertyIntNullable("missing"), std::nullopt);
  // The nullable form tells a caller that the text is no number, where GetPropertyInt would hide
  // that behind its default.
  EXPECT_EQ(activity->GetPropertyIntNullable("word"), std::nullopt);
  EXPECT_EQ(activity->GetPropertyIntArray("list"), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(activity->GetPropertyIntArray("bad_list").empty()) << "never a part of the list";
  EXPECT_TRUE(activity->GetPropertyIntArray("missing").empty());
  EXPECT_FLOAT_EQ(activity->GetPropertyFloat("speed", 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(activity->GetPropertyFloat("word", 1.0f), 1.0f);
  EXPECT_TRUE(activity->GetPropertyBool("flag", false));
  EXPECT_FALSE(activity->GetPropertyBool("word", false));
  EXPECT_EQ(activity->GetProperty("word", std::nullopt), "yes");
  EXPECT_EQ(activity->GetProperty("missing", "none"), "none");

  // Without properties every helper answers its default.
  activity->Show(nullptr, nullptr, std::make_shared<Data::ClassroomActivityData>());
  EXPECT_EQ(activity->GetPropertyInt("count", 3), 3);
  EXPECT_TRUE(activity->GetPropertyIntArray("list").empty());
  EXPECT_EQ(activity->GetProperty("word", std::nullopt), std::nullopt);
}

TEST_F(ActivityBaseTest, TheMascotReactsToATapOnlyInItsInteractionState) {
  ShowWith({});
  device.Advance(0.1f);
  auto mascot = activity->Tobble();
  mascot->ClearHistory();
  Eng::AudioLog::Clear();
  device.VisualRandom().InitState(7);
  // A second generator with the same seed foretells the draw that the tap will make, so the test
  // needs no fixed outcome.
  Eng::XoshiroRandom expected(7);
  const int k = expected.Range(1, 4);
  activity->PlayTobbleInteraction();
  // Draw 1 pairs Hello with the first sound; later draws are offset by one, so draw 3 gives
  // Thinking_2 with TOBBLE_HELLO_3.
  const std::string trigger = k == 1 ? "Hello" : "Thinking_" + std::to_string(k - 1);
  EXPECT_EQ(mascot->History().front(), "SetTrigger " + trigger);
  EXPECT_EQ(Eng::AudioLog::Lines(), (Lines{"play TOBBLE_HELLO_" + std::to_string(k)}));

  // Any other state: nothing.
  device.Advance(0.1f);
  // The first tap must have moved the mascot out of Idle; otherwise the silence checked below
  // would say nothing about the state rule.
  ASSERT_FALSE(mascot->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  mascot->ClearHistory();
  Eng::AudioLog::Clear();
  activity->PlayTobbleInteraction();
  EXPECT_TRUE(mascot->History().empty());
  EXPECT_TRUE(Eng::AudioLog::Lines().empty());
}

TEST_F(ActivityBaseTest, TooFewInteractionSoundsAreReportedAndTheSoundSkipped) {
  ShowWith({});
  device.Advance(0.1f);
  auto sounds = Eng::Resources::Load<Activities::TobbleSounds>("Tests/Classroom/TobbleSounds");
  // With one sound left, a draw of 2 or 3 points past the end of the list.
  Field<std::vector<Eng::Handle<Quarn::Sound::Sound>>>(*sounds, "_interactionSounds").resize(1);
  // A draw of 3 asks for the third sound.
  Eng::XoshiroRandom probe(0);
  std::int32_t seed = 0;
  // Tries seeds until one yields 3 as its first draw. The device's visual generator then gets that
  // seed and repeats the draw inside PlayTobbleInteraction.
  for (;; ++seed) {
    probe.InitState(seed);
    if (probe.Range(1, 4) == 3) break;
  }
  device.VisualRandom().InitState(seed);
  Eng::AudioLog::Clear();
  activity->PlayTobbleInteraction();
  // The animation does not depend on the sound: draw 3 still sets Thinking_2, while the missing
  // clip leads only to an error line.
  EXPECT_EQ(activity->Tobble()->History().back(), "SetTrigger Thinking_2");
  EXPECT_TRUE(Eng::AudioLog::Lines().empty());
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Error),
            (Lines{"[TestCountActivity] TobbleSounds has 1 interaction sounds; 3 are needed."}));
}

TEST_F(ActivityBaseTest, MascotPicksOnOneDeviceLeaveTheSharedSequenceOfTheLesson) {
  // Two devices seeded alike; the mascot is tapped and thinks on one only.
  Eng::Device other{Eng::Testing::FixedStepOptions("other")};
  device.Random().InitState(42);
  other.Random().InitState(42);
  ShowWith({});
  device.Advance(0.1f);
  // The recorder wraps the device's own generator, already seeded with 42, and takes its place, so
  // any shared draw made by the mascot is both noted and taken from that sequence.
  auto recording = std::make_shared<Eng::RecordingRandom>(device.Random());
  device.SetRandomSource(recording);
  for (int i = 0; i < 5; ++i) {
    activity->PlayTobbleInteraction();
    activity->TobbleThinking();
    device.Advance(1.2f);
  }
  EXPECT_TRUE(recording->Calls().empty());
  // Beyond the empty record, the two sequences must still agree. One extra draw here would shift
  // this device's values against the other's by one place.
  for (int i = 0; i < 10; ++i) {
    const auto here = device.Random().Range(0, 1000);
    // The other device is current only until the end of this pass; the next pass draws from the
    // first device again.
    Eng::Device::Scope there(other);
    EXPECT_EQ(here, other.Random().Range(0, 1000)) << "draw " << i;
  }
}

TEST_F(ActivityBaseTest, MascotHelpersSkipWhatTheTemplateLacks) {
  // This activity is a bare component with no mascot set up, so each helper has to return without
  // a sound and without an error.
  auto plain = Eng::SceneObject::Create("Plain")->AddComponent<Tests::Classroom::TestPlainActivity>();
  plain->TobbleHello();
  plain->TobbleThinking();
  plain->TobbleNono();
  plain->TobbleFun();
  plain->TobbleSad();
  plain->PlayTobbleFunSound();
  plain->PlayTobbleInteraction();
  EXPECT_TRUE(Eng::AudioLog::Lines().empty());
  EXPECT_TRUE(device.Log().Messages(Eng::LogType::Error).empty());

  ShowWith({});
  // Showing the activity may itself play sounds; clearing the log leaves just the two lines
  // expected below.
  Eng::AudioLog::Clear();
  activity->TobbleNono();
  activity->TobbleFun();
  EXPECT_EQ(Eng::AudioLog::Lines(), (Lines{"play TOBBLE_WRONG", "play TOBBLE_HAPPY"}));
}

TEST_F(ActivityBaseTest, TheRoundNumberFlipsItsTextHalfWay) {
  ShowWith({});
  auto* number = activity->Owner()->TransformPtr()->Find("RoundNumber").Get();
  auto label = number->Owner()->GetComponentInChildren<Eng::SceneRichTextLabel>();
  // The value -1 stands for an unknown number and is written as "?". The whole flip lasts 0.4 s,
  // so the text changes at 0.2 s.
  activity->ShowRoundNumberWithFlip(number, -1, 1.0f, 0.4f, Eng::Color::Red());
  device.Advance(0.1f);
  EXPECT_LT(number->LocalScale().x, 1.0f);
  EXPECT_EQ(label->Text(), "");
  // The time is now 0.24 s, just past the middle, so the new text and colour are in place although
  // the scale is still on its way back.
  device.Advance(0.14f);
  EXPECT_EQ(label->Text(), "?");
  EXPECT_EQ(label->Color(), Eng::Color::Red());
  device.Advance(0.24f);
  EXPECT_FLOAT_EQ(number->LocalScale().x, 1.0f);
  // Without a colour the label keeps the one it has, which is why red from the first flip is
  // expected again.
  activity->ShowRoundNumberWithFlip(number, 12, 1.0f, 0.2f, std::nullopt);
  device.Advance(0.3f);
  EXPECT_EQ(label->Text(), "12");
  EXPECT_EQ(label->Color(), Eng::Color::Red());
}

TEST_F(ActivityBaseTest, AThrownObjectFallsFiftyUnitsAndGoes) {
  auto apple = Eng::SceneObject::Create("Apple");
  apple->TransformPtr()->SetPosition(Eng::Vector3(1, 2, 0));
  // The fall takes 2 s. Starting at y = 2, the object has dropped 50 * 0.25 = 12.5 units after 1 s
  // and stands near -10.5.
  activity->ObjectThrow(apple.Get());
  device.Advance(1.0f);
  EXPECT_NEAR(apple->TransformPtr()->Position().y, 2.0f - 50.0f * 0.25f, 0.5f) << "in-quad: a quarter at half time";
  // This brings the total to 2.04 s, past the end of the fall; the handle turns false once the
  // object has been destroyed.
  device.Advance(1.04f);
  EXPECT_FALSE(apple);
}

TEST_F(ActivityBaseTest, OfflineTheHooksStayEmptyAndEveryObjectIsBuiltHere) {
  EXPECT_FALSE(activity->IsMaster());
  EXPECT_TRUE(activity->IsOfflineOrMaster());
  int built = 0, counted = 0;
  activity->InstantiateIfMasterOrOffline([&] { ++built; });
  // Offline this call has nothing to send, and it does not run the build callback again, so built
  // stays at 1.
  activity->NetworkInstantiateObject(0, Eng::SceneObject::Create("Made"));
  EXPECT_EQ(built, 1);

  // A watching device builds nothing and keeps its object ids in step.
  activity->IsOnline = true;
  activity->IsSlave = true;
  // The counter stands in for the id source. Each skipped build must advance it once, so two
  // skipped builds give 2 while built stays at 1.
  activity->NetworkIncrementObjectId = [&] { ++counted; };
  activity->InstantiateIfMasterOrOffline([&] { ++built; });
  activity->InstantiateIfMasterOrOffline([&] { ++built; });
  EXPECT_EQ(built, 1);
  EXPECT_EQ(counted, 2);
  EXPECT_FALSE(activity->IsOfflineOrMaster());
}

// The value of the digest's field, or none when it has no such field.
std::optional<std::string> DigestField(const Dedoreruz::Classroom::StateDigest& digest, const std::string& name) {
  for (const auto& field : digest.Fields())
    if (field.name == name) return field.value;
  // An absent field gives nullopt, which keeps it apart from a field whose value is an empty text.
  return std::nullopt;
}

TEST_F(ActivityBaseTest, TheDigestWritesEveryDraggablesPlaceUnlessTheActivityLeavesItsPointOut) {
  ShowWith({});
  auto& belt = *Eng::SceneObject::Create("Belt");
  // The belt hangs under the activity and the rider under the belt, so the search from the
  // activity's owner finds the rider and reports the belt, its direct parent, by name.
  belt.GetTransform()->SetParent(activity->Owner()->GetTransform(), false);
  auto& rider = *Eng::SceneObject::Create("Rider");
  rider.GetTransform()->SetParent(belt.GetTransform(), false);
  rider.GetTransform()->SetPosition({1.5f, -2.0f, 0.0f});
  auto riding = rider.AddComponent<Halcyra::Lib::Util::DraggableObject>();
  const auto before = activity->Owner()->GetComponentsInChildren<Halcyra::Lib::Util::BaseDraggableObject>(true);
  // With a single draggable, index 0 in the field names below can only mean the rider.
  ASSERT_EQ(before.size(), 1u) << "the rider is the activity's only draggable";
  auto digest = activity->Digest();
  EXPECT_EQ(DigestField(digest, "draggable[0].shown"), "true");
  EXPECT_EQ(DigestField(digest, "draggable[0].at"), "(1.50, -2.00)");
  EXPECT_EQ(DigestField(digest, "draggable[0].parent"), "Belt");

  // Compares addresses, so only the rider's point is left out. The lambda refers to the local
  // handle and must not be called after this test.
  activity->digestsPoint = [&](const Halcyra::Lib::Util::BaseDraggableObject& d) { return &d != riding.Get(); };
  digest = activity->Digest();
  EXPECT_EQ(DigestField(digest, "draggable[0].shown"), "true");
  EXPECT_EQ(DigestField(digest, "draggable[0].at"), std::nullopt) << "its point left out";
  EXPECT_EQ(DigestField(digest, "draggable[0].parent"), "Belt") << "its parent still written";
}

TEST_F(ActivityBaseTest, OfflineTheChildIsActiveInTheFrameOfAPointerRelease) {
  ShowWith({});
  std::vector<bool> seen;
  Eng::SimulatedInput::Tap(10.0f, 10.0f);
  for (int i = 0; i < 4; ++i) {
    device.StepFrame();
    // Read after each step: the tap is pressed in the first frame and released in the second, and
    // only the frame of the release counts as activity.
    seen.push_back(activity->IsUserActive());
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false}));
}

TEST_F(ActivityBaseTest, HideDeactivatesOnceAndCallsBackWhenTheScreenIsCovered) {
  Tests::Classroom::CallLog log;
  activity->SetLog(&log);
  auto view = Tests::Classroom::CreateLevelView();
  activity->Show(view, nullptr, Tests::Classroom::CountEntry("3"));
  // Puts a bubble on the screen so that the last check can tell whether hiding the activity takes
  // it down.
  view->ShowBubble(Eng::Vector3(), UI::BubbleDirectionType::Right, "hi", std::nullopt, std::nullopt, 1.0f, nullptr);
  device.Advance(0.5f);
  log.clear();
  bool covered = false;
  activity->Hide([&] { covered = true; });
  // A repeated Hide is logged but does not deactivate again, and its null callback does not
  // displace the first one, which still fires below.
  activity->Hide(nullptr);
  EXPECT_EQ(log, (Lines{"Hide", "Deactivate", "Hide"}));
  // The two steps lie on either side of the fade's end: 0.48 s is before it and 0.52 s after it.
  device.Advance(0.48f);
  EXPECT_FALSE(covered) << "the UI controller's fade takes 0.5 s";
  device.Advance(0.04f);
  EXPECT_TRUE(covered);
  EXPECT_FALSE(view->Informer()->Bubble()->Owner()->ActiveSelf());
}

TEST_F(ActivityBaseTest, CloseAndDestroyStopsTheVoiceAndThePendingGoodbye) {
  Tests::Classroom::CallLog log;
  activity->SetLog(&log);
  ShowWith({});
  device.Advance(4.0f);
  activity->SetCompletedPhrase("count_done_3");
  // The phrase would start 0.5 s after PlaySuccessPhrase, so the close below comes while it is
  // still pending.
  activity->SetCompletedPhraseDelay(0.5f);
  activity->PlaySuccessPhrase();
  // The handle is taken before closing, because it can still be asked afterwards whether the
  // object exists.
  Eng::Handle<Eng::SceneObject> object(activity->Owner());
  activity->CloseAndDestroy();
  EXPECT_EQ(log.back(), "OnCloseAndDestroy");
  // Cleared after the close, so only sounds that start later count. The 2 s that follow are well
  // beyond the 0.5 s delay.
  Eng::AudioLog::Clear();
  device.Advance(2.0f);
  EXPECT_FALSE(object);
  EXPECT_TRUE(Eng::AudioLog::Lines().empty()) << "no completed phrase, no goodbye";
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Level::View
