// The lesson demo's level records: mistakes and retries counted from the
// judged answers, the summary table's exact text, the line form a
// lesson-client prints them in, and the problems of devices that disagree
// on the answers judged or showed a text without a text; the line form of
// an accept's digest, and the problem that names the first field two
// devices' digests read back from their lines differ in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lessons/games/demo/demo_records.h"
#include "lessons/games/demo/lesson_demo_run.h"

namespace Lessons::Games::Demo {
namespace {

constexpr auto Completed = ResultType::Completed;
constexpr auto Failed = ResultType::Failed;
constexpr auto Passed = ResultType::Passed;

std::vector<LevelRecord> ThreeLevels() {
  return {
      // Tried again after each of two wrong answers.
      {"MathA", "Easy", {{Failed, ""}, {Failed, ""}, {Completed, ""}}, {{Completed, ""}}, 812},
      // One attempt, ended failed, with the activity's details.
      {"MathPlate", "Hard", {{Failed, "4=false"}}, {{Failed, "4=false"}}, 95},
      // A level of two activities, the second with details.
      {"MathTwo", "Easy", {{Completed, ""}, {Completed, "3=true"}}, {{Completed, ""}, {Completed, "3=true"}}, 7},
  };
}

TEST(DemoRecords, MistakesAreTheAnswersNotCompletedAndRetriesTheAnswersTriedAgainAfter) {
  struct Case {
    LevelRecord level;
    std::int32_t mistakes, retries;
  };
  const std::vector<Case> cases{
      {ThreeLevels()[0], 2, 2},
      {ThreeLevels()[1], 1, 0},
      {ThreeLevels()[2], 0, 0},
      // A result kept without a judged answer (the pass button) retries nothing.
      {{"MathP", "Easy", {}, {{Passed, ""}}, 1}, 0, 0},
      // A judged Passed is not a completed answer.
      {{"MathQ", "Easy", {{Passed, ""}, {Completed, ""}}, {{Completed, ""}}, 1}, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.level.Mistakes(), c.mistakes) << c.level.Card;
    EXPECT_EQ(c.level.Retries(), c.retries) << c.level.Card;
  }
}

TEST(DemoRecords, TheSummaryTablePadsEachColumnToItsWidestCell) {
  EXPECT_EQ(SummaryTable(ThreeLevels()),
            (std::vector<std::string>{
                "activity   difficulty  result               mistakes  retries  details     frames",
                "MathA      Easy        Completed            2         2        -           812",
                "MathPlate  Hard        Failed               1         0        4=false     95",
                "MathTwo    Easy        Completed,Completed  0         0        - / 3=true  7",
            }));
  EXPECT_EQ(SummaryTable({}),
            (std::vector<std::string>{"activity  difficulty  result  mistakes  retries  details  frames"}));
}

TEST(DemoRecords, TheLineFormReadsBackTheSameRecordAndRefusesWhatIsNotOne) {
  auto levels = ThreeLevels();
  // Texts holding the line form's own separators.
  levels.push_back({"Odd\tcard;|%", "Easy", {{Failed, "a=b|c;d%e\tf"}}, {{Failed, "x\ny"}}, 0});
  levels.push_back({"Empty", "", {}, {}, 123456789012});
  for (const auto& level : levels) {
    const std::string line = level.ToLine();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    const auto back = LevelRecord::FromLine(line);
    ASSERT_TRUE(back) << line;
    EXPECT_TRUE(back->SameAnswers(level)) << line;
    EXPECT_EQ(back->Frames, level.Frames) << line;
    EXPECT_EQ(back->Card, level.Card);
  }
  EXPECT_EQ(ThreeLevels()[1].ToLine(), "MathPlate\tHard\t95\tFailed|4=false\tFailed|4=false");
  for (const std::string bad : {"", "a\tb\tc\td", "a\tb\t-1\t\t", "a\tb\tx\t\t", "a\tb\t1\tWon|\t",
                                "a\tb\t1\tFailed\t", "a\tb\t1\tFailed|%4\t", "a\tb\t1\tFailed|%zz\t",
                                "a\tb\t1\t\t\t", "a\tb\t9999999999999999999\t\t"})
    EXPECT_FALSE(LevelRecord::FromLine(bad)) << bad;
}

TEST(DemoRecords, AnActivityThatCountsItsOwnMistakesShowsThatCountAndCarriesItOnItsLine) {
  // Judged once at its end, completed although three moves were wrong.
  LevelRecord melt{"MeltIce_a", "Letters_2", {{Completed, "mistakes 3"}}, {{Completed, "mistakes 3"}}, 969, 3};
  EXPECT_EQ(melt.Mistakes(), 3);
  EXPECT_EQ(melt.Retries(), 0);
  // Ended failed with no wrong move counted: the count, not the judged answer.
  LevelRecord none{"MeltIce_b", "Letters_1", {{Failed, "mistakes 0"}}, {{Failed, "mistakes 0"}}, 5, 0};
  EXPECT_EQ(none.Mistakes(), 0);
  EXPECT_EQ(SummaryTable({melt, none}),
            (std::vector<std::string>{
                "activity   difficulty  result     mistakes  retries  details     frames",
                "MeltIce_a  Letters_2   Completed  3         0        mistakes 3  969",
                "MeltIce_b  Letters_1   Failed     0         0        mistakes 0  5",
            }));
  EXPECT_EQ(melt.ToLine(), "MeltIce_a\tLetters_2\t969\tCompleted|mistakes 3\tCompleted|mistakes 3\t3");
  const auto back = LevelRecord::FromLine(melt.ToLine());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->CountedMistakes, std::optional<std::int32_t>(3));
  EXPECT_TRUE(back->SameAnswers(melt));
  // A device that counted otherwise did not record the same answers.
  auto other = melt;
  other.CountedMistakes = 2;
  EXPECT_FALSE(other.SameAnswers(melt));
  other.CountedMistakes.reset();
  EXPECT_FALSE(other.SameAnswers(melt));
  for (const std::string bad : {"a\tb\t1\t\t\t-1", "a\tb\t1\t\t\tx", "a\tb\t1\t\t\t1\t",
                                "a\tb\t1\t\t\t9999999999"})
    EXPECT_FALSE(LevelRecord::FromLine(bad)) << bad;
}

Dedoreruz::Classroom::AcceptDigest Accept(std::string activity, std::int64_t frame,
                                          std::vector<std::pair<std::string, std::string>> fields) {
  Dedoreruz::Classroom::AcceptDigest accept{std::move(activity), frame, {}};
  for (const auto& [name, value] : fields) accept.Digest.Add(name, value);
  return accept;
}

TEST(DemoRecords, AProblemNamesAPupilThatJudgedOtherwiseThanItsTeacherAndATextWithoutText) {
  auto device = [](const std::string& name, DemoParticipant::Role role, std::vector<LevelRecord> levels) {
    DeviceSummary summary;
    summary.Name = name;
    summary.Role = role;
    summary.Lesson = 1;
    summary.Finished = true;
    for (const auto& level : levels) summary.Results.push_back(level.ResultsLine());
    summary.Levels = std::move(levels);
    return summary;
  };
  // As a device records them: one digest at every accept it judged, all
  // alike here.
  auto problems = [](DeviceSummary teacher, DeviceSummary pupil) {
    for (auto* summary : {&teacher, &pupil})
      for (const auto& level : summary->Levels)
        for (std::size_t k = 0; k < level.Judged.size(); ++k)
          summary->Digests.push_back(Accept(level.Card, 1, {{"a", "1"}}));
    return FindProblems({teacher, pupil}, 3);
  };
  auto teacherLevels = ThreeLevels();
  auto pupilLevels = ThreeLevels();
  // The same result kept, reached with other answers.
  pupilLevels[0].Judged = {{Failed, ""}, {Completed, ""}};
  // Frames are each device's own.
  pupilLevels[1].Frames = 1;
  auto teacher = device("teacher 1", DemoParticipant::Role::Teacher, teacherLevels);
  auto pupil = device("pupil 1", DemoParticipant::Role::Pupil, pupilLevels);
  EXPECT_EQ(problems(teacher, pupil),
            std::vector<std::string>{"pupil 1 disagrees with teacher 1 on the answers judged in MathA Easy: judged "
                                     "Failed | Completed; kept Completed vs judged Failed | Failed | Completed; kept "
                                     "Completed"});
  pupil.Levels = teacherLevels;
  pupil.Levels[1].Frames = 1;
  EXPECT_TRUE(problems(teacher, pupil).empty());
  pupil.Levels[1].Results[0].Details = "4=true";
  EXPECT_EQ(problems(teacher, pupil),
            std::vector<std::string>{"pupil 1 disagrees with teacher 1 on the answers judged in MathPlate Hard: "
                                     "judged Failed: 4=false; kept Failed: 4=true vs judged Failed: 4=false; kept "
                                     "Failed: 4=false"});
  pupil.Levels = teacherLevels;
  teacher.EmptyTexts = {"MathA_Title", "Up to five"};
  EXPECT_EQ(problems(teacher, pupil),
            std::vector<std::string>{"teacher 1 showed texts its language has no text for: MathA_Title, Up to five"});
}

// Every judged answer is an accept at which the device recorded its
// activity's digest: a device with fewer digests than accepts (one that
// records none, say) is named, whatever its partner recorded.
TEST(DemoRecords, AProblemNamesADeviceWithFewerActivityDigestsThanAccepts) {
  auto device = [](const std::string& name, DemoParticipant::Role role, std::size_t digests) {
    DeviceSummary summary;
    summary.Name = name;
    summary.Role = role;
    summary.Lesson = 1;
    summary.Finished = true;
    summary.Levels = ThreeLevels();
    for (const auto& level : summary.Levels) summary.Results.push_back(level.ResultsLine());
    for (std::size_t k = 0; k < digests; ++k) summary.Digests.push_back(Accept("MathA", 1, {{"a", "1"}}));
    return summary;
  };
  std::size_t accepts = 0;
  for (const auto& level : ThreeLevels()) accepts += level.Judged.size();
  ASSERT_EQ(accepts, 6u) << "three, one and two answers judged";
  struct Case {
    std::size_t teacher, pupil;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {6, 6, {}},
      {6, 0, {"pupil 1 recorded 0 activity digests for its 6 accepts"}},
      {0, 6, {"teacher 1 recorded 0 activity digests for its 6 accepts"}},
      {5, 6, {"teacher 1 recorded 5 activity digests for its 6 accepts"}},
      {0, 0,
       {"teacher 1 recorded 0 activity digests for its 6 accepts", "pupil 1 recorded 0 activity digests for its 6 accepts"}},
      // More than its accepts is no problem (each digest still compared).
      {7, 7, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindProblems({device("teacher 1", DemoParticipant::Role::Teacher, c.teacher),
                            device("pupil 1", DemoParticipant::Role::Pupil, c.pupil)},
                           3),
              c.problems)
        << c.teacher << " and " << c.pupil;
}

TEST(DemoRecords, ADigestLineReadsBackTheSameDigestAndRefusesWhatIsNotOne) {
  const std::vector<Dedoreruz::Classroom::AcceptDigest> digests{
      Accept("MathA", 40, {{"failures", "0"}, {"selected", "3"}, {"draggable[0].at", "(1.50, -2.00)"}}),
      // Names and values holding the line form's own separators.
      Accept("Odd\tname;|%", 0, {{"text|x", "a;b\tc%d|e"}, {"shown", "x\ny"}, {"", ""}}),
      // No fields at all.
      Accept("MathEmpty", 123456789012, {}),
  };
  for (const auto& digest : digests) {
    const std::string line = DigestLine(digest);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    const auto back = DigestFromLine(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(back->Activity, digest.Activity);
    EXPECT_EQ(back->Frame, digest.Frame);
    EXPECT_EQ(back->Digest, digest.Digest) << line;
  }
  EXPECT_EQ(DigestLine(digests[0]), "MathA\t40\tfailures|0;selected|3;draggable[0].at|(1.50, -2.00)");
  EXPECT_EQ(DigestLine(digests[2]), "MathEmpty\t123456789012\t");
  for (const std::string bad : {"", "MathA\t40", "MathA\t40\tx|1\textra", "MathA\t-1\t", "MathA\t\t",
                                "MathA\t9999999999999999999\t", "MathA\t4\tselected", "MathA\t4\ta|1|2",
                                "MathA\t4\ta|1;", "MathA\t4\ta|%4", "MathA\t4\ta|%zz", "Math%G1\t4\t"})
    EXPECT_FALSE(DigestFromLine(bad)) << bad;
}

// With --processes the digests reach the demo as lines: the devices'
// accepts compared in order, the first that differs named by its first
// differing field.
TEST(DemoRecords, AProblemNamesTheFirstFieldOfTheFirstAcceptTwoDevicesDigestsDifferIn) {
  auto device = [](const std::string& name, DemoParticipant::Role role,
                   const std::vector<Dedoreruz::Classroom::AcceptDigest>& accepts) {
    DeviceSummary summary;
    summary.Name = name;
    summary.Role = role;
    summary.Lesson = 1;
    summary.Finished = true;
    for (const auto& accept : accepts) summary.Digests.push_back(*DigestFromLine(DigestLine(accept)));
    return summary;
  };
  const auto first = Accept("MathA", 40, {{"failures", "0"}, {"selected", "3"}});
  const auto pupil = device("pupil 1", DemoParticipant::Role::Pupil,
                            {first, Accept("MathA", 90, {{"failures", "1"}, {"selected", "3"}, {"centred", "3"}})});
  // The same first accept at another frame; the second with another
  // choice and another centred cell: the choice comes first.
  const auto teacher = device("teacher 1", DemoParticipant::Role::Teacher,
                              {Accept("MathA", 52, {{"failures", "0"}, {"selected", "3"}}),
                               Accept("MathA", 101, {{"failures", "1"}, {"selected", "4"}, {"centred", "5"}})});
  EXPECT_EQ(FindProblems({teacher, pupil}, 0),
            std::vector<std::string>{
                "pupil 1 and teacher 1 judged different copies at accept 2 (MathA, frames 90 and 101): selected: 3 vs 4"});
  // Equal digests at other frames are no problem.
  EXPECT_TRUE(FindProblems({device("teacher 1", DemoParticipant::Role::Teacher, {Accept("MathA", 7, {{"a", "1"}})}),
                            device("pupil 1", DemoParticipant::Role::Pupil, {Accept("MathA", 9, {{"a", "1"}})})},
                           0)
                  .empty());
}

}  // namespace
}  // namespace Lessons::Games::Demo
