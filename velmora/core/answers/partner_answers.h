#pragma once
// The scripted child's answers to partner activities, and the partner
// activity kinds' lists. Partner activities are controllers, so an answer is
// keyed on the controller class: each kind writes its answer once, in its
// own folder, as
//
//   std::optional<ChildAnswer> ChildAnswerTo(System::TypeTag<C>, C& controller, bool right);
//
// (found by argument-dependent lookup, exactly for C), with the gestures and
// words both courses' answers share (lessons/platform/answers). A family
// lists its kinds once (PartnerActivityList<K...>, each K naming its
// Controller and its Register(module)), which registers their classes and
// hands their answers to the device's table (PartnerChildAnswers).
//
// A partner activity ends by itself, so the child has nothing to accept: an
// answer with `more` is one turn, and after a turn without it the child
// waits for the activity to end.
#include <functional>
#include <optional>
#include <typeindex>
#include <vector>

#include "lessons/platform/answers/child_answer.h"
#include "platform/runtime/described.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_activity_controller.h"

namespace Dedoreruz::Velmora::Answers {

using Dedoreruz::Answers::ChildAnswer;
using Dedoreruz::Answers::Gesture;
using Halcyra::Velmora::VelmoraActivityControllerBase;

// The answers the child knows on the current device, per controller class.
using PartnerChildAnswers = Dedoreruz::Answers::ChildAnswerTable<VelmoraActivityControllerBase>;

// One partner activity kind of a family's list.
struct PartnerActivityEntry {
  std::type_index controller = typeid(void);
  PartnerChildAnswers::Script answer;
};

template <class... K>
struct PartnerActivityList {
  static void Register(System::ModuleBuilder& module) { (K::Register(module), ...); }
  static std::vector<PartnerActivityEntry> Entries() {
    return {PartnerActivityEntry{typeid(typename K::Controller),
                                 PartnerChildAnswers::Of<typename K::Controller>()}...};
  }
  // Every kind's answer in the current device's table.
  static void AddAnswers() {
    for (const auto& entry : Entries())
      if (entry.answer) PartnerChildAnswers::Add(entry.controller, entry.answer);
  }
};

}  // namespace Dedoreruz::Velmora::Answers
