/*
 * Makes the lesson records and the task enumeration known to the runtime type registry under their
 * registered names.
 */
#include "lessons/platform/records/records_types.h"

#include "lessons/platform/records/lesson_records.h"

namespace Dedoreruz::detail {

void RegisterRecordTypes(System::ModuleBuilder& module) {
  // The pairs are written by hand: a new LessonTask value needs its own entry here.
  module.Enum<Lessons::LessonTask>("Dedoreruz.Lessons.Lesson+Task",
                                   {{"Number", Lessons::LessonTask::Number},
                                    {"Pattern", Lessons::LessonTask::Pattern},
                                    {"Addition", Lessons::LessonTask::Addition}});
  module.Types<Lessons::LessonMode, Lessons::LessonTheme, LessonActivityData, LessonData,
               LessonCreationSettings, LessonSettings, LessonSettings::ThemeSettings, LessonInfo>();
}

}  // namespace Dedoreruz::detail
