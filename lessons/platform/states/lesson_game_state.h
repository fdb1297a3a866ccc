#pragma once
// The plain lesson state: everything is its body's (the board game and the
// puzzles lesson use it; the other lesson kinds hold their own subclass of
// the body). A pupil's device may create it from its full name.
#include <memory>

#include "core/network/network_pipe.h"
#include "lessons/platform/app/game_states.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "lessons/platform/states/online_game_state_internal.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::States {

class LessonGameState : public ::Lessons::States::GameStateBase,
                        public virtual ILessonGameState,
                        public Quarn::Network::NetworkPipeOwner {
  SYSTEM_CLASS(LessonGameState, "Dedoreruz.States.LessonGameState", ::Lessons::States::GameStateBase,
               ILessonGameState)

 public:
  SYSTEM_TYPE_OVERRIDE()

  bool IsTeacher() const override { return _isTeacher; }
  void SetIsTeacher(bool value) override { _isTeacher = value; }
  Eng::Handle<Lessons::Lesson> Lesson() const override { return _onlineGameStateInternal.Lesson(); }
  // The body keeps the object, follows its play-again button and hides the
  // loading view.
  void OnLessonCreated(Lessons::Lesson& lesson) override;
  void ReceiveStartLobbyState() override { _onlineGameStateInternal.ReceiveStartLobbyState(); }
  void CreatePrefabPool() override;
  LessonInfoPtr LessonInfo() const override { return _onlineGameStateInternal.LessonInfo(); }
  Eng::Handle<Lessons::LessonDescriptor> Descriptor() const override {
    return _onlineGameStateInternal.Descriptor();
  }
  void SetLessonInfo(LessonInfoPtr info) override;
  void SetCreationSettingsAndLessonData(CreationSettingsPtr creationSettings,
                                        LessonDataPtr lessonData) override;

  OnlineGameStateInternal<Lessons::Lesson>& Internal() { return _onlineGameStateInternal; }

  static void Describe(auto& t) {
    t.AddAttribute(System::MakeAttribute<LessonStateKindAttribute>());
  }

 protected:
  void OnBegin() override;
  void OnEnding(bool forced) override;

 private:
  void LessonOnRestartLobbySettings() { _onlineGameStateInternal.StartLobbyState(); }

  bool _isTeacher = false;
  OnlineGameStateInternal<Lessons::Lesson> _onlineGameStateInternal;
  System::SubscriptionPtr _restartLobbySettings;
};

}  // namespace Dedoreruz::States
