#pragma once
// The number path: a strip of numbers 1 to N (number i shows i + 1) that
// appears and disappears with a short animation and pings, highlights and
// selects its numbers while the mascot counts along it. Two modes: each
// number shows its states by its children "Selected" and "NotSelected"
// (two-object mode), or by colours: its first label turns white when
// highlighted, its first sprite (a backing plate) white when selected and
// clear otherwise. Every index is a 0-based position on the path.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound/sound.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

class Mathpath : public Eng::Behaviour {
  SYSTEM_CLASS(Mathpath, "Halcyra.App.Classroom.Activities.Mathpath", Eng::Behaviour)

 public:
  static constexpr float kStateTweenDuration = 0.6f;
  static constexpr float kScaleDuration = 0.42f;
  static constexpr float kNumberStep = 0.1f;

  static void Describe(auto& t) {
    t.Field("_numbers", &Mathpath::_numbers)
        .Field("_isTwoObjectNumber", &Mathpath::_isTwoObjectNumber)
        .Field("_showSound", &Mathpath::_showSound)
        .Field("_pingSound", &Mathpath::_pingSound);
  }

  Mathpath() { SetReceivesFrameCalls(false); }

  void Show();
  Eng::Routine ShowRoutine();
  Eng::Routine HideRoutine();
  void Hide() { Owner()->SetActive(false); }
  void Reset();
  void HideAll();
  void Ping(int number);
  void Highlight(int number, bool hideOthers);
  void HighlightOff(int number);
  void HighlightFromStart(int number);
  void Select(int number, bool hideOthers);
  void PingSelectAndHighlight(int number, bool hideOthers);
  void SetNumberText(int number, const std::string& text);
  int NumbersCount() const { return static_cast<int>(_numbers.size()); }

  bool IsHighlighted(int number) const { return _highlighted.at(static_cast<std::size_t>(number)); }
  bool IsSelected(int number) const { return _selected.at(static_cast<std::size_t>(number)); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool Inside(int number) const { return number >= 0 && number < NumbersCount(); }
  Eng::SceneObject* NumberObject(int number) const;
  Eng::SceneObject* ChildNamed(int number, const char* name) const;

  std::vector<Eng::Handle<Eng::SceneObject>> _numbers;
  bool _isTwoObjectNumber = false;
  Eng::Handle<Eng::AudioClip> _showSound;
  Eng::Handle<Eng::AudioClip> _pingSound;

  std::vector<bool> _highlighted;
  std::vector<bool> _selected;
  std::vector<Eng::Color> _originalColors;
  Quarn::Sound::AudioInfo _showSoundInfo;
  Eng::Vector3 _initialScale;
};

}  // namespace Halcyra::App::Classroom::Activities
