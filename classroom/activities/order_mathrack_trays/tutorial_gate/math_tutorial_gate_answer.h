#pragma once
// The scripted child goes through the gate as the mascot asks: it presses
// the level screen's help button when the gate waits for it, closes the
// help that opens, presses the gold button once it lights up, and accepts
// once the accept button is back. The gate cannot be answered wrong (its
// accept always succeeds), so a wrong answer goes the same way.
#include <optional>

#include "classroom/activities/order_mathrack_trays/tutorial_gate/math_tutorial_gate.h"
#include "classroom/framework/answers/child_answers.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/ui/canvas_group.h"

namespace Halcyra::App::Classroom::Activities {

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathTutorialGate>, MathTutorialGate& a,
                                                         bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  using Answers::LevelButton;
  (void)right;
  const auto& view = a.ViewController();
  auto* informer = view ? view->Informer() : nullptr;
  if (!informer || !a.Button()) return std::nullopt;
  if (a.AwaitsHelpButton()) return ChildAnswer{{Gesture::Press(LevelButton::Help)}, "presses the help button", true};
  // The help shown (not fading away after a press).
  if (const auto& popup = informer->FaqPopup(); popup && popup->Owner()->ActiveInHierarchy() && popup->Alpha() >= 1.0f)
    return ChildAnswer{{Gesture::Press(LevelButton::HelpPopup)}, "closes the help", true};
  const auto collider = a.Button()->GetComponent<Eng::Collider2D>();
  if (!a.ButtonPressed() && collider && collider->Enabled())
    return ChildAnswer{{Gesture::Tap(Answers::At(*a.Button()->TransformPtr()))}, "presses the gold button", true};
  if (a.ButtonPressed() && informer->AcceptButton() && informer->AcceptButton()->ActiveInHierarchy())
    return ChildAnswer{{}, "has pressed the help and the gold button", false};
  return ChildAnswer::Wait();
}

}  // namespace Halcyra::App::Classroom::Activities
