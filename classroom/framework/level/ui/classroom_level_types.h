#pragma once
// The level screen's enumerations. The informers name them as their nested
// types (ClassroomLevelViewInformer::Mode,
// ClassroomLevelBubbleInformer::DirectionType); they live here so that the
// activities can use them without the window's classes.
#include <cstdint>

namespace Halcyra::App::Classroom::Level::UI {

// The button sets of the level screen.
enum class ClassroomLevelViewMode : std::int32_t {
  Fail = 0,
  Normal = 1,
  Hidden = 2,
  HiddenExceptExit = 3,
  Video = 4,
  TutorialVideo = 5,
};

// The look of one progress item.
enum class ClassroomLevelState : std::int32_t {
  Empty = 0,
  Passed = 1,
  Completed = 2,
  Failed = 3,
  EndEmpty = 4,
  Current = 5,
};

// Which way the speech bubble's tail points (its local X scale).
enum class BubbleDirectionType : std::int32_t {
  Right = 1,
  Left = -1,
};

}  // namespace Halcyra::App::Classroom::Level::UI
