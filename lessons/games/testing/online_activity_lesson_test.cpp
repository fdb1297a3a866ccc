/*
 * Checks TaskPhraseProblems on hand-written transcripts, with no device or lesson running. Each
 * test builds an outcome from device names and lines, then compares the full list of misses, so an
 * extra, absent or reordered entry fails as well. The line wording here has to match what the
 * checker searches for: a phrase, a child's gesture and a level's results.
 */
#include "lessons/games/testing/online_activity_lesson.h"

#include <gtest/gtest.h>

namespace Lessons::Games::Testing {
namespace {

// Fills only the name and the transcript, the two fields the phrase check reads.
Demo::DeviceSummary Device(std::string name, std::vector<std::string> transcript) {
  Demo::DeviceSummary device;
  device.Name = std::move(name);
  device.Transcript = std::move(transcript);
  return device;
}

// The pupil covers a good level, a phrase that comes too late and one that never comes; the
// teacher covers a device without gestures, where only the results line can reveal a miss.
TEST(TaskPhraseProblemsTest, ThePhraseMustPlayInEveryLevelAndBeforeTheChildsFirstGesture) {
  const std::string key = "TASK_ENGLISH";
  Demo::DemoOutcome outcome;
  outcome.Devices.push_back(Device("pupil 1", {
                                                  "10: phrase TASK_ENGLISH",
                                                  "40: child taps 3 (right)",
                                                  "90: results A Easy: Completed",
                                                  // Level 2: the child is faster than the mascot.
                                                  "120: child taps 4 (wrong)",
                                                  "130: phrase TASK_ENGLISH",
                                                  "190: results A Hard: Failed",
                                                  // Level 3: never heard.
                                                  "220: child taps 5 (right)",
                                                  "290: results A Hard: Completed",
                                              }));
  // Level 2 ends at 191 with no phrase since 91. In level 3 the other key at 201 does not count,
  // but the right one at 230 does, because without a gesture any moment before the results will
  // do.
  outcome.Devices.push_back(Device("teacher 1", {
                                                    "11: phrase TASK_ENGLISH",
                                                    "91: results A Easy: Completed",
                                                    "191: results A Hard: Failed",
                                                    "201: phrase OTHER_TASK_ENGLISH",
                                                    "230: phrase TASK_ENGLISH",
                                                    "291: results A Hard: Completed",
                                                }));
  // Misses come device by device, then level by level. The pupil's level 3 fails both at the
  // gesture and at the results, yet appears once, with the first reason.
  EXPECT_EQ(TaskPhraseProblems(outcome, key),
            (std::vector<std::string>{
                "pupil 1 level 2: the child answered before the task phrase TASK_ENGLISH",
                "pupil 1 level 3: the child answered before the task phrase TASK_ENGLISH",
                "teacher 1 level 2: the task phrase TASK_ENGLISH did not play",
            }));
}

// LONG_TASK_ENGLISH ends with TASK_ENGLISH, so a comparison of the bare key would wrongly accept
// it.
TEST(TaskPhraseProblemsTest, AKeyThatEndsAnotherKeyIsNotTaken) {
  Demo::DemoOutcome outcome;
  outcome.Devices.push_back(Device("teacher 1", {"5: phrase LONG_TASK_ENGLISH", "9: results A Easy: Completed"}));
  EXPECT_EQ(TaskPhraseProblems(outcome, "TASK_ENGLISH"),
            (std::vector<std::string>{"teacher 1 level 1: the task phrase TASK_ENGLISH did not play"}));
}

// A phrase that names the level's task: level 1 says 3, level 2 says 7,
// and a level past the list expects the last one.
TEST(TaskPhraseProblemsTest, EachLevelExpectsItsOwnPhrase) {
  // The phrase at 110 is the one for level 1, so level 2 has still heard nothing of its own when
  // the child taps at 120.
  Demo::DemoOutcome outcome;
  outcome.Devices.push_back(Device("pupil 1", {
                                                  "10: phrase TASK_3_ENGLISH",
                                                  "40: child taps 3 (right)",
                                                  "90: results A Easy: Completed",
                                                  // Level 2 hears level 1's number.
                                                  "110: phrase TASK_3_ENGLISH",
                                                  "120: child taps 7 (right)",
                                                  "190: results A Hard: Completed",
                                                  "200: phrase TASK_7_ENGLISH",
                                                  "220: child taps 7 (right)",
                                                  "290: results A Hard: Completed",
                                              }));
  // Level 3 is past the two-phrase list and expects TASK_7_ENGLISH again, which plays at 200
  // before the tap at 220, so only level 2 is listed.
  EXPECT_EQ(TaskPhraseProblems(outcome, std::vector<std::string>{"TASK_3_ENGLISH", "TASK_7_ENGLISH"}),
            (std::vector<std::string>{"pupil 1 level 2: the child answered before the task phrase TASK_7_ENGLISH"}));
}

}  // namespace
}  // namespace Lessons::Games::Testing
