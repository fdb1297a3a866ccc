#pragma once
// The error state: it shows the error pop-up while it is current (title and
// message keys, an optional detail text shown unchanged, and a button only
// when the error has an action) and closes it when it ends. Pressing the
// button runs the action; the state itself stays until the action, or any
// other move, schedules the next state.
//
// The errors the application shows, with their keys:
//   check connection      "ZJQ_CheckConnection_Title" / "ZJQ_CheckConnection_Description",
//                         button: the connect command
//   all students left     "ZJQ_TeacherDisconnect_Title" / "ZJQ_AllStudentsLeft",
//                         button: back to lesson selection
//   teacher disconnected  "ZJQ_TeacherDisconnect_Title" / "ZJQ_TeacherDisconnect_Description"
//   room not found        "ZJQ_RoomNotFound_Title" / "ZJQ_RoomNotFound_Description"
//   room closed           "ZJQ_RoomIsClosed_Title" / "ZJQ_RoomRoomIsClosed_Description"
//   room full             "ZJQ_LobbyIsFull_Title" / "ZJQ_LobbyIsFull_Description"
// The button's text key is always "ZJQ_LobbyIsFull_UpdateButton".
#include <functional>
#include <optional>
#include <string>

#include "lessons/platform/app/game_states.h"
#include "platform/engine/scene/object.h"

namespace Lessons::UI {
class ViewInformer;
}

namespace Lessons::States {

class ErrorGameState : public GameStateBase {
  SYSTEM_CLASS(ErrorGameState, "Lessons.States.ErrorGameState", GameStateBase)

 public:
  static constexpr const char* ButtonTextKey = "ZJQ_LobbyIsFull_UpdateButton";

  std::string TitleKey;
  std::string MessageKey;
  std::optional<std::string> MessageInfo;
  // What the button does; none: no button.
  std::function<void()> OnConfirm;

  // The pop-up while the state runs.
  const Eng::Handle<Lessons::UI::ViewInformer>& CurrentView() const { return _currentView; }

  static void Describe(auto& t) {
    t.Field("TitleKey", &ErrorGameState::TitleKey)
        .Field("MessageKey", &ErrorGameState::MessageKey)
        .Field("MessageInfo", &ErrorGameState::MessageInfo);
  }

 protected:
  // The base hook, then the error pop-up.
  void OnBegin() override;
  // The pop-up is closed if it still exists, then the base hook.
  void OnEnded(bool forced) override;

 private:
  Eng::Handle<Lessons::UI::ViewInformer> _currentView;
};

}  // namespace Lessons::States
