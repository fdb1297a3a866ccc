#pragma once
// The smallest lesson kind, for the platform's scenarios: its lobby creates
// the room with plain settings, offers the pupil the ready button and lets
// the teacher start at any time; its lesson object shows the all-students-
// left error when the last pupil leaves during the lesson. Its content is in
// content/Tests/LessonPlatform ("Plain": lesson template "PlainLesson").
#include <memory>

#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"
#include "lessons/platform/ui/lesson_creation_views.h"

namespace Tests::Lessons {

using PlainLobbyBase = Dedoreruz::States::LessonLobbyGameStateOf<Dedoreruz::UI::LessonCreationViewInformer,
                                                                 Dedoreruz::LessonSettings,
                                                                 Dedoreruz::Lessons::LessonDescriptor>;

class PlainLessonLobby final : public PlainLobbyBase {
  SYSTEM_CLASS(PlainLessonLobby, "Tests.Lessons.PlainLessonLobby", PlainLobbyBase)

 public:
  bool CanStartGame() override { return true; }
  void OnStateBeginTeacher() override;
  void OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) override;
  void OnPlayerReady(const Net::PlayerPtr& player, bool isReady) override;
};

class PlainLesson final : public Dedoreruz::Lessons::LessonOf<Dedoreruz::LessonSettings> {
  SYSTEM_CLASS(PlainLesson, "Tests.Lessons.PlainLesson", Dedoreruz::Lessons::LessonOf<Dedoreruz::LessonSettings>)

 public:
  std::shared_ptr<Dedoreruz::States::ILessonGameState> CreateLessonGameState() override;
  std::shared_ptr<Dedoreruz::States::ILobbyGameState> CreateLessonLobbyGameState() override;
  void OnPlayerLeft(const Net::PlayerPtr& player) override;
  // Counts MasterStart calls (first start and restarts).
  int masterStarts = 0;
  void MasterStart() override;
};

// The lesson platform's types, then the plain kind's.
void RegisterPlainLessonTypes();

}  // namespace Tests::Lessons
