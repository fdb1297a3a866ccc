/*
 * Connects the parts of a course through typed events, so that a raiser needs no knowledge of who
 * listens. Listeners subscribe to the public event members, while raisers call the matching Send
 * or Invoke method. The two sets are independent: nothing here forwards a per-level event to the
 * course-wide one of the same name.
 */
#pragma once
// The course-wide events (one set per context provider) and the per-level
// events (one set per level context). Each raiser raises its event at once
// on the caller's stack.
#include <memory>

#include "core/disposable/disposable_base.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/descriptions/velmora_descriptions.h"

namespace Halcyra::Velmora {

using SectionHandle = Eng::Handle<VelmoraSectionDescription>;
using LevelHandle = Eng::Handle<VelmoraLevelDescription>;
using ActivityHandle = Eng::Handle<VelmoraActivityDescription>;

// Adds no cleanup of its own for the subscriber lists, so a subscriber with a shorter life than
// the provider should keep its subscription and dispose it. The handles and results are passed by
// reference; a handler that needs one after it returns must copy it.
class VelmoraSignals : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraSignals, "Halcyra.Velmora.VelmoraSignals", Quarn::Disposable::DisposableBase)

 public:
  using LevelResultPtr = std::shared_ptr<VelmoraLevelCompleteResult>;
  using ActivityResultPtr = std::shared_ptr<VelmoraActivityCompleteResult>;

  System::Event<> GameExited;
  System::Event<const SectionHandle&> SectionExited;
  System::Event<const SectionHandle&> SectionSelected;
  System::Event<const SectionHandle&, const LevelHandle&, const LevelResultPtr&> LevelCompleted;
  System::Event<const SectionHandle&, const LevelHandle&> LevelSelected;
  System::Event<const SectionHandle&, const LevelHandle&> LevelExited;
  // Carries the activity alone; a handler that also needs the section and level must get them
  // elsewhere, while ActivityCompleted brings all three.
  System::Event<const ActivityHandle&> ActivityStarted;
  System::Event<const SectionHandle&, const LevelHandle&, const ActivityHandle&, const ActivityResultPtr&>
      ActivityCompleted;

  void SendGameExited() { GameExited.Raise(); }
  void SendSectionExited(const SectionHandle& section) { SectionExited.Raise(section); }
  void SendSectionSelected(const SectionHandle& section) { SectionSelected.Raise(section); }
  void SendLevelCompleted(const SectionHandle& section, const LevelHandle& level, const LevelResultPtr& result) {
    LevelCompleted.Raise(section, level, result);
  }
  void SendLevelSelected(const SectionHandle& section, const LevelHandle& level) { LevelSelected.Raise(section, level); }
  void SendLevelExited(const SectionHandle& section, const LevelHandle& level) { LevelExited.Raise(section, level); }
  void SendActivityStarted(const ActivityHandle& activity) { ActivityStarted.Raise(activity); }
  void SendActivityCompleted(const SectionHandle& section, const LevelHandle& level, const ActivityHandle& activity,
                             const ActivityResultPtr& result) {
    ActivityCompleted.Raise(section, level, activity, result);
  }
};

// The events name no section or level, since a set belongs to one level and its listeners already
// know which.
class LevelVelmoraStateSignals : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(LevelVelmoraStateSignals, "Halcyra.Velmora.LevelVelmoraStateSignals", Quarn::Disposable::DisposableBase)

 public:
  System::Event<> LevelCompleted;
  System::Event<> ActivityStarted;
  System::Event<> ActivityReadyToComplete;
  System::Event<> BackButtonClicked;
  System::Event<> PassButtonClicked;
  // The argument is the new state: true when the content pauses, false when it resumes.
  System::Event<bool> ContentPaused;

  void InvokeLevelCompleted() { LevelCompleted.Raise(); }
  void InvokeActivityStarted() { ActivityStarted.Raise(); }
  void InvokeActivityReadyToComplete() { ActivityReadyToComplete.Raise(); }
  void InvokeBackButtonClicked() { BackButtonClicked.Raise(); }
  void InvokePassButtonClicked() { PassButtonClicked.Raise(); }
  void InvokeContentPaused(bool paused) { ContentPaused.Raise(paused); }

 protected:
  // Only these two lists are dropped; the controllers remove their own
  // pass-button subscriptions.
  void OnDispose() override {
    // After this, raising either event no longer reaches handlers that subscribed before the
    // disposal.
    LevelCompleted.Clear();
    BackButtonClicked.Clear();
  }
};

}  // namespace Halcyra::Velmora
