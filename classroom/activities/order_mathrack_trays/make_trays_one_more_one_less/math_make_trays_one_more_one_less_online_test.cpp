// MathMakeTraysOneMoreOneLess as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/order_mathrack_trays/make_trays_one_more_one_less/math_make_trays_one_more_one_less.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "classroom/activities/testing/online_test_support.h"
#include "classroom/framework/answers/child_answers.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Trays = MathMakeTraysOneMoreOneLess;

TEST(MathMakeTraysOneMoreOneLessOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathMakeTraysOneMoreOneLess::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_MAKE_TRAYS_ONEMOREONELESS_ENGLISH"});
}

// A child who fills both outer trays with the middle one's number of
// apples, then drags one from the left tray to the right (one less, one
// more), turn by turn.
std::optional<Answers::ChildAnswer> FillThenMoveOne(Trays& a, bool) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  if (a.Trays().size() != 3) return std::nullopt;
  const auto tray = [&a](std::int32_t i) { return Answers::At(*a.Trays()[static_cast<std::size_t>(i)]); };
  const std::int32_t left = a.TrayCount(Trays::kLeftTray), right = a.TrayCount(Trays::kRightTray);
  if (left == a.Number() - 1 && right == a.Number() + 1) return ChildAnswer{{}, "done", false};
  if (left == a.Number() && right == a.Number())
    return ChildAnswer{{Gesture::DragFromTo(tray(Trays::kLeftTray), tray(Trays::kRightTray))}, "moves one across", true};
  if (!a.BasketApple()) return ChildAnswer::Wait();
  const std::int32_t to = left < a.Number() ? Trays::kLeftTray : Trays::kRightTray;
  return ChildAnswer{{Gesture::DragFromTo(Answers::At(*a.BasketApple()), tray(to))}, "puts one on a tray", true};
}

// An apple dragged from one tray to another travels as the tray's packets
// (its begin, every move, its end): the watcher's apple goes along the
// pupil's finger, not only where the drag began and ended.
TEST(MathMakeTraysOneMoreOneLessOnline, TheWatchersTrayAppleFollowsThePupilsFingerThroughTheDrag) {
  Lessons::Games::Testing::OnlineActivityOptions options;
  options.Activity = MathMakeTraysOneMoreOneLess::kCatalogue.id;
  options.Answers = Lessons::Games::Demo::AnswerMode::Right;
  options.Register = [] {
    RegisterActivitiesWithAnswers();
    Answers::ChildAnswers::Add<Trays>(&FillThenMoveOne);
  };
  struct Seen {
    std::vector<Eng::Vector3> positions;
    Eng::Vector3 rightTray;
  };
  auto seen = std::make_shared<Seen>();
  options.OnTeacherFrame = [seen] {
    auto activity = Lessons::Games::Demo::CurrentActivity();
    auto* a = dynamic_cast<Trays*>(activity.Get());
    if (!a || !a->TrayApple() || a->Trays().size() != 3) return;
    const Eng::Vector3 at = Answers::At(*a->TrayApple());
    if (seen->positions.empty() || (seen->positions.back() - at).Magnitude() > 1e-4f) seen->positions.push_back(at);
    seen->rightTray = Answers::At(*a->Trays()[Trays::kRightTray]);
  };
  const auto outcome = Lessons::Games::Testing::PlayOnline(options);
  EXPECT_TRUE(outcome.Ok()) << Lessons::Games::Testing::ProblemsText(outcome);
  // The drag is eight even steps of a few frames each: the watcher's apple
  // took a place on the way for every one of them, the last over the right
  // tray.
  ASSERT_GE(seen->positions.size(), 8u);
  EXPECT_LT(std::hypot(seen->positions.back().x - seen->rightTray.x, seen->positions.back().y - seen->rightTray.y),
            0.01f);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
