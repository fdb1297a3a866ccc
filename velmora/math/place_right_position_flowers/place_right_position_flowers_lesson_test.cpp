// The place-to-the-right-position activity with flowers in a partner
// lesson: the pupil's device drags the items, the teacher's watches
// through the partner synchroniser; both draw the same set, positions and
// flowers, the pupil's drags are replayed on the teacher's items, the two
// devices' digests agree at every frame the teacher applies and at the
// completion, and each device runs the flowers' finish on its own: the
// same leaves, the same flowers opened and the same numbers spoken.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lessons/games/partner/testing/partner_lesson_harness.h"
#include "velmora/math/common/testing/math_lesson.h"
#include "velmora/math/math_activities.h"
#include "velmora/math/place_right_position/testing/place_right_position_test_support.h"
#include "velmora/math/place_right_position_flowers/velmora_place_to_right_position_with_flower_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower {
namespace {

using Dedoreruz::Velmora::Testing::PartnerLessonHarness;
using Controller = VelmoraPlaceToRightPositionWithFlowerController;
using Vec = Eng::Vector3;

PartnerLessonHarness::Options Lesson(std::int32_t seed) {
  return Testing::MathLesson("PlaceToRightPositionWithFlowers_3", seed);
}

std::shared_ptr<Controller> On(PartnerLessonHarness& h, std::size_t device) { return h.Controller<Controller>(device); }

using PlaceToRightPosition::TestSupport::AnchorOf;
using PlaceToRightPosition::TestSupport::DragItem;
using PlaceToRightPosition::TestSupport::RightDrop;
using PlaceToRightPosition::TestSupport::Settled;
using PlaceToRightPosition::TestSupport::WrongDrop;

// Per flower in set-up order: its number, leaf and whether it opened.
std::vector<std::string> FlowerStates(const std::shared_ptr<Controller>& c) {
  std::vector<std::string> lines;
  for (const auto& [place, flower] : c->Flowers())
    lines.push_back(std::to_string(flower->Target()) + (flower->IsLeafFilled() ? " leaf" : " no leaf") +
                    (flower->IsOpen() ? " open" : " closed"));
  return lines;
}

TEST(PlaceToRightPositionWithFlowersLessonTest, TheTeacherSeesTheSameFlowersEveryDropJudgedAlikeAndTheSameCounting) {
  struct Case {
    std::int32_t seed;
    int wrongDrops;  // on a wrong flower, before the right ones
    const char* result;
  };
  // MaxMistakes 1: one wrong drop still succeeds, two fail.
  for (const Case& c : {Case{1, 0, "successful 0"}, Case{2, 1, "successful 1"}, Case{5, 2, "failed 2"}}) {
    SCOPED_TRACE(c.seed);
    PartnerLessonHarness h(Lesson(c.seed));
    ASSERT_TRUE(h.Start()) << h.Logs();
    auto played = On(h, h.Player());
    auto watched = On(h, h.Watcher());
    ASSERT_TRUE(played && watched);
    EXPECT_TRUE(watched->IsSlave());
    EXPECT_EQ(played->ChosenSet(), watched->ChosenSet());
    ASSERT_EQ(played->Flowers().size(), 3u);
    ASSERT_EQ(watched->Flowers().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(played->Items()[i]->Target(), watched->Items()[i]->Target());
      EXPECT_EQ(played->Items()[i]->Position(), watched->Items()[i]->Position());
      EXPECT_EQ(played->Flowers()[i].second->Target(), watched->Flowers()[i].second->Target());
      EXPECT_EQ(played->Places()[i]->AnchorTransform()->Position(), watched->Places()[i]->AnchorTransform()->Position());
      EXPECT_TRUE(watched->Items()[i]->IsDragDisabled());
    }
    // The items alone are registered, in creation order.
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      const auto& items = h.State(device)->Synchronizer()->SyncedObjects();
      ASSERT_EQ(items.size(), 3u);
      for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(System::TypeNameOf(*items[i]), "DraggableControllerSyncItemInfo");
        EXPECT_EQ(items[i]->ID, items[0]->ID + static_cast<int>(i));
      }
    }
    for (int k = 0; k < c.wrongDrops; ++k) ASSERT_NO_FATAL_FAILURE(WrongDrop(h, k));
    for (const auto& flowers : {FlowerStates(played), FlowerStates(watched)})
      for (const auto& line : flowers) EXPECT_NE(line.find("no leaf closed"), std::string::npos) << line;
    for (std::size_t i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(RightDrop(h, i));
    ASSERT_TRUE(h.RunUntil([&] { return h.CompletedOnBoth(); }, 900)) << h.Report() << h.Logs();
    EXPECT_TRUE(h.Differences().empty()) << h.Report();
    EXPECT_GT(h.ComparedFrames(), 0u);
    EXPECT_EQ(h.ComparedCompletions(), 1u);
    for (std::size_t device : {h.Player(), h.Watcher()}) {
      ASSERT_EQ(h.Results(device).size(), 1u);
      EXPECT_EQ(std::string(h.Results(device)[0]->Successful ? "successful " : "failed ") +
                    std::to_string(h.Results(device)[0]->Mistakes),
                c.result);
    }
    // Three numbers are spoken by 3.8 s, before the completion at 6 s.
    std::vector<std::int32_t> ascending;
    for (const auto& [place, flower] : played->Flowers()) ascending.push_back(flower->Target());
    std::sort(ascending.begin(), ascending.end());
    EXPECT_EQ(played->SpokenNumbers(), ascending);
    EXPECT_EQ(watched->SpokenNumbers(), ascending) << "the teacher's device counts too";
    EXPECT_EQ(FlowerStates(played), FlowerStates(watched));
    for (const auto& line : FlowerStates(watched)) EXPECT_NE(line.find(" leaf open"), std::string::npos) << line;
    EXPECT_EQ(played->Sounds(), watched->Sounds());
    EXPECT_EQ(played->LastPhrase(), watched->LastPhrase());
  }
}

}  // namespace
}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower
