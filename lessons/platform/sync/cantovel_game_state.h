#pragma once
// What a lesson kind's online state offers the activity state synchroniser:
// the device's role and the synchroniser of the running lesson. The same
// state is a lesson state (ILessonGameState), whose lesson object carries
// the activities' pipes.
#include "platform/engine/scene/object.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Classroom {
class OnlineSynchronizer;
}

namespace Dedoreruz::States {

class IsCantovelGameState {
  SYSTEM_INTERFACE(IsCantovelGameState, "Dedoreruz.States.IsCantovelGameState")

 public:
  virtual ~IsCantovelGameState() = default;
  // This device is the room's master client (the teacher's).
  virtual bool IsMaster() const = 0;
  // This device plays: it writes the frames, every other device watches.
  virtual bool IsPlayer() const = 0;
  // The lesson's synchroniser once it exists on this device.
  virtual Eng::Handle<Classroom::OnlineSynchronizer> Synchronizer() const = 0;
  virtual void SetSynchronizer(Eng::Handle<Classroom::OnlineSynchronizer> value) = 0;
};

}  // namespace Dedoreruz::States
