// Every classroom card of the catalogue as a live lesson to a teacher's
// device that runs behind: it gets the pupil's ticks in bursts of 90 and
// 150 frames (1.5 s and 2.5 s: ticks, releases, pick-ups and the accept
// applied in one frame), or its frames stop at random while the room keeps
// delivering. With right, wrong and mixed answers both devices finish, with
// the same results and equal digests at every accept and whenever both
// rest. One test per card, so the cards run in parallel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Lessons::Games::Demo::AnswerMode;

class CatalogueOnlineTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CatalogueOnlineTest, AWatcherReadingThePupilsTicksInBurstsOf90And150FramesAgrees) {
  Testing::ExpectMirroredToALaggingWatcher(GetParam(), {90, 150},
                                          {AnswerMode::Right, AnswerMode::Wrong, AnswerMode::Mixed});
}

TEST_P(CatalogueOnlineTest, AWatcherWhoseFramesStopAtRandomAgrees) {
  Testing::ExpectMirroredToAPausedWatcher(GetParam(), {AnswerMode::Right, AnswerMode::Wrong, AnswerMode::Mixed});
}

INSTANTIATE_TEST_SUITE_P(Classroom, CatalogueOnlineTest, ::testing::ValuesIn(Testing::ClassroomCatalogueCards()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The sweep reads the catalogue's classroom cards: two descriptors on one
// view are two cards, the board, partner and puzzles entries are none.
TEST(CatalogueOnlineCardsTest, TheSweepTakesEveryClassroomCardOfTheCatalogueOnce) {
  const auto cards = Testing::ClassroomCatalogueCards();
  auto has = [&](const std::string& card) { return std::find(cards.begin(), cards.end(), card) != cards.end(); };
  EXPECT_GE(cards.size(), AllActivities().size());
  for (const auto& entry : AllActivities()) EXPECT_TRUE(has(entry.id)) << entry.id;
  EXPECT_TRUE(has("MathChooseSmallestByTenFrame"));
  for (const auto& card : cards) EXPECT_EQ(card.find(':'), std::string::npos) << card;
  EXPECT_FALSE(has("Puzzles"));
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
