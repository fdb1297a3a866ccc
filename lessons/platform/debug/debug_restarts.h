#pragma once
// The two restart presses that the developer panel and the debug menu's
// lesson group share: start again as a teacher, or as a pupil that joins
// the first open room. The join-any restart is offered only where the main
// configuration enables debug buttons: a link that shows the debug menu must
// not let a release device into another teacher's room.
#include <string>

namespace Dedoreruz::DebugRestarts {

inline constexpr const char* RestartAsTeacherText = "Restart as Teacher";
inline constexpr const char* RestartAsPupilText = "Restart as Pupil\njoin any room";

// The environment configuration's Start(Teacher).
void RestartAsTeacher();
// JoinAnyRoom set on the environment configuration, then Start(Pupil).
void RestartAsPupilJoiningAnyRoom();
// The main configuration's EnableDebugButtons (false without a configuration).
bool JoinAnyRestartOffered();

}  // namespace Dedoreruz::DebugRestarts
