#pragma once
// The scripted child answers cards by number a card at a time: it looks at
// each dealt card and drags it onto a free place when it shows the title's
// number, onto the delete button when it does not, until three right cards
// lie on the places. A wrong answer deletes the right cards until a wrong one
// comes and puts that on a place; the accept then fails, and the activity
// deals anew (its places emptied) for the next try.
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/numbers/choose_cards_by_number/math_choose_cards_by_number_activity.h"
#include "classroom/framework/answers/child_answers.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {

namespace CardsAnswer {

// The dealt card can be taken: shown and not burning (its collider is off
// while the delete animation plays).
inline bool Ready(const Eng::Handle<Card>& card) {
  if (!card || !card->Owner()->ActiveInHierarchy()) return false;
  const auto& collider = System::DescribedField<Eng::Handle<Eng::BoxCollider2D>>(*card, "_collider");
  return !collider || collider->Enabled();
}

inline std::string Says(const Card& card) {
  using Kind = MathChooseCardsByNumberActivity::Kind;
  const char* kind = card.CurrentType() == Kind::TenFrame ? "ten frame"
                     : card.CurrentType() == Kind::Hands  ? "hands"
                     : card.CurrentType() == Kind::Dice   ? "dice"
                                                          : "number";
  return std::string("the ") + kind + " card of " + std::to_string(card.CurrentNumber());
}

inline bool Shown(const Eng::Handle<Card>& place) { return place && place->Owner()->ActiveSelf(); }

}  // namespace CardsAnswer

inline std::optional<Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<MathChooseCardsByNumberActivity>, MathChooseCardsByNumberActivity& a, bool right) {
  using Answers::ChildAnswer;
  using Answers::Gesture;
  using namespace CardsAnswer;
  const auto& places = a.Places();
  if (places.empty() || !a.DeleteButton()) return std::nullopt;
  const std::string number = std::to_string(a.CurrentNumber());
  // A wrong card on a place: the wrong answer is given; the right one
  // replaces it.
  Eng::Handle<Card> wrongPlaced;
  for (const auto& place : places)
    if (Shown(place) && !a.IsRight(*place)) {
      wrongPlaced = place;
      break;
    }
  if (right && a.IsCompleted()) return ChildAnswer{{}, "has three cards of " + number + " on the places"};
  if (!right && wrongPlaced) return ChildAnswer{{}, "leaves " + Says(*wrongPlaced) + " on a place for " + number};
  const auto& card = a.DraggableCard();
  if (!Ready(card)) return ChildAnswer::Wait();
  const Eng::Vector3 from = Answers::At(*card);
  if (a.IsRight(*card) != right)
    return ChildAnswer{{Gesture::DragFromTo(from, a.DeleteButton()->Position())}, "deletes " + Says(*card), true};
  Eng::Handle<Card> target;
  for (const auto& place : places)
    if (!Shown(place)) {
      target = place;
      break;
    }
  if (!target) target = right ? wrongPlaced : places.front();
  if (!target) return std::nullopt;
  return ChildAnswer{{Gesture::DragFromTo(from, Answers::At(*target))}, "puts " + Says(*card) + " on a place for " + number,
                     true};
}

}  // namespace Halcyra::App::Classroom::Activities
