#pragma once
// The answers of the scripted child: what a child does with its finger to
// answer an activity's task right or wrong, worked out from the activity as
// shown on the device that plays. Each activity class writes its answer
// once, in its own folder, as
//
//   std::optional<ChildAnswer> ChildAnswerTo(System::TypeTag<A>, A& activity, bool right);
//
// (found by argument-dependent lookup, exactly for A, never for a class
// derived from it); its family's list hands it to the catalogue, and the
// device's table below (`ChildAnswers`) is what a child consults: the lesson
// demo's child, the lesson client's and the activity's own test.
//
// An answer (`ChildAnswer`, lessons/platform/answers) is gestures and the
// words for a transcript; after a turn without `more` the child accepts.
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "classroom/framework/level/view/classroom_activity_base.h"
#include "lessons/platform/answers/child_answer.h"
#include "platform/runtime/described.h"

namespace Halcyra::App::Classroom::Answers {

using Level::View::ClassroomActivityBase;
using Dedoreruz::Answers::At;
using Dedoreruz::Answers::ChildAnswer;
using Dedoreruz::Answers::Gesture;
using Dedoreruz::Answers::LevelButton;
using Dedoreruz::Answers::PlayGesture;

// Presses the level screen's button as a finger would: only a button that
// is shown and can be pressed reacts (its click runs); false otherwise.
bool PressLevelButton(ClassroomActivityBase& activity, LevelButton button);

// The answers the child knows on the current device, per activity class.
// A device fills its table at start-up (from the catalogue's answers); a
// test may replace one for its device.
using ChildAnswers = Dedoreruz::Answers::ChildAnswerTable<ClassroomActivityBase>;

}  // namespace Halcyra::App::Classroom::Answers
