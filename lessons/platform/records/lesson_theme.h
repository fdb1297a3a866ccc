#pragma once
// The themed lessons' choices: a theme with its modes, and the kind of task
// a mode sets. They are the rows of the puzzles lesson's theme table, which
// start-up links permanently, so a message refers to them by link; their
// fields travel only for a theme or mode that is not linked. The lesson
// object names them Lesson::Theme, Lesson::Mode and Lesson::Task.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/serialization/wire_fields.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Lessons {

enum class LessonTask : std::int32_t { Number = 1, Pattern = 2, Addition = 4 };

// Wire type 15: Task, Min, Max, MaxRounds. Values and Letters stay on the
// device.
class LessonMode final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(LessonMode, "Dedoreruz.Lessons.Lesson+Mode", System::Object)

 public:
  LessonTask Task = LessonTask::Number;
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  std::int32_t MaxRounds = 1;
  std::vector<std::vector<std::int32_t>> Values;
  std::vector<char16_t> Letters;

  QUARN_WIRE_TYPE_ID(15)
  QUARN_WIRE_DESCRIBED(LessonMode)
  static void Describe(auto& t) {
    t.Field("Task", &LessonMode::Task)
        .Field("Min", &LessonMode::Min)
        .Field("Max", &LessonMode::Max)
        .Field("MaxRounds", &LessonMode::MaxRounds);
  }
};

// Wire type 14: Name, then its modes (count, -1 for none; a reference each).
class LessonTheme final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(LessonTheme, "Dedoreruz.Lessons.Lesson+Theme", System::Object)

 public:
  std::optional<std::string> Name;
  std::optional<std::vector<std::shared_ptr<LessonMode>>> Modes;

  QUARN_WIRE_TYPE_ID(14)
  QUARN_WIRE_DESCRIBED(LessonTheme)
  static void Describe(auto& t) { t.Field("Name", &LessonTheme::Name).Field("Modes", &LessonTheme::Modes); }
};

}  // namespace Dedoreruz::Lessons
