#pragma once
// What a device of the lesson demo recorded of each level it played: every
// answer the level runner judged (its result and the activity's details),
// the results the runner kept, and how many frames the level took; the
// per-lesson summary table built from them; and the one-line form a
// lesson-client process prints them in, and the state digest it recorded
// at each accept in.
//
//   judged     one entry per accept, in order, as the runner sent it
//   results    the runner's kept results at the victory view (one per
//              activity of the level), each with its details
//   mistakes   judged answers that were not Completed, or the activity's
//              own count when it keeps one (a partner activity is judged
//              once, at its end, and counts its wrong moves itself)
//   retries    judged answers the activity was tried again after: every
//              judged answer of an activity but the one its result kept
//   frames     this device's frames from its level screen opening to its
//              victory view
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classroom/framework/data/classroom_activity_data.h"
#include "lessons/games/classroom/online/accept_digests.h"

namespace Lessons::Games::Demo {

using ResultType = Halcyra::App::Classroom::Data::ClassroomActivityResult::ResultType;

using Halcyra::App::Classroom::Data::DetailsText;

// One answer as the runner judged it, or one result it kept.
struct Judgement {
  ResultType Result = ResultType::Passed;
  std::string Details;
  bool operator==(const Judgement&) const = default;
};

struct LevelRecord {
  std::string Card;
  std::string Detail;
  std::vector<Judgement> Judged;
  std::vector<Judgement> Results;
  std::int64_t Frames = 0;
  // The activity's own count of mistakes, when it keeps one.
  std::optional<std::int32_t> CountedMistakes = std::nullopt;

  std::int32_t Mistakes() const;
  std::int32_t Retries() const;
  // "<card> <difficulty>: <result>, <result>" (the results only).
  std::string ResultsLine() const;
  // The same level, answers, results and counted mistakes (frames are the
  // device's own).
  bool SameAnswers(const LevelRecord& other) const;

  // One line (no line feed; fields separated by tabs, the texts escaped,
  // the counted mistakes a sixth field when there are), and back (none for
  // a line that is not one).
  std::string ToLine() const;
  static std::optional<LevelRecord> FromLine(const std::string& line);
};

// The summary table of one lesson's levels: a header row and one row per
// level (activity, difficulty, result, mistakes, retries, details, frames),
// columns padded to their widest cell and separated by two spaces, no
// trailing spaces. Several results of one level are joined by "," (their
// details by " / "); no details read "-".
std::vector<std::string> SummaryTable(const std::vector<LevelRecord>& levels);

// An accept's digest as one line (no line feed: "<activity>\t<frame>\t"
// then the fields as "<name>|<value>" joined by ";", the texts escaped as
// a level record's), and back (none for a line that is not one).
std::string DigestLine(const Dedoreruz::Classroom::AcceptDigest& digest);
std::optional<Dedoreruz::Classroom::AcceptDigest> DigestFromLine(const std::string& line);

}  // namespace Lessons::Games::Demo
