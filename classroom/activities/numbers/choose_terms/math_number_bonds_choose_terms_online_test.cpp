// MathNumberBondsChooseTermsActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/choose_terms/math_number_bonds_choose_terms_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathNumberBondsChooseTermsActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathNumberBondsChooseTermsActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_NUMBERBONDS_CHOOSE_ONETERM_WITHSUM_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "lessons/games/classroom/online/classroom_lesson_online_game_state.h"
#include "lessons/games/demo/scripted_child.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

// A watcher fault planted on the teacher's device: its copy's drag and drop
// logic has every end of a drag stopped before it arrives, and its
// synchroniser's drag-and-drop item replays onto a logic without pieces, so
// every drop the pupil makes is skipped on the teacher's copy. The harness
// catches it at the first accept and names the first place's number, the
// stone's on the pupil's device and none on the teacher's.
TEST(MathNumberBondsChooseTermsActivityOnline, ADropSkippedOnTheWatcherIsCaughtAndNamed) {
  Lessons::Games::Testing::OnlineActivityOptions options;
  options.Activity = MathNumberBondsChooseTermsActivity::kCatalogue.id;
  options.Answers = Lessons::Games::Demo::AnswerMode::Right;
  options.Register = RegisterActivitiesWithAnswers;
  // The teacher's copy never completes: a minute is enough.
  options.MaxSeconds = 60;
  auto nowhere = std::make_shared<Eng::Handle<DragAndDropLogic>>();
  options.OnTeacherFrame = [nowhere] {
    auto activity = Lessons::Games::Demo::CurrentActivity();
    auto logic = activity ? activity->Owner()->GetComponent<DragAndDropLogic>() : nullptr;
    if (!logic) return;
    for (std::size_t i = 0; i < logic->DraggableObjects().size(); ++i)
      if (logic->IsRunning(static_cast<int>(i))) logic->StopAllRoutines();
    // The drops the synchroniser replays go nowhere.
    auto state = std::dynamic_pointer_cast<Dedoreruz::Classroom::ClassroomLessonOnlineGameState>(
        Lessons::Games::Demo::CurrentLevelRunner());
    auto sync = state ? state->Synchronizer() : nullptr;
    if (!sync) return;
    if (!*nowhere) *nowhere = Eng::SceneObject::Create("Nowhere")->AddComponent<DragAndDropLogic>();
    using Item = Dedoreruz::Classroom::OnlineSynchronizer::SyncComponentItemInfo<DragAndDropLogic>;
    for (const auto& item : sync->SyncedObjects())
      if (auto replay = std::dynamic_pointer_cast<Item>(item)) replay->Component = *nowhere;
  };
  const auto outcome = Lessons::Games::Testing::PlayOnline(options);
  ASSERT_FALSE(outcome.Ok());
  const std::string line = Testing::FirstAcceptDifference(outcome, "MathNumberBondsChooseTermsActivity");
  ASSERT_FALSE(line.empty()) << Lessons::Games::Testing::ProblemsText(outcome);
  // The place's number: the stone's on the pupil's copy, none (-1) on the
  // teacher's.
  EXPECT_NE(line.find("): number["), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - 6), " vs -1") << line;
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
