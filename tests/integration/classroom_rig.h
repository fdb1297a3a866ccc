#pragma once
// Devices running the whole lesson application from its content pack
// (content/Dedoreruz) with the online lessons installed, on one of two room
// transports: the in-process relay (a fixed global frame) or a loopback
// relay server in this process (each device steps its own frames against a
// real socket). The classroom scenarios run on either with the same steps
// and assertions.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/games/demo/partner_child.h"
#include "lessons/games/demo/scripted_child.h"
#include "lessons/platform/ui/views.h"
#include "platform/engine/device/device.h"
#include "platform/room/room_client.h"

namespace Tests::Classroom {

using ::Lessons::Games::Demo::CatalogueChoice;

class ClassroomRig {
 public:
  virtual ~ClassroomRig();

  // A new device started with the launch address (its first frame stepped);
  // its index.
  std::size_t Start(const std::string& name, const std::string& address);
  virtual Eng::Device& Device(std::size_t index) = 0;
  Net::RoomClient& Client(std::size_t index) { return Net::RoomClient::Of(Device(index)); }
  virtual std::size_t Count() const = 0;

  // A scripted child on the device (it plays whenever its device does).
  void GiveChild(std::size_t index, ::Lessons::Games::Demo::ScriptedChild::Decision decide);
  ::Lessons::Games::Demo::ScriptedChild* Child(std::size_t index);
  // A scripted child for partner lessons on the device (it plays whenever
  // its device plays, and on every device a kind that is not mirrored).
  void GivePartnerChild(std::size_t index, ::Lessons::Games::Demo::PartnerChild::Decision decide);
  ::Lessons::Games::Demo::PartnerChild* PartnerChild(std::size_t index);
  // Runs after each frame of the device (with the device current), after
  // its child's step: the scripted players of the other lesson kinds.
  void EachFrame(std::size_t index, std::function<void()> step);
  // Takes the device off the room service at once: in process the relay
  // drops it (the device sees a timeout); over loopback its socket closes
  // (the relay sees it leave, the device is not told).
  virtual void Disconnect(std::size_t index) = 0;
  // The room service goes away: every connection is closed "RelayClosed"
  // and none can be made until it is back. Over loopback the server stops
  // (and comes back as a new server, with no rooms, on the same port); in
  // process the relay closes every connection and refuses new ones, and it
  // is back once its rooms have expired.
  virtual void StopServer() = 0;
  virtual void StartServer() = 0;

  // One global frame: every device whose turn it is steps one frame (and the
  // relay runs), then every child's step.
  void Step();
  // The device steps only every n-th global frame from now on (1: every
  // frame), so its frames run behind the others'.
  void SetStride(std::size_t index, int everyNthFrame);
  // A device behind the others from now on (lesson_demo_run.h): what the
  // room sends it arrives in bursts, and its frames stop for seeded spans
  // while the room keeps delivering. Bursts in process only.
  void SetBehind(const ::Lessons::Games::Demo::DeviceBehind& behind);
  // Steps until the predicate holds (false after maxFrames).
  bool RunUntil(const std::function<bool()>& predicate, int maxFrames = 3000);
  void StepFrames(int frames);

  // ---- the classroom lesson's moves, through the application's own views
  // (each false, or empty, when the device did not get there in time).
  // The teacher's device in lesson selection, then in the lobby of the
  // choice (the catalogue's first classroom choice when none is given) with
  // its pupil slot; the lesson link.
  std::string TeacherCreatesTheLesson(std::size_t teacher, const std::optional<CatalogueChoice>& choice = {});
  // The device is in a classroom lobby whose ready button it may press.
  bool PupilInTheLobby(std::size_t pupil);
  // The teacher's slot shows a pupil (selected).
  bool TeacherSeesThePupil(std::size_t teacher);
  // The pupil presses ready, the teacher's start is allowed and pressed.
  bool PupilReadyAndTeacherStarts(std::size_t pupil, std::size_t teacher);
  // Every device given shows an activity and its level screen waits for an
  // answer; every device shows the victory view.
  bool AllWaitForAnswer(const std::vector<std::size_t>& devices);
  bool AllShowVictory(const std::vector<std::size_t>& devices);
  // The task the device shows, in words (the same on every device of a
  // lesson that got the same seed); empty without an activity.
  std::string Task(std::size_t device);
  // The results of the device's level runner so far.
  std::vector<::Dedoreruz::Classroom::ClassroomLevelGameStateBase::ResultType> Results(std::size_t device);
  // The error state's title and message keys (and detail), when it shows one.
  std::optional<std::string> Error(std::size_t device);
  // The error view the device's error state shows, if any; whether the view
  // has its button; its button pressed as its template's button does (false
  // when there is no view to press it on).
  ::Lessons::UI::ErrorViewInformer* ErrorView(std::size_t device);
  bool HasErrorButton(std::size_t device);
  bool PressErrorButton(std::size_t device);
  // The device shows lesson selection.
  bool ShowsLessonSelection(std::size_t device);
  // The device opens the lesson link as a user does (the deep link); one
  // in the lobby first waits for its room list to show the teacher's room
  // (the link is looked up in the list it holds; one in a room leaves it
  // and waits for the next list).
  bool OpensTheLink(std::size_t device, std::size_t teacher, const std::string& link);
  // Every device's error and log, for a failure's message.
  std::string Logs();
  // Runs f with the device current.
  template <class F>
  auto On(std::size_t index, F&& f) {
    Eng::Device::Scope scope(Device(index));
    return f();
  }

 protected:
  virtual Eng::Device& AddDevice(const std::string& name) = 0;
  // One frame of every device for which steps(index) holds.
  virtual void StepDevices(const std::function<bool(std::size_t)>& steps) = 0;
  // Extra frames of latency for what the room sends the device (in process;
  // nothing over loopback).
  virtual void SetExtraLatency(std::size_t, int) {}

 private:
  std::vector<int> _strides;
  std::optional<::Lessons::Games::Demo::BehindSchedule> _behind;
  std::int64_t _globalFrame = 0;
  std::vector<std::unique_ptr<::Lessons::Games::Demo::ScriptedChild>> _children;
  std::vector<std::unique_ptr<::Lessons::Games::Demo::PartnerChild>> _partnerChildren;
  std::vector<std::function<void()>> _eachFrame;
};

std::unique_ptr<ClassroomRig> MakeInProcessRig();
std::unique_ptr<ClassroomRig> MakeLoopbackRig();

// The device's log, one message a line.
std::vector<std::string> LogOf(Eng::Device& device);
bool Logged(Eng::Device& device, const std::string& line);
// Messages of the device's log that start with the prefix.
int CountLogged(Eng::Device& device, const std::string& prefix);

}  // namespace Tests::Classroom
