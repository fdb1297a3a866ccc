#pragma once
// The bubble mentor: a speaking character. A speech plays a sound, raises
// the start and end events around it and moves the mentor through its show
// phases: Hidden -> Showing (a speech starts) -> Showed (the show tween
// completes) -> Hiding (the speech ends, with auto-hide) -> Hidden (the hide
// tween completes); a speech starting while Hiding goes back to Showing.
// The template wires the events to the animations, which hand their tween
// back through SetTween.
#include <functional>

#include "appservices/controllers/show_state.h"
#include "engine/sound/sound.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Halcyra::Gamelib::UI {

class BubbleMentorController : public Eng::Behaviour {
  SYSTEM_CLASS(BubbleMentorController, "Halcyra.Gamelib.UI.BubbleMentorController", Eng::Behaviour)

 public:
  // Plays the sound once (default position, from the start, volume 1), keeps
  // its playback, then the speech steps: the show sound when Hidden,
  // StartSpeech, and, when something plays, EndSpeech and onEnd at the end of
  // its task (finished or cancelled). Nothing that plays: no EndSpeech, no
  // onEnd.
  void PlayMentorSpeech(Quarn::Sound::Sound* sound, std::function<void()> onEnd = nullptr);
  void PlayMentorSpeech(Eng::AudioClip* sound, std::function<void()> onEnd = nullptr);

  // Raises the start event; from Hidden or Hiding goes to Showing (raising
  // the show event).
  void StartSpeech();
  // Raises the end event; with auto-hide, from Showing or Showed goes to
  // Hiding (raising the hide event).
  void EndSpeech();
  // Takes the show or hide tween: the previous one is killed without
  // completing; while Showing its completion sets Showed, while Hiding
  // Hidden; in the other phases nothing is attached.
  void SetTween(Tweening::TweenPtr tween);
  void SetShowStateForce(Quarn::ShowState state) { _mentorShowState = state; }
  // Stops the current speech at once.
  void Clear();
  bool IsPlayingMentorSpeech() const { return _mentorInfo.IsPlaying(); }

  Eng::Handle<Eng::Animator> Animator() const { return _animator; }
  const Quarn::Sound::AudioInfo& MentorInfo() const { return _mentorInfo; }
  Quarn::ShowState ShowState() const { return _mentorShowState; }

  // Events wired in the template.
  Eng::EngineEvent<>& OnShow() { return _onShow; }
  Eng::EngineEvent<>& OnStartSpeech() { return _onStartSpeech; }
  Eng::EngineEvent<>& OnEndSpeech() { return _onEndSpeech; }
  Eng::EngineEvent<>& OnHide() { return _onHide; }

  static void Describe(auto& t) {
    using C = BubbleMentorController;
    t.Field("_animator", &C::_animator)
        .Field("_mentorShowSound", &C::_mentorShowSound)
        .Field("_autoHide", &C::_autoHide)
        .Field("_mentorShowState", &C::_mentorShowState);
  }

 private:
  void PlayMentorInternal(std::function<void()> onEnd);

  Eng::Handle<Eng::Animator> _animator;
  Eng::Handle<Eng::AudioClip> _mentorShowSound;
  Eng::EngineEvent<> _onShow;
  Eng::EngineEvent<> _onStartSpeech;
  Eng::EngineEvent<> _onEndSpeech;
  Eng::EngineEvent<> _onHide;
  bool _autoHide = false;
  Quarn::ShowState _mentorShowState = Quarn::ShowState::Hidden;
  Quarn::Sound::AudioInfo _mentorInfo;
  Tweening::TweenPtr _mentorTween;
};

}  // namespace Halcyra::Gamelib::UI
