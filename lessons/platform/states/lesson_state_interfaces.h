#pragma once
// The interfaces of the lesson's states: what lesson states and lobby
// states share (the lesson information, the descriptor, and how they are
// given the records), the lesson state's own (role, the networked lesson
// object, the lobby's restart, the object pool), and the lobby's start
// event.
//
// Lesson state classes that a pupil's device may create from the state
// type named in a room's lesson information carry LessonStateKindAttribute
// in their description; nothing else is ever made from that text.
#include <memory>
#include <string>

#include "lessons/platform/records/lesson_records.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Lessons {
class Lesson;
class LessonDescriptor;
}  // namespace Dedoreruz::Lessons

namespace Dedoreruz::States {

using LessonInfoPtr = std::shared_ptr<::Dedoreruz::LessonInfo>;
using LessonDataPtr = std::shared_ptr<::Dedoreruz::LessonData>;
using CreationSettingsPtr = std::shared_ptr<::Dedoreruz::LessonCreationSettings>;

class ILessonOrLobbyGameState {
  SYSTEM_INTERFACE(ILessonOrLobbyGameState, "Dedoreruz.States.ILessonOrLobbyGameState")

 public:
  virtual ~ILessonOrLobbyGameState() = default;
  virtual LessonInfoPtr LessonInfo() const = 0;
  // The lesson kind's descriptor; none when it is not known (yet).
  virtual Eng::Handle<Lessons::LessonDescriptor> Descriptor() const = 0;
  virtual void SetLessonInfo(LessonInfoPtr info) = 0;
  virtual void SetCreationSettingsAndLessonData(CreationSettingsPtr creationSettings,
                                                LessonDataPtr lessonData) = 0;
};

class ILessonGameState : public virtual ILessonOrLobbyGameState {
  SYSTEM_INTERFACE(ILessonGameState, "Dedoreruz.States.ILessonGameState", ILessonOrLobbyGameState)

 public:
  virtual bool IsTeacher() const = 0;
  virtual void SetIsTeacher(bool value) = 0;
  // The networked lesson object once it exists on this device.
  virtual Eng::Handle<Lessons::Lesson> Lesson() const = 0;
  virtual void OnLessonCreated(Lessons::Lesson& lesson) = 0;
  virtual void ReceiveStartLobbyState() = 0;
  virtual void CreatePrefabPool() = 0;
};

class ILobbyGameState {
  SYSTEM_INTERFACE(ILobbyGameState, "Dedoreruz.States.ILobbyGameState")

 public:
  using StartGameEvent = System::Event<const LessonInfoPtr&>;
  virtual ~ILobbyGameState() = default;
  // Raised when the teacher's start packet arrives.
  virtual StartGameEvent& StartGameReceived() = 0;
};

// Marks a lesson state class that a pupil's device may create from its
// full name (the "StateType" of a room's lesson data).
class LessonStateKindAttribute final : public System::Attribute {};

namespace LessonStateKinds {
// A new lesson state of the class whose registered full name is
// stateType, when that class carries LessonStateKindAttribute; none for any
// other text.
std::shared_ptr<ILessonGameState> Create(const std::string& stateType);
}  // namespace LessonStateKinds

}  // namespace Dedoreruz::States
