// The partner activity lesson end to end: a teacher's and a pupil's device
// run the whole application, on the in-process relay and over a loopback
// relay, with the same steps and assertions. The teacher picks a partner
// card, then the activity in the partner lobby; the pupil joins by the
// link, presses ready and plays with its scripted child; the teacher's
// device watches. Both devices end each activity with the same result and
// the same state.
#include <gtest/gtest.h>

#include <map>

#include <optional>
#include <string>

#include "lessons/games/demo/partner_steps.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "tests/integration/classroom_rig.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;
using Dedoreruz::States::LessonSelectionGameState;

constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";

std::string ResultText(std::size_t count, const std::shared_ptr<Dedoreruz::Velmora::VelmoraLessonOnlineGameState>& state) {
  if (!state || state->Results().size() < count) return "none";
  const auto& result = state->Results()[count - 1];
  return std::string(result->Successful ? "successful" : "failed") + " " + std::to_string(result->Mistakes);
}

class PartnerLessonTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { rig = GetParam() ? MakeLoopbackRig() : MakeInProcessRig(); }

  // The teacher's device in the partner lobby of the first partner card,
  // the course listed and the link written; the link.
  std::string TeacherOpensTheLobby() {
    teacher = rig->Start("teacher", kTeacherAddress);
    return TeacherOpensTheLobbyFromSelection();
  }
  std::string TeacherOpensTheLobbyFromSelection() {
    if (!rig->RunUntil([&] { return rig->On(teacher, [] { return InLessonSelection(); }); })) return {};
    const auto cards = rig->On(teacher, [] { return PartnerCards(); });
    if (cards.empty() || !rig->On(teacher, [&] { return PickActivity(cards.front()); })) return {};
    if (!LobbyShowsTheCourse()) return {};
    return rig->On(teacher, [] { return PartnerCreationView()->WebLessonLink->Value().value_or(""); });
  }
  bool LobbyShowsTheCourse() {
    return rig->RunUntil([&] {
      return rig->On(teacher, [] {
        auto view = PartnerCreationView();
        return view && view->WebLessonLink->Value().has_value() && view->Sections->Count() > 0;
      });
    });
  }
  bool PupilInTheLobby() {
    return rig->RunUntil([&] {
      return rig->On(pupil, [] {
        auto view = PartnerCreationView();
        return view && view->CanSetIsReady->Value();
      });
    });
  }
  // The teacher chooses the activity, the pupil presses ready, the teacher
  // starts once the pupil shows ready.
  bool ChooseReadyAndStart(const PartnerChoice& choice) {
    if (!rig->On(teacher, [&] { return ChoosePartnerActivity(choice); })) return false;
    rig->On(pupil, [] { PartnerCreationView()->OnPressReady(); });
    if (!rig->RunUntil([&] {
          return rig->On(teacher, [] {
            auto view = PartnerCreationView();
            return view && view->Slot() && view->Slot()->IsReady->Value();
          });
        }))
      return false;
    rig->On(teacher, [] { PartnerCreationView()->StartLesson(); });
    return true;
  }
  bool BothShowAnActivity() {
    return rig->RunUntil([&] {
      return rig->On(teacher, [] { return PartnerController() != nullptr; }) &&
             rig->On(pupil, [] { return PartnerController() != nullptr; });
    });
  }
  // Both devices have reported the n-th completion and show the victory view.
  bool BothCompleted(std::size_t n) {
    return rig->RunUntil(
        [&] {
          for (auto device : {teacher, pupil})
            if (!rig->On(device, [&] {
                  auto state = PartnerLessonState();
                  return state && state->Results().size() >= n && OpenVictoryView();
                }))
              return false;
          return true;
        },
        6000);
  }
  Dedoreruz::Classroom::StateDigest DigestOf(std::size_t device) {
    return rig->On(device, [] {
      auto controller = PartnerController();
      return controller ? controller->Digest() : Dedoreruz::Classroom::StateDigest();
    });
  }

  std::unique_ptr<ClassroomRig> rig;
  std::size_t teacher = 0, pupil = 0;
};

TEST_P(PartnerLessonTest, EveryBuiltActivityIsPlayedByThePupilAndBothDevicesEndItAlike) {
  const std::string link = TeacherOpensTheLobby();
  ASSERT_FALSE(link.empty()) << rig->Logs();
  const auto activities = rig->On(teacher, [] { return PartnerActivities(); });
  ASSERT_GE(activities.size(), 2u) << "the English course's melt-ice activities";
  pupil = rig->Start("pupil", link);
  ASSERT_TRUE(PupilInTheLobby()) << rig->Logs();
  // The first activity (count-items) right, the second (count sea
  // creatures) wrong first (then right, once no wrong answer is left), and
  // so on.
  rig->GivePartnerChild(pupil, [](std::int32_t answered, std::int32_t) { return answered % 2 == 0; });
  // The teacher's child plays only the one kind a lesson does not mirror
  // (each device plays its own copy), answering as the pupil's does.
  std::size_t i = 0;
  rig->GivePartnerChild(teacher, [&i](std::int32_t, std::int32_t) { return i % 2 == 0; });
  for (; i < activities.size(); ++i) {
    SCOPED_TRACE(activities[i].Name);
    const bool ownCopies = activities[i].Name == "PlaceAnimal_pets";
    ASSERT_TRUE(ChooseReadyAndStart(activities[i])) << rig->Logs();
    ASSERT_TRUE(BothShowAnActivity()) << rig->Logs();
    rig->On(teacher, [&] {
      EXPECT_FALSE(PartnerLessonObject()->IsPlayer);
      EXPECT_TRUE(PartnerLessonObject()->ViewInformer()) << "the watcher shows the in-lesson view";
      EXPECT_EQ(PartnerController()->IsSlave(), !ownCopies);
    });
    rig->On(pupil, [] { EXPECT_TRUE(PartnerLessonObject()->IsPlayer); });
    ASSERT_TRUE(BothCompleted(i + 1)) << rig->Logs();
    const auto teacherState = rig->On(teacher, [] { return PartnerLessonState(); });
    const auto pupilState = rig->On(pupil, [] { return PartnerLessonState(); });
    EXPECT_EQ(rig->On(teacher, [&] { return ResultText(i + 1, teacherState); }),
              rig->On(pupil, [&] { return ResultText(i + 1, pupilState); }));
    // A wrong run makes every mistake the child's wrong answer can: melt-ice
    // b has two wrong blocks, melt-ice a one before its first target hides
    // the rest, choose-letter b two wrong tiles, each trace and the pencil
    // one broken attempt, place-animal one wrong animal; find-the-way three
    // wrong paths (then the right ones), one more than it allows;
    // pick-the-balloon two wrong mascots; kites its three wrong kites (one
    // more than allowed); count sea creatures its two wrong nets;
    // a wrong die of the dice cup is no mistake, nor is a wrong ball machine;
    // connect-pairs three wrong lines (then the right ones), one more than it
    // allows; place to the right position two wrong drops (one more than
    // allowed); place-magnets a magnet on each of its five ordinary cells
    // (three more than allowed); the sandbox's two dummies (one more than
    // allowed); number stickers two stickers on wrong places (one more than
    // allowed); colour-by-number three areas of another number than the
    // drop's (one more than allowed); place to the right position with
    // flowers two wrong drops (one more than allowed);
    // paint-identical-forms two wrong moulds (as many as allowed);
    // paint-objects two wrong pictures (one more than allowed); berries in
    // the mixer one wrong bowl; the conveyor one fruit too many (then the
    // right count).
    const std::map<std::string, std::string> wrongRuns{
        {"FindTheWay_3", "failed 3"},
        {"MeltIce_b", "successful 2"},      {"MeltIce_a", "successful 1"},      {"ChooseLetter_b", "successful 2"},
        {"TraceOutline_b", "successful 1"}, {"TraceOutline_d", "successful 1"}, {"PaintWithPencil_a", "successful 1"},
        {"PlaceAnimal_pets", "successful 1"}, {"PickBalloon_4", "successful 2"},
        {"Kites_3", "failed 3"}, {"CountSeaCreatures_3", "successful 2"},
        {"FindNumbersCubes_3", "successful 0"}, {"Tennis_3", "successful 0"}, {"Conveyor_3", "successful 1"},
        {"ConnectPairs_3", "failed 3"}, {"PlaceToRightPosition_3", "failed 2"},
        {"PlaceMagnets_3", "failed 5"}, {"FindBucketInSandbox_3", "failed 2"},
        {"FindNumberOnSticker_3", "failed 2"}, {"ColorByNumber_3", "failed 3"},
        {"PlaceToRightPositionWithFlowers_3", "failed 2"}, {"PaintObjects_3", "failed 2"},
        {"Paint4IdenticalForms_3", "successful 2"}, {"CountBerriesInMixer_3", "successful 1"}};
    EXPECT_EQ(rig->On(pupil, [&] { return ResultText(i + 1, pupilState); }),
              i % 2 == 0 ? "successful 0" : wrongRuns.at(activities[i].Name));
    const auto expected = DigestOf(pupil);
    const auto actual = DigestOf(teacher);
    const auto difference = Dedoreruz::Classroom::StateDigest::FirstDifference(expected, actual);
    EXPECT_FALSE(difference) << (difference ? Dedoreruz::Classroom::StateDigest::Describe(*difference) : "");
    // Play again: the same lobby on both devices.
    rig->On(teacher, [] { OpenVictoryView()->PlayAgainOnClick(); });
    ASSERT_TRUE(LobbyShowsTheCourse()) << rig->Logs();
    ASSERT_TRUE(PupilInTheLobby()) << rig->Logs();
  }
}

TEST_P(PartnerLessonTest, ThePupilLeavingDuringTheActivityIsTheAllStudentsLeftError) {
  const std::string link = TeacherOpensTheLobby();
  ASSERT_FALSE(link.empty()) << rig->Logs();
  pupil = rig->Start("pupil", link);
  ASSERT_TRUE(PupilInTheLobby()) << rig->Logs();
  const auto activities = rig->On(teacher, [] { return PartnerActivities(); });
  ASSERT_FALSE(activities.empty());
  ASSERT_TRUE(ChooseReadyAndStart(activities.front())) << rig->Logs();
  ASSERT_TRUE(BothShowAnActivity()) << rig->Logs();
  rig->On(pupil, [&] { rig->Client(pupil).LeaveRoom(); });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(teacher), std::optional<std::string>("ZJQ_TeacherDisconnect_Title / ZJQ_AllStudentsLeft"));
}

TEST_P(PartnerLessonTest, APupilLeavingTheLobbyAfterAGameLeavesTheTeacherFreeToPlayAlone) {
  const std::string link = TeacherOpensTheLobby();
  ASSERT_FALSE(link.empty()) << rig->Logs();
  rig->On(teacher, [] {
    EXPECT_TRUE(PartnerCreationView()->PlayAsSelf->Value()) << "alone in the room";
    EXPECT_TRUE(PartnerCreationView()->CanStartGame->Value()) << "the teacher may always start";
  });
  pupil = rig->Start("pupil", link);
  ASSERT_TRUE(PupilInTheLobby()) << rig->Logs();
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(teacher, [] {
      auto view = PartnerCreationView();
      return view && view->Slot()->IsSelected->Value() && !view->Slot()->IsMyPlayer->Value();
    });
  }));
  rig->On(teacher, [] { EXPECT_FALSE(PartnerCreationView()->PlayAsSelf->Value()); });
  // A first game, then the lobby again: the lesson object now exists.
  rig->GivePartnerChild(pupil, [](std::int32_t, std::int32_t) { return true; });
  const auto activities = rig->On(teacher, [] { return PartnerActivities(); });
  ASSERT_TRUE(ChooseReadyAndStart(activities.front())) << rig->Logs();
  ASSERT_TRUE(BothCompleted(1)) << rig->Logs();
  rig->On(teacher, [] { OpenVictoryView()->PlayAgainOnClick(); });
  ASSERT_TRUE(LobbyShowsTheCourse()) << rig->Logs();
  ASSERT_TRUE(PupilInTheLobby()) << rig->Logs();
  rig->On(pupil, [] { PartnerCreationView()->OnPressReady(); });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return PartnerCreationView()->Slot()->IsReady->Value(); }); }));
  rig->On(pupil, [&] { rig->Client(pupil).LeaveRoom(); });
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(teacher, [] { return !PartnerCreationView()->Slot()->IsSelected->Value(); });
  })) << rig->Logs();
  rig->StepFrames(30);
  EXPECT_FALSE(rig->Error(teacher)) << "no error in the lobby: " << rig->Logs();
  rig->On(teacher, [] {
    EXPECT_FALSE(PartnerCreationView()->Slot()->IsReady->Value());
    EXPECT_TRUE(PartnerCreationView()->CanStartGame->Value());
  });
  // Alone: the teacher plays.
  rig->GivePartnerChild(teacher, [](std::int32_t, std::int32_t) { return true; });
  ASSERT_TRUE(rig->On(teacher, [&] { return ChoosePartnerActivity(activities.back()); }));
  rig->On(teacher, [] { PartnerCreationView()->StartLesson(); });
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(teacher, [] {
      auto state = PartnerLessonState();
      return state && state->Results().size() == 2 && OpenVictoryView();
    });
  }, 6000)) << rig->Logs();
  rig->On(teacher, [] {
    EXPECT_TRUE(PartnerLessonObject()->IsPlayer);
    EXPECT_FALSE(PartnerController()->IsOnline());
    EXPECT_TRUE(PartnerLessonState()->Results()[1]->Successful);
  });
}

// The teacher's device runs at a quarter of the pupil's pace: the pupil's
// loaded signal reaches it while it still loads the course context and the
// activity's assets. It sends the seed once its own preparation is done, and
// once only; both devices play the same activity to the same end.
TEST_P(PartnerLessonTest, ASlowTeacherStartsTheActivityOnlyOnceBothHaveLoaded) {
  const std::string link = TeacherOpensTheLobby();
  ASSERT_FALSE(link.empty()) << rig->Logs();
  pupil = rig->Start("pupil", link);
  ASSERT_TRUE(PupilInTheLobby()) << rig->Logs();
  rig->GivePartnerChild(pupil, [](std::int32_t, std::int32_t) { return true; });
  const auto activities = rig->On(teacher, [] { return PartnerActivities(); });
  rig->SetStride(teacher, 4);
  ASSERT_TRUE(ChooseReadyAndStart(activities.front())) << rig->Logs();
  ASSERT_TRUE(BothShowAnActivity()) << rig->Logs();
  // One seed: the same object template drawn on both devices.
  const auto chosen = [&](std::size_t device) {
    return rig->On(device, [] {
      auto state = PartnerLessonState();
      auto controller = state ? state->CurrentController() : nullptr;
      return controller ? controller->Digest().Text() : std::string();
    });
  };
  EXPECT_EQ(chosen(teacher), chosen(pupil)) << "the same blocks in the same places before any input";
  ASSERT_TRUE(BothCompleted(1)) << rig->Logs();
  int loads = 0;
  for (const auto& line : LogOf(rig->Device(pupil)))
    if (line.find("Load activity assets") != std::string::npos) ++loads;
  EXPECT_EQ(loads, 1) << "one preparation";
  EXPECT_FALSE(Dedoreruz::Classroom::StateDigest::FirstDifference(DigestOf(pupil), DigestOf(teacher)));
  rig->SetStride(teacher, 1);
}

// The creation view's choices: a new section resets the level and the
// activity to the first, a new level the activity; an index outside a list
// is an out-of-range error. Settings whose indexes name no activity of the
// course cannot be played.
TEST_P(PartnerLessonTest, TheLobbysChoicesAndTheSettingsTheyWrite) {
  ASSERT_FALSE(TeacherOpensTheLobby().empty()) << rig->Logs();
  rig->On(teacher, [] {
    auto view = PartnerCreationView();
    // Math (Counting, Shapes), then English (Letters).
    ASSERT_EQ(view->Sections->Count(), 3);
    EXPECT_EQ(*view->Sections->At(2)->Name->Value(), "Letters");
    EXPECT_EQ(view->SectionIndex(), 0);
    view->OnSectionSelected(2);
    view->OnLevelSelected(1);
    EXPECT_EQ(*view->Activities->At(0)->Name->Value(), "MeltIce_a");
    EXPECT_TRUE(view->Levels->At(1)->IsSelected->Value());
    view->OnSectionSelected(2);
    EXPECT_EQ(view->LevelIndex(), 0);
    EXPECT_EQ(view->StartActivityIndex(), 0);
    EXPECT_THROW(view->OnLevelSelected(2), System::ArgumentOutOfRangeException);
    EXPECT_THROW(view->OnSectionSelected(-1), System::ArgumentOutOfRangeException);
    view->OnLevelSelected(1);
    auto settings = std::make_shared<Dedoreruz::VelmoraCreationSettings>();
    view->ActualizeSettings(settings);
    EXPECT_EQ(settings->SectionIndex, 2);
    EXPECT_EQ(settings->LevelDataIndex, 1);
    EXPECT_EQ(settings->ActivityIndex, 0);
    EXPECT_THROW(view->ActualizeSettings(std::make_shared<Dedoreruz::LessonSettings>()), System::InvalidCastException);
    using State = Dedoreruz::Velmora::VelmoraLessonOnlineGameState;
    EXPECT_TRUE(State::NamesAnActivity(*settings));
    struct Case {
      std::int32_t section, level, activity;
    };
    for (const Case& c : {Case{3, 0, 0}, Case{-1, 0, 0}, Case{2, 2, 0}, Case{2, 0, 1}, Case{2, 0, -1}, Case{1, 0, 3}}) {
      settings->SectionIndex = c.section;
      settings->LevelDataIndex = c.level;
      settings->ActivityIndex = c.activity;
      EXPECT_FALSE(State::NamesAnActivity(*settings)) << c.section << " " << c.level << " " << c.activity;
    }
  });
}

// ---------------------------------------------------------------- faults
//
// After each fault of a running partner activity (the room service gone,
// the pupil's device gone, the teacher's device gone), the error view's
// button is pressed where the view has one, and the devices reach a
// working lesson again: a new partner lobby made by the teacher, joined by
// a pupil, its first activity played to the end on both with the same
// result and state.

constexpr const char* kLostConnection = "ZJQ_CheckConnection_Title / ZJQ_CheckConnection_Description";

class PartnerFaultsTest : public PartnerLessonTest {
 protected:
  // From lesson selection: the teacher's lobby; a pupil (a new device with
  // its child, or `pupilDevice` opening the link) in it; the first activity
  // chosen, the pupil ready, the activity started on both.
  void ALessonUpToTheActivity(std::optional<std::size_t> pupilDevice = std::nullopt) {
    const std::string link = TeacherOpensTheLobbyFromSelection();
    ASSERT_FALSE(link.empty()) << rig->Logs();
    if (pupilDevice) {
      pupil = *pupilDevice;
      ASSERT_TRUE(rig->OpensTheLink(pupil, teacher, link)) << rig->Logs();
    } else {
      pupil = rig->Start("pupil " + std::to_string(rig->Count()), link);
      rig->GivePartnerChild(pupil, [](std::int32_t, std::int32_t) { return true; });
    }
    ASSERT_TRUE(PupilInTheLobby()) << rig->Logs();
    const auto activities = rig->On(teacher, [] { return PartnerActivities(); });
    ASSERT_FALSE(activities.empty());
    ASSERT_TRUE(ChooseReadyAndStart(activities.front())) << rig->Logs();
    ASSERT_TRUE(BothShowAnActivity()) << rig->Logs();
  }
  void PlayedToTheEnd() {
    ASSERT_TRUE(BothCompleted(1)) << rig->Logs();
    const auto teacherState = rig->On(teacher, [] { return PartnerLessonState(); });
    const auto pupilState = rig->On(pupil, [] { return PartnerLessonState(); });
    EXPECT_EQ(rig->On(pupil, [&] { return ResultText(1, pupilState); }), "successful 0");
    EXPECT_EQ(rig->On(teacher, [&] { return ResultText(1, teacherState); }), "successful 0");
    const auto difference = Dedoreruz::Classroom::StateDigest::FirstDifference(DigestOf(pupil), DigestOf(teacher));
    EXPECT_FALSE(difference) << (difference ? Dedoreruz::Classroom::StateDigest::Describe(*difference) : "");
  }
};

TEST_P(PartnerFaultsTest, TheServerGoingAwayThenTheErrorViewsButtonsLeadToANewLesson) {
  teacher = rig->Start("teacher", kTeacherAddress);
  ALessonUpToTheActivity();
  rig->StopServer();
  const std::string closed = std::string(kLostConnection) + " (DisconnectCause: RelayClosed)";
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher) == closed && rig->Error(pupil) == closed; }))
      << rig->Logs();
  ASSERT_TRUE(rig->HasErrorButton(teacher) && rig->HasErrorButton(pupil));
  // While the service is away the button's connect fails and the view
  // comes back with its button.
  ASSERT_TRUE(rig->PressErrorButton(teacher));
  const std::string refused =
      std::string(kLostConnection) + (GetParam() ? " (DisconnectCause: ConnectFailed)" : "");
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher) == refused; })) << rig->Logs();
  EXPECT_TRUE(rig->HasErrorButton(teacher));
  // Back: the teacher's button reaches lesson selection; the pupil's finds
  // the old lesson gone with the service, then the pupil opens the new link.
  rig->StartServer();
  ASSERT_TRUE(rig->PressErrorButton(teacher));
  ASSERT_TRUE(rig->PressErrorButton(pupil));
  ASSERT_TRUE(rig->RunUntil([&] { return rig->ShowsLessonSelection(teacher); })) << rig->Logs();
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->Error(pupil) == std::optional<std::string>("ZJQ_RoomNotFound_Title / ZJQ_RoomNotFound_Description");
  })) << rig->Logs();
  ALessonUpToTheActivity(pupil);
  PlayedToTheEnd();
}

TEST_P(PartnerFaultsTest, ThePupilsDeviceGoingAwayThenTheTeachersButtonLeadsToANewLesson) {
  teacher = rig->Start("teacher", kTeacherAddress);
  ALessonUpToTheActivity();
  const std::size_t gone = pupil;
  rig->Disconnect(gone);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(teacher).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(teacher), std::optional<std::string>("ZJQ_TeacherDisconnect_Title / ZJQ_AllStudentsLeft"));
  ASSERT_TRUE(rig->HasErrorButton(teacher));
  ASSERT_TRUE(rig->PressErrorButton(teacher));
  ASSERT_TRUE(rig->RunUntil([&] { return rig->ShowsLessonSelection(teacher); })) << rig->Logs();
  // The gone pupil's place in the room (the teacher's device keeps it for
  // the next lesson) is free once its time to live is over; then a new
  // pupil's device joins the new lobby and plays.
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Client(teacher).CurrentRoom()->PlayerCount() == 1; })) << rig->Logs();
  ALessonUpToTheActivity();
  EXPECT_NE(pupil, gone);
  PlayedToTheEnd();
}

TEST_P(PartnerFaultsTest, TheTeachersDeviceGoingAwayThenThePupilOpensANewLessonFromItsErrorView) {
  teacher = rig->Start("teacher", kTeacherAddress);
  ALessonUpToTheActivity();
  rig->Disconnect(teacher);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->Error(pupil).has_value(); })) << rig->Logs();
  EXPECT_EQ(rig->Error(pupil), std::optional<std::string>("ZJQ_TeacherDisconnect_Title / "
                                                          "ZJQ_TeacherDisconnect_Description (Master was "
                                                          "switched to actor 2)"));
  // The pupil's view has no button: pressing where it would be does nothing.
  EXPECT_FALSE(rig->HasErrorButton(pupil));
  ASSERT_TRUE(rig->PressErrorButton(pupil));
  rig->StepFrames(10);
  EXPECT_TRUE(rig->Error(pupil).has_value());
  // The teacher's own device, told of its lost connection in process,
  // reconnects with its button; over loopback (a device closed under
  // itself is told nothing) the teacher's device starts again.
  if (rig->RunUntil([&] { return rig->HasErrorButton(teacher); }, 200)) {
    EXPECT_EQ(rig->Error(teacher), std::string(kLostConnection) + " (DisconnectCause: Timeout)");
    ASSERT_TRUE(rig->PressErrorButton(teacher));
    ASSERT_TRUE(rig->RunUntil([&] { return rig->ShowsLessonSelection(teacher); })) << rig->Logs();
  } else {
    ASSERT_TRUE(GetParam()) << "in process the dropped device shows its error";
    teacher = rig->Start("teacher again", kTeacherAddress);
  }
  ALessonUpToTheActivity(pupil);
  PlayedToTheEnd();
}

INSTANTIATE_TEST_SUITE_P(Transports, PartnerFaultsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("OverLoopback") : std::string("InProcess");
                         });

INSTANTIATE_TEST_SUITE_P(Transports, PartnerLessonTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("OverLoopback") : std::string("InProcess");
                         });

}  // namespace
}  // namespace Tests::Classroom
