// The puzzles lesson end to end on the in-process relay: the teacher's and
// the pupil's devices run the whole application; the lobby, the pieces the
// playing device makes and the watching device mirrors, drags through the
// pointer, the totem's glow, the round's end and the victory view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "lessons/games/demo/board_player.h"
#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/puzzles/puzzles_lesson.h"
#include "lessons/games/puzzles/puzzles_lobby.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/states/lesson_game_state.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/camera.h"
#include "tests/integration/classroom_rig.h"

namespace Tests::Classroom {
namespace {

using Dedoreruz::Lessons::WanderingBoard::PuzzlePiece;
using Dedoreruz::Lessons::WanderingBoard::PuzzlesLesson;
using Side = PuzzlesLesson::Side;
using ::Lessons::Games::Demo::CatalogueChoice;

constexpr const char* kTeacherAddress = "lessons://app/?playerType=TEACHER";

// Null unless the running application is in a lesson state. SMachine() is reached without naming a
// device, so the tests call this and the helpers built on it inside rig->On(device, ...) or an
// EachFrame callback, which say whose application is meant.
std::shared_ptr<Dedoreruz::States::LessonGameState> State() {
  return std::dynamic_pointer_cast<Dedoreruz::States::LessonGameState>(::Lessons::AppController::SMachine().State());
}
// Looked up afresh on each call and null until a puzzles lesson is the current one, so waiting
// loops test the pointer before they use it. The raw pointer owns nothing.
PuzzlesLesson* Lesson() {
  auto state = State();
  return state ? dynamic_cast<PuzzlesLesson*>(state->Lesson().Get()) : nullptr;
}
// The view comes from the lobby state held inside the lesson state, so it is null when there is no
// lesson, or when its lobby is not the puzzles one.
Eng::Handle<Dedoreruz::UI::PuzzlesCreationViewInformer> View() {
  auto state = State();
  auto lobby = state ? std::dynamic_pointer_cast<Dedoreruz::States::PuzzlesLobbyGameState>(
                           state->Internal().LobbyGameState())
                     : nullptr;
  return lobby ? lobby->ViewInformer() : nullptr;
}
// Null entries and pieces already marked for destruction do not count, so a list still holding a
// finished round's pieces is not taken for a full one.
int Live(const std::vector<Eng::Handle<Eng::SceneObject>>& pieces) {
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(),
                                        [](const auto& p) { return p && !p->IsMarkedForDestroy(); }));
}
std::vector<std::int32_t> Numbers(const std::vector<Eng::Handle<Eng::SceneObject>>& pieces) {
  std::vector<std::int32_t> numbers;
  for (const auto& piece : pieces) numbers.push_back(PuzzlesLesson::NumberOf(piece));
  return numbers;
}
// Each face becomes plain text, so lists from two devices can be compared without handles. An
// additive piece gives its terms, such as "2+1", another piece gives type and value, such as
// "3:5", and a piece without its component or spawn data gives "none".
std::vector<std::string> Faces(const std::vector<Eng::Handle<Eng::SceneObject>>& pieces) {
  std::vector<std::string> faces;
  for (const auto& piece : pieces) {
    auto component = piece ? piece->GetComponent<PuzzlePiece>() : nullptr;
    const auto& spawn = component ? component->Spawn() : nullptr;
    faces.push_back(!spawn             ? "none"
                    : spawn->IsAdditive ? component->AdditiveText()
                                        : std::to_string(spawn->Type) + ":" + std::to_string(spawn->Value));
  }
  return faces;
}
// False also while there is no lesson or no totem, so it can be asked at any time.
bool Glows() {
  auto* lesson = Lesson();
  return lesson && lesson->Totem() && lesson->Totem()->GetBool("Glow");
}

// gtest builds a new fixture for each test, so each one gets its own rig, and no device, room or
// log is carried over.
class PuzzlesLessonTest : public ::testing::Test {
 protected:
  void SetUp() override { rig = MakeInProcessRig(); }

  // The teacher's device in the puzzles lobby of the catalogue's card, with
  // the given difficulty; the lesson link.
  std::string TeacherCreatesTheLesson(const std::string& detail = "Easy") {
    // Stores the fixture's teacher index, which every later rig->On(teacher, ...) relies on. That
    // is why each test calls this helper first.
    teacher = rig->Start("teacher", kTeacherAddress);
    const std::string link = rig->TeacherCreatesTheLesson(teacher, CatalogueChoice{"Puzzles:NumberOrder", detail, ""});
    if (!link.empty()) return link;
    // The rig waits for the classroom's view; the puzzles view is ours.
    EXPECT_TRUE(rig->RunUntil([&] {
      // All three are needed: the view, a link to hand to the pupil, and the slot, which the tests
      // later dereference without a check.
      return rig->On(teacher, [] { return View() && View()->WebLessonLink->Value().has_value() && View()->Slot(); });
    })) << rig->Logs();
    // A link that never came is returned as an empty string, and the tests stop on that with
    // ASSERT_FALSE.
    return rig->On(teacher, [] { return View() ? View()->WebLessonLink->Value().value_or("") : std::string(); });
  }
  std::size_t PupilJoins(const std::string& link) {
    const auto device = rig->Start("pupil", link);
    // An open ready button shows that the pupil has really entered the lobby. The function returns
    // a value, so gtest's ASSERT macros cannot be used here: a time-out is recorded as a failure
    // and the index is still returned.
    EXPECT_TRUE(rig->RunUntil([&] { return rig->On(device, [] { return View() && View()->CanSetIsReady->Value(); }); }))
        << rig->Logs();
    return device;
  }
  // Waits until each of the two devices has four live pieces on both sides, and returns false when
  // the wait runs out. Either device may get its pieces later than the other, so both are asked
  // again on every try.
  bool BothHavePieces(std::size_t a, std::size_t b) {
    return rig->RunUntil([&] {
      for (auto device : {a, b})
        if (!rig->On(device, [] {
              auto* lesson = Lesson();
              return lesson && Live(lesson->LeftPieces) == 4 && Live(lesson->RightPieces) == 4;
            }))
          return false;
      return true;
    });
  }
  // The playing device's pointer drags the piece onto the point.
  void Drag(std::size_t device, Side side, int index, Eng::Vector3 to) {
    rig->On(device, [&] {
      auto* lesson = Lesson();
      // The camera is found as the child named "Camera" of the lesson's own object, so the points
      // are projected by the camera of the device that drags.
      auto camera = lesson->Owner()->TransformPtr()->Find("Camera")->Owner()->GetComponent<Eng::Camera>();
      const auto& pieces = side == Side::Left ? lesson->LeftPieces : lesson->RightPieces;
      const Eng::Vector3 from = pieces[static_cast<std::size_t>(index)]->TransformPtr()->Position();
      std::vector<Eng::Vector2> path;
      // Seven points, k = 0 to 6, run evenly from the piece to the target. For a move from x = 0
      // to x = 6 they lie at 0, 1, 2 and so on up to 6, each then turned into screen coordinates
      // because the input takes pointer positions.
      for (int k = 0; k <= 6; ++k) {
        const Eng::Vector3 p = camera->WorldToScreenPoint(from + (to - from) * (static_cast<float>(k) / 6.0f));
        path.push_back({p.x, p.y});
      }
      Eng::SimulatedInput::Drag(path, 2, 0);
    });
    // Frames are stepped after On has returned. Callers read slots, positions and glow right after
    // a drag without waiting, so these frames have to cover the whole move and its arrival on the
    // other device.
    rig->StepFrames(60);  // the drag, the move into place and a few ticks
  }
  // Index and slot both count from 0, while SlotIndexes reports pieces from 1. The target is read
  // on the dragging device first, and Drag then makes its own On call.
  void DragIntoSlot(std::size_t device, Side side, int index, int slot) {
    const auto to = rig->On(device, [&] { return Lesson()->SlotPosition(side, slot); });
    Drag(device, side, index, to);
  }
  // The index of the side's piece standing for the number (-1: none).
  int PieceOf(std::size_t device, Side side, std::int32_t number, std::set<int> taken = {}) {
    // Returns the lowest matching index that is not in taken. With two right pieces for 5, the
    // first call finds one, and a second call with that index in taken finds the other.
    return rig->On(device, [&] {
      const auto& pieces = side == Side::Left ? Lesson()->LeftPieces : Lesson()->RightPieces;
      for (int i = 0; i < static_cast<int>(pieces.size()); ++i)
        if (!taken.count(i) && PuzzlesLesson::NumberOf(pieces[static_cast<std::size_t>(i)]) == number) return i;
      return -1;
    });
  }

  std::unique_ptr<ClassroomRig> rig;
  // Both are 0 until a device is started, so pupil means something only once the result of
  // PupilJoins has been stored in it.
  std::size_t teacher = 0, pupil = 0;
};

TEST_F(PuzzlesLessonTest, PupilPlaysTheRoundTheTeacherMirrorsItAndBothEndInVictory) {
  const std::string link = TeacherCreatesTheLesson();
  ASSERT_FALSE(link.empty());
  // The checks follow the toggle inside the same On call, so switching play-alone on must fill the
  // slot and open the start at once, with no frame in between.
  rig->On(teacher, [] {
    EXPECT_TRUE(View()->CanPlayAsSelf->Value()) << "alone in the room";
    EXPECT_FALSE(View()->CanStartGame->Value());
    View()->OnPlayAsSelfToggled(true);
    EXPECT_TRUE(View()->Slot()->IsMyPlayer->Value()) << "play-alone puts the teacher into the slot";
    EXPECT_TRUE(View()->CanStartGame->Value());
  });

  pupil = PupilJoins(link);
  // PupilJoins waits only for the pupil's own view. The teacher's device hears of the join through
  // the room, so without this wait the checks below could still read the lobby as it was before.
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return !View()->CanPlayAsSelf->Value(); }); }));
  rig->On(teacher, [] {
    EXPECT_FALSE(View()->PlayAsSelf->Value()) << "a pupil switches play-alone off";
    EXPECT_FALSE(View()->Slot()->IsMyPlayer->Value());
    EXPECT_TRUE(View()->Slot()->IsSelected->Value());
    EXPECT_FALSE(View()->CanStartGame->Value()) << "the start waits for the pupil's ready";
  });
  rig->On(pupil, [] { View()->OnPressReady(); });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return View()->CanStartGame->Value(); }); }));
  rig->On(teacher, [] { View()->StartLesson(); });

  ASSERT_TRUE(BothHavePieces(teacher, pupil)) << rig->Logs();
  EXPECT_TRUE(rig->On(pupil, [] { return Lesson()->IsPlayer; }));
  EXPECT_FALSE(rig->On(teacher, [] { return Lesson()->IsPlayer; })) << "only the pupil's device makes pieces";
  // The same faces on both devices, piece by piece; patterns on the left,
  // numbers 1..5, all different.
  for (auto side : {Side::Left, Side::Right}) {
    // The same lambda runs on each device and reads that device's own lesson, so equal lists mean
    // that the pieces agree in order as well as in content.
    const auto list = [side] { return Faces(side == Side::Left ? Lesson()->LeftPieces : Lesson()->RightPieces); };
    EXPECT_EQ(rig->On(teacher, list), rig->On(pupil, list));
  }
  // Kept for the rest of the test: left[s] is the number that the right piece of slot s has to
  // match.
  const auto left = rig->On(pupil, [] { return Numbers(Lesson()->LeftPieces); });
  EXPECT_EQ(std::set<std::int32_t>(left.begin(), left.end()).size(), 4u);
  for (auto n : left) EXPECT_TRUE(n >= 1 && n <= 5) << n;
  rig->On(teacher, [] {
    for (const auto& piece : Lesson()->LeftPieces)
      EXPECT_FALSE(piece->GetComponent<Halcyra::Lib::Util::BaseDraggableObject>()->Enabled())
          << "the watching device cannot drag";
    EXPECT_EQ(Lesson()->TotemBag().size(), 2u) << "one totem drawn from the bag of three";
  });
  // The teacher's device does not play: its completion signal is not obeyed.
  rig->On(teacher, [] { Lesson()->Editor_Win(); });
  // These frames give the completion time to take effect if it were obeyed, so the checks below
  // are not passed merely by looking too early.
  rig->StepFrames(30);
  rig->On(pupil, [] {
    EXPECT_TRUE(Lesson()->LeftPieces[0]->GetComponent<Halcyra::Lib::Util::BaseDraggableObject>()->Enabled())
        << "a completion from a device that does not play is dropped";
  });
  // Each round started logs one such line on a device, so a count of 1 shows that the completion
  // did not begin another round. Later tests count rounds the same way.
  EXPECT_EQ(CountLogged(rig->Device(teacher), "TotemIndex"), 1);
  EXPECT_EQ(CountLogged(rig->Device(pupil), "TotemIndex"), 1);

  // Left pieces into the slots in order; the right pieces of slots 2 and 3
  // crossed: every slot holds two pieces, two are wrong, the totem glows.
  std::set<int> usedRight;
  // rightFor[s] is the right piece that matches left piece s. Indexes already chosen are passed on
  // as taken, so no right piece is given to two slots.
  std::vector<int> rightFor(4);
  for (int s = 0; s < 4; ++s) {
    DragIntoSlot(pupil, Side::Left, s, s);
    rightFor[static_cast<std::size_t>(s)] = PieceOf(pupil, Side::Right, left[static_cast<std::size_t>(s)], usedRight);
    usedRight.insert(rightFor[static_cast<std::size_t>(s)]);
  }
  // SlotIndexes gives, slot by slot, the piece's index plus one, with 0 for an empty slot. Pieces
  // 0 to 3 in slots 0 to 3 therefore read 1, 2, 3, 4.
  EXPECT_EQ(rig->On(pupil, [] { return Lesson()->SlotIndexes(Side::Left); }), (std::vector<std::int32_t>{1, 2, 3, 4}));
  DragIntoSlot(pupil, Side::Right, rightFor[0], 0);
  DragIntoSlot(pupil, Side::Right, rightFor[1], 1);
  EXPECT_FALSE(rig->On(pupil, Glows)) << "not every slot is full";
  DragIntoSlot(pupil, Side::Right, rightFor[2], 3);
  DragIntoSlot(pupil, Side::Right, rightFor[3], 2);
  // Entries 2 and 3 are exchanged because the last two pieces were crossed. With rightFor = {2, 0,
  // 3, 1}, the expected list is {3, 1, 2, 4}.
  EXPECT_EQ(rig->On(pupil, [] { return Lesson()->SlotIndexes(Side::Right); }),
            (std::vector<std::int32_t>{rightFor[0] + 1, rightFor[1] + 1, rightFor[3] + 1, rightFor[2] + 1}));
  EXPECT_TRUE(rig->On(pupil, Glows));
  EXPECT_TRUE(rig->On(teacher, Glows)) << "the glow reaches the watching device";
  // The watching device's copies stand where the pupil's pieces stand.
  for (int i = 0; i < 4; ++i) {
    // Positions are copied out of each device and compared afterwards, in x and y only and within
    // a small tolerance.
    const auto at = [i] { return Lesson()->LeftPieces[static_cast<std::size_t>(i)]->TransformPtr()->Position(); };
    const auto a = rig->On(pupil, at), b = rig->On(teacher, at);
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
  }

  // The right piece of slot 3 onto slot 2 swaps the two: every slot right.
  DragIntoSlot(pupil, Side::Right, rightFor[2], 2);
  // All slots are still full after the swap, so the glow depends on a wrong pair and not on
  // fullness alone. It has to go out on the watching device too.
  for (auto device : {teacher, pupil}) EXPECT_FALSE(rig->On(device, Glows));
  EXPECT_TRUE(rig->On(pupil, [] { return Lesson()->IsAllCorrect(); }));
  ASSERT_TRUE(rig->RunUntil([&] {
    return rig->On(teacher, [] { return ::Lessons::Games::Demo::OpenVictoryView(); }) &&
           rig->On(pupil, [] { return ::Lessons::Games::Demo::OpenVictoryView(); });
  }, 600)) << rig->Logs();
  rig->On(pupil, [] {
    for (const auto& piece : Lesson()->LeftPieces)
      EXPECT_FALSE(piece->GetComponent<Halcyra::Lib::Util::BaseDraggableObject>()->Enabled()) << "locked at the end";
    EXPECT_EQ(Lesson()->CurrentRound(), 0) << "back to zero after the last round";
  });
}

// Play again from the victory view: both devices go back to the lobby, the
// pupil is ready again, the teacher starts, and a new round is played to a
// second victory; the two devices show the same pieces and faces
// throughout. The pupil's device plays with a scripted player.
TEST_F(PuzzlesLessonTest, PlayAgainRunsTheLobbyAgainAndANewGameToVictory) {
  const std::string link = TeacherCreatesTheLesson();
  ASSERT_FALSE(link.empty());
  pupil = PupilJoins(link);
  ::Lessons::Games::Demo::ScriptedPuzzlesPlayer player(
      [](std::int32_t round, std::int32_t) { return round % 2 == 0; });  // the second game crosses two pieces first
  player.settleFrames = 40;
  // Runs on the pupil's device in every frame the rig steps. It holds player by reference, so no
  // frame may be stepped once player is gone.
  rig->EachFrame(pupil, [&] {
    // Ready is pressed only while it is allowed and not yet given, so the same callback serves the
    // first lobby and the one after play again without toggling it back.
    if (auto view = View(); view && view->CanSetIsReady->Value() && !view->IsReady->Value()) view->OnPressReady();
    player.Step();
  });
  // A device without a lesson gives an empty digest, so the comparison can be made in any state.
  const auto digestOf = [&](std::size_t device) {
    return rig->On(device, [] { return Lesson() ? Lesson()->Digest() : Dedoreruz::Classroom::StateDigest(); });
  };
  for (int game = 0; game < 2; ++game) {
    SCOPED_TRACE(game);
    ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return View() && View()->CanStartGame->Value(); }); }))
        << rig->Logs();
    rig->On(teacher, [] { View()->StartLesson(); });
    ASSERT_TRUE(BothHavePieces(teacher, pupil)) << rig->Logs();
    ASSERT_TRUE(rig->RunUntil([&] {
      return rig->On(teacher, [] { return ::Lessons::Games::Demo::OpenVictoryView(); }) &&
             rig->On(pupil, [] { return ::Lessons::Games::Demo::OpenVictoryView(); });
    }, 3000)) << rig->Logs();
    // RunUntil returns as soon as both victory views are open. The extra frames let the two
    // devices settle before their states are compared.
    rig->StepFrames(20);
    const auto difference =
        Dedoreruz::Classroom::StateDigest::FirstDifference(digestOf(teacher), digestOf(pupil));
    // gtest evaluates the streamed message only when the check fails, so the difference is
    // dereferenced only when there is one.
    EXPECT_FALSE(difference) << Dedoreruz::Classroom::StateDigest::Describe(*difference);
    if (game == 0) {
      rig->On(teacher, [] { ::Lessons::Games::Demo::OpenVictoryView()->PlayAgainOnClick(); });
      ASSERT_TRUE(rig->RunUntil([&] {
        // Both devices must be back in the lobby before the next pass, whose first wait asks only
        // about the teacher's view.
        return rig->On(pupil, [] { return Lesson() && Lesson()->IsInLobby(); }) &&
               rig->On(teacher, [] { return Lesson() && Lesson()->IsInLobby() && ::Lessons::Games::Demo::PuzzlesLobby(); });
      })) << rig->Logs();
    }
  }
  EXPECT_EQ(player.Rounds(), 2);
  EXPECT_EQ(CountLogged(rig->Device(teacher), "TotemIndex"), 2);
}

TEST_F(PuzzlesLessonTest, ADropHomeOrOnAnOccupiedSlotMovesThePiecesAsTheSlotsSay) {
  ASSERT_FALSE(TeacherCreatesTheLesson().empty());
  // With no pupil in the room, play-alone fills the slot and makes the teacher's device the
  // playing one, so the lesson starts without anyone pressing ready.
  rig->On(teacher, [] {
    View()->OnPlayAsSelfToggled(true);
    View()->StartLesson();
  });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return Lesson() && Live(Lesson()->LeftPieces) == 4; }); }))
      << rig->Logs();
  EXPECT_TRUE(rig->On(teacher, [] { return Lesson()->IsPlayer; })) << "the teacher alone plays";

  // The four drops below are followed through this list: {1,2,0,0} after two plain drops,
  // {2,1,0,0} after the swap, {3,1,0,0} when piece 2 sends piece 1 home, and {3,0,0,0} when piece
  // 0 is dropped off the slots.
  const auto slots = [&] { return rig->On(teacher, [] { return Lesson()->SlotIndexes(Side::Left); }); };
  DragIntoSlot(teacher, Side::Left, 0, 0);
  DragIntoSlot(teacher, Side::Left, 1, 1);
  EXPECT_EQ(slots(), (std::vector<std::int32_t>{1, 2, 0, 0}));
  // From another slot onto an occupied one: the two swap.
  DragIntoSlot(teacher, Side::Left, 0, 1);
  EXPECT_EQ(slots(), (std::vector<std::int32_t>{2, 1, 0, 0}));
  const auto near = [&](int piece, Eng::Vector3 to) {
    return rig->On(teacher, [&] {
      const auto p = Lesson()->LeftPieces[static_cast<std::size_t>(piece)]->TransformPtr()->Position();
      return std::abs(p.x - to.x) < 1e-3f && std::abs(p.y - to.y) < 1e-3f;
    });
  };
  // The target is read in an On call that ends before near makes its own. Slot list and position
  // are checked separately, since a piece could be listed in a slot without having moved there.
  EXPECT_TRUE(near(1, rig->On(teacher, [] { return Lesson()->SlotPosition(Side::Left, 0); })));
  // From home onto an occupied slot: the occupant goes home.
  DragIntoSlot(teacher, Side::Left, 2, 0);
  EXPECT_EQ(slots(), (std::vector<std::int32_t>{3, 1, 0, 0}));
  EXPECT_TRUE(near(1, rig->On(teacher, [] { return Lesson()->HomePosition(Side::Left, 1); })));
  // Dropped where there is no slot: home, and its slot empties.
  Drag(teacher, Side::Left, 0, Eng::Vector3{-4.0f, 0.0f, 0.0f});
  EXPECT_EQ(slots(), (std::vector<std::int32_t>{3, 0, 0, 0}));
  EXPECT_TRUE(near(0, rig->On(teacher, [] { return Lesson()->HomePosition(Side::Left, 0); })));
}

TEST_F(PuzzlesLessonTest, RoundsDrawTheThreeTotemsWithoutRepeatAndClearTheirPieces) {
  ASSERT_FALSE(TeacherCreatesTheLesson().empty());
  rig->On(teacher, [] {
    View()->OnPlayAsSelfToggled(true);
    View()->StartLesson();
  });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return Lesson() && Live(Lesson()->LeftPieces) == 4; }); }));
  // The start and three restarts make four rounds, one more than the bag has totems, so the last
  // one needs a refilled bag.
  for (int restart = 0; restart < 3; ++restart) {
    rig->On(teacher, [] { Lesson()->CommandRestart(); });
    rig->StepFrames(10);
  }
  std::vector<std::string> totems;
  for (const auto& line : LogOf(rig->Device(teacher)))
    if (line.rfind("TotemIndex", 0) == 0) totems.push_back(line);
  ASSERT_EQ(totems.size(), 4u);
  EXPECT_EQ(std::set<std::string>(totems.begin(), totems.begin() + 3).size(), 3u) << "three different totems";
  rig->On(teacher, [] {
    // The first three draws leave 2, 1 and 0 totems. The fourth refills the bag to three and takes
    // one, which leaves 2 again.
    EXPECT_EQ(Lesson()->TotemBag().size(), 2u) << "the fourth round drew from a new bag";
    int live = 0;
    // Searches the whole device and not the lesson's lists, so pieces left over from earlier
    // rounds would be counted. Four left and four right pieces make 8, while four rounds without
    // any clearing would give 32.
    for (const auto& piece : Eng::FindObjectsOfType<PuzzlePiece>())
      if (piece && !piece->Owner()->IsMarkedForDestroy()) ++live;
    EXPECT_EQ(live, 8) << "each round's start destroyed the last round's pieces";
  });
}

TEST_F(PuzzlesLessonTest, TheCatalogueRowsPropertiesGiveTheRoundsRules) {
  ASSERT_FALSE(TeacherCreatesTheLesson().empty());
  rig->On(teacher, [] {
    View()->OnPlayAsSelfToggled(true);
    View()->StartLesson();
  });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return Lesson() && Live(Lesson()->LeftPieces) == 4; }); }));
  struct Case {
    std::vector<std::pair<std::string, std::string>> properties;
    // The expected task is a sum of flags: the cases show Number as 1, Pattern as 2 and Addition
    // as 4, so "Number,Addition" is 5 and "Number, Pattern" is 3.
    std::int32_t task, min, max, maxRounds;
    std::vector<std::vector<std::int32_t>> values;
  };
  // Keys and task names match in any letter case, and blanks and empty items are skipped, so "{ 1
  // ,, 2}" reads as {1, 2}. An unknown task name gives 0, and text that is no number, or
  // 2147483648, one above the 32-bit maximum, leaves the value list empty. Absent properties give
  // 0, 0 and one round.
  const std::vector<Case> cases = {
      {{{"task", "Number,Addition"}, {"min", "0"}, {"max", "5"}, {"values", "{0,1}{2,1}{3,2}{5,0}"}},
       5, 0, 5, 1, {{0, 1}, {2, 1}, {3, 2}, {5, 0}}},
      {{{"TASK", "pattern"}, {"MAX", "10"}, {"maxRounds", "2"}}, 2, 0, 10, 2, {}},
      {{{"task", "Number, Pattern"}, {"values", "{ 1 ,, 2}"}}, 3, 0, 0, 1, {{1, 2}}},
      {{{"task", "Numbers"}, {"values", "{1}{2,3}"}}, 0, 0, 0, 1, {}},
      {{{"values", "{a,b}"}, {"min", "x"}}, 0, 0, 0, 1, {}},
      {{{"values", "{2147483648,1}"}}, 0, 0, 0, 1, {}},
      {{}, 0, 0, 0, 1, {}},
  };
  for (const auto& c : cases) {
    rig->On(teacher, [&] {
      auto* lesson = Lesson();
      // A new row for each case keeps one case's properties out of the next. SetupMode then has to
      // run again, because it is what turns the row into the mode checked below.
      auto row = std::make_shared<Dedoreruz::LessonActivityData>();
      for (const auto& [key, value] : c.properties) row->Properties->Set(key, value);
      lesson->Settings()->ActivityData = row;
      lesson->SetupMode();
      const auto& mode = lesson->CurrentMode();
      const std::string what = c.properties.empty() ? "no properties" : c.properties.front().second;
      EXPECT_EQ(static_cast<std::int32_t>(mode->Task), c.task) << what;
      EXPECT_EQ(mode->Min, c.min) << what;
      EXPECT_EQ(mode->Max, c.max) << what;
      EXPECT_EQ(mode->MaxRounds, c.maxRounds) << what;
      EXPECT_EQ(mode->Values, c.values) << what;
    });
  }
}

TEST_F(PuzzlesLessonTest, FixedAdditionsShowTheirTermsAndTwoFivesMatchEitherWay) {
  ASSERT_FALSE(TeacherCreatesTheLesson().empty());
  rig->On(teacher, [] {
    // The first pre-assessment mode, as the catalogue row of the lesson.
    auto row = View()->CurrentActivity();
    ASSERT_TRUE(row);
    // The properties have to be on the row before StartLesson, since the round is made from them.
    row->Properties->Set("task", "Number,Addition");
    row->Properties->Set("values", "{0,1}{2,1}{3,2}{5,0}");
    View()->OnPlayAsSelfToggled(true);
    View()->StartLesson();
  });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return Lesson() && Live(Lesson()->RightPieces) == 4; }); }));
  // Pieces can be live before their faces can be read, so this waits for the first face. The
  // result is not checked here, as the comparisons below would show a missing one.
  rig->RunUntil([&] { return rig->On(teacher, [] { return Faces(Lesson()->LeftPieces).front() != "none"; }); });
  // The sums of the fixed pairs in their given order: 0+1 = 1, 2+1 = 3, 3+2 = 5 and 5+0 = 5.
  EXPECT_EQ(rig->On(teacher, [] { return Lesson()->CorrectNumbers(); }), (std::vector<std::int32_t>{1, 3, 5, 5}));
  EXPECT_EQ(rig->On(teacher, [] { return Faces(Lesson()->LeftPieces); }),
            (std::vector<std::string>{"0+1", "2+1", "3+2", "5+0"}));
  EXPECT_EQ(rig->On(teacher, [] { return Numbers(Lesson()->LeftPieces); }), (std::vector<std::int32_t>{1, 3, 5, 5}));
  auto right = rig->On(teacher, [] { return Numbers(Lesson()->RightPieces); });
  // The right side's order is not fixed, so the numbers are sorted and only the set of pieces is
  // compared, with 5 present twice.
  std::sort(right.begin(), right.end());
  EXPECT_EQ(right, (std::vector<std::int32_t>{1, 3, 5, 5}));
  for (const auto& face : rig->On(teacher, [] { return Faces(Lesson()->RightPieces); }))
    EXPECT_EQ(face.substr(0, 2), "3:") << "numerals on the right";

  // The left 5s (pieces 2 and 3) each with the other right 5: still right.
  const int five = PieceOf(teacher, Side::Right, 5);
  const int otherFive = PieceOf(teacher, Side::Right, 5, {five});
  std::set<int> used{five, otherFive};
  for (int s = 0; s < 4; ++s) DragIntoSlot(teacher, Side::Left, s, s);
  DragIntoSlot(teacher, Side::Right, PieceOf(teacher, Side::Right, 1), 0);
  DragIntoSlot(teacher, Side::Right, PieceOf(teacher, Side::Right, 3), 1);
  DragIntoSlot(teacher, Side::Right, otherFive, 2);
  DragIntoSlot(teacher, Side::Right, five, 3);
  // Correctness goes by the number and not by which piece it is, so either right 5 fits either
  // left 5.
  EXPECT_TRUE(rig->On(teacher, [] { return Lesson()->IsAllCorrect(); }));
  EXPECT_TRUE(rig->RunUntil([&] { return static_cast<bool>(rig->On(teacher, [] { return ::Lessons::Games::Demo::OpenVictoryView(); })); }, 600));
}

TEST_F(PuzzlesLessonTest, APupilWhoLeavesEmptiesTheSlotAndFreesPlayAlone) {
  const std::string link = TeacherCreatesTheLesson();
  ASSERT_FALSE(link.empty());
  pupil = PupilJoins(link);
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return View()->Slot()->IsSelected->Value(); }); }));
  rig->Disconnect(pupil);
  // The teacher's device learns of the loss through the room, so the lobby changes some time after
  // the disconnect, and this wait gets a higher limit.
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return View()->CanPlayAsSelf->Value(); }); }, 3000))
      << rig->Logs();
  rig->On(teacher, [] {
    EXPECT_FALSE(View()->Slot()->IsSelected->Value());
    EXPECT_FALSE(View()->CanStartGame->Value());
  });
}

TEST_F(PuzzlesLessonTest, AModeOfTwoRoundsStartsTheSecondRoundAfterTheFirstAndThenTheVictory) {
  ASSERT_FALSE(TeacherCreatesTheLesson().empty());
  rig->On(teacher, [] {
    View()->CurrentActivity()->Properties->Set("maxRounds", "2");
    View()->OnPlayAsSelfToggled(true);
    View()->StartLesson();
  });
  // Solves whichever round is showing: it reads each left piece's number and looks for an unused
  // right piece with the same one, so it needs no knowledge of what was drawn.
  const auto solve = [&] {
    ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return Lesson() && Live(Lesson()->RightPieces) == 4; }); }));
    std::set<int> used;
    for (int s = 0; s < 4; ++s) {
      DragIntoSlot(teacher, Side::Left, s, s);
      const auto number = rig->On(teacher, [s] { return PuzzlesLesson::NumberOf(Lesson()->LeftPieces[static_cast<std::size_t>(s)]); });
      const int right = PieceOf(teacher, Side::Right, number, used);
      used.insert(right);
      DragIntoSlot(teacher, Side::Right, right, s);
    }
  };
  solve();
  // The second totem line marks the new round. Without this wait, the piece count at the head of
  // solve could be met by the first round's pieces.
  ASSERT_TRUE(rig->RunUntil([&] { return CountLogged(rig->Device(teacher), "TotemIndex") == 2; }, 600)) << rig->Logs();
  EXPECT_FALSE(rig->On(teacher, [] { return static_cast<bool>(::Lessons::Games::Demo::OpenVictoryView()); }));
  // Rounds count from 1, so the second reads 2. The value goes back to 0 only after the last
  // round.
  EXPECT_EQ(rig->On(teacher, [] { return Lesson()->CurrentRound(); }), 2);
  rig->StepFrames(300);
  EXPECT_EQ(CountLogged(rig->Device(teacher), "TotemIndex"), 2) << "the first round's end started one round only";
  solve();
  EXPECT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return static_cast<bool>(::Lessons::Games::Demo::OpenVictoryView()); }); }, 600));
}

TEST_F(PuzzlesLessonTest, APieceWhoseRecordDoesNotReadShowsNothingAndTheLessonGoesOn) {
  ASSERT_FALSE(TeacherCreatesTheLesson().empty());
  rig->On(teacher, [] {
    View()->OnPlayAsSelfToggled(true);
    View()->StartLesson();
  });
  ASSERT_TRUE(rig->RunUntil([&] { return rig->On(teacher, [] { return Lesson() && Live(Lesson()->LeftPieces) == 4; }); }));
  Eng::Handle<Eng::SceneObject> forged;
  rig->On(teacher, [&] {
    // The object is created through the room like a real left piece, but its data is three bytes
    // that do not form a piece's record.
    auto object = Net::RoomClient::Current().CreatePlayerObject(
        "PuzzleLeftPiece", {}, Net::Quat::Identity(), 0, Net::ValueArray{Net::Value(Net::Bytes{0xFF, 0x01, 0x02})});
    ASSERT_TRUE(object);
  });
  rig->StepFrames(5);
  EXPECT_GE(CountLogged(rig->Device(teacher), "[PuzzlePiece] A piece's record does not read"), 1) << rig->Logs();
  // The lesson's own list still has its four pieces, so the unreadable one has not joined the
  // round.
  EXPECT_TRUE(rig->On(teacher, [] { return Lesson()->IsPlayer && Live(Lesson()->LeftPieces) == 4; }));
}

}  // namespace
}  // namespace Tests::Classroom
