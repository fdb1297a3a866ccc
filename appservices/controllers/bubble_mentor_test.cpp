// The bubble mentor's speech events and show phases.
#include "appservices/controllers/bubble_mentor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appservices/app_services_types.h"
#include "engine/sound/sound.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace {

using Halcyra::Gamelib::UI::BubbleMentorController;
using Quarn::ShowState;

// Records the four mentor events in the order they are raised, so a test can compare a whole
// sequence, and moves time by hand through the device.
class BubbleMentorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::AppServices::RegisterAppServicesTypes(); }
  void SetUp() override {
    mentor = Eng::SceneObject::Create("Mentor")->AddComponent<BubbleMentorController>();
    mentor->OnShow().AddListener([this] { events.push_back("show"); });
    mentor->OnStartSpeech().AddListener([this] { events.push_back("start"); });
    mentor->OnEndSpeech().AddListener([this] { events.push_back("end"); });
    mentor->OnHide().AddListener([this] { events.push_back("hide"); });
  }
  void AutoHide() {
    // The flag has no setter, so it is written through its registered member, as the template's
    // stored value would be.
    auto* row = System::TypeOf<BubbleMentorController>().FindMember("_autoHide");
    row->SetValue(mentor.Get(), std::any(true));
  }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  // Declared after the device it refers to, so it is destroyed first.
  Eng::Device::Scope scope{device};
  Eng::Handle<BubbleMentorController> mentor;
  std::vector<std::string> events;
};

TEST_F(BubbleMentorTest, ASpeechShowsTheMentorAndItsEndHidesItWithAutoHide) {
  AutoHide();
  auto clip = Eng::AudioClip::Create("hello", 1.0f);
  int ended = 0;
  mentor->PlayMentorSpeech(clip.Get(), [&] { ++ended; });
  EXPECT_EQ(events, (std::vector<std::string>{"start", "show"}));
  EXPECT_EQ(mentor->ShowState(), ShowState::Showing);
  EXPECT_TRUE(mentor->IsPlayingMentorSpeech());

  // The show animation's tween completes: Showed.
  mentor->SetTween(Tweening::DelayedCall(0.1f, [] {}));
  // The 0.1 s tween ends within this 0.2 s, while the 1 s clip still has 0.8 s to play.
  device.Advance(0.2);
  EXPECT_EQ(mentor->ShowState(), ShowState::Showed);

  // Brings the total to 1.2 s, past the end of the clip.
  device.Advance(1.0);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "show", "end", "hide"}));
  EXPECT_EQ(mentor->ShowState(), ShowState::Hiding);

  // A speech starting while hiding shows the mentor again; the old hide
  // tween was replaced, so its completion no longer hides.
  auto hide = Tweening::DelayedCall(0.1f, [] {});
  // The phase is Hiding, so this tween would set Hidden if it were allowed to complete.
  mentor->SetTween(hide);
  mentor->StartSpeech();
  EXPECT_EQ(mentor->ShowState(), ShowState::Showing);
  mentor->SetTween(Tweening::DelayedCall(0.5f, [] {}));
  EXPECT_FALSE(hide->IsActive()) << "killed without completing";
  // Long enough for the killed 0.1 s tween to have completed, too short for the 0.5 s one; the
  // phase must still be Showing.
  device.Advance(0.2);
  EXPECT_EQ(mentor->ShowState(), ShowState::Showing);
  // Now 0.6 s have passed since the second tween was attached, so its completion sets Showed.
  device.Advance(0.4);
  EXPECT_EQ(mentor->ShowState(), ShowState::Showed);
  EXPECT_EQ(ended, 1) << "the task's end is heard once";
}

TEST_F(BubbleMentorTest, ASpeechThatCannotPlayEndsNothing) {
  auto silent = Eng::DataAsset::CreateInstance<Quarn::Sound::AudioClipSound>();  // no clip
  int ended = 0;
  mentor->PlayMentorSpeech(silent.Get(), [&] { ++ended; });
  // StartSpeech runs before the playback check, so a speech without sound still shows the mentor.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "show"}));
  EXPECT_FALSE(mentor->IsPlayingMentorSpeech());
  // Waits well beyond the start to confirm that no end arrives late.
  device.Advance(2.0);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(BubbleMentorTest, WithoutAutoHideTheMentorStaysAndClearStopsTheSpeechAtOnce) {
  auto clip = Eng::AudioClip::Create("long", 10.0f);
  int ended = 0;
  // Starting from Showed keeps StartSpeech from raising the show event, and PlayMentorInternal
  // from playing a show sound.
  mentor->SetShowStateForce(ShowState::Showed);
  mentor->PlayMentorSpeech(clip.Get(), [&] { ++ended; });
  EXPECT_EQ(events, (std::vector<std::string>{"start"})) << "already showed";
  mentor->Clear();
  EXPECT_FALSE(mentor->IsPlayingMentorSpeech());
  // The end is checked after two frames rather than straight after Clear.
  device.StepFrames(2);
  EXPECT_EQ(ended, 1) << "a cancelled task ends the speech too";
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
  // Auto-hide is off by default, so EndSpeech raises its event but leaves the phase alone.
  EXPECT_EQ(mentor->ShowState(), ShowState::Showed);
}

}  // namespace
