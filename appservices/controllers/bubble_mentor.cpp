/*
 * Plays a mentor's speech and keeps its show phase in step with the sound and the animations. Both
 * PlayMentorSpeech overloads store the playback and share PlayMentorInternal, which starts the
 * speech and subscribes to the end of its task. Listeners of the show and hide events are expected
 * to hand their tween to SetTween, whose completion settles the phase.
 */
#include "appservices/controllers/bubble_mentor.h"

#include <memory>

#include "engine/sound/sound_player.h"

namespace Halcyra::Gamelib::UI {

using Quarn::Sound::SoundUtil;

void BubbleMentorController::PlayMentorSpeech(Quarn::Sound::Sound* sound, std::function<void()> onEnd) {
  _mentorInfo = SoundUtil::PlayInstance(sound, std::nullopt, 0.0f, std::nullopt, 1.0f);
  PlayMentorInternal(std::move(onEnd));
}

void BubbleMentorController::PlayMentorSpeech(Eng::AudioClip* sound, std::function<void()> onEnd) {
  _mentorInfo = SoundUtil::PlayInstance(sound, std::nullopt, std::nullopt, false, std::nullopt);
  PlayMentorInternal(std::move(onEnd));
}

void BubbleMentorController::PlayMentorInternal(std::function<void()> onEnd) {
  // Must be tested before StartSpeech, which moves Hidden to Showing; afterwards the show sound
  // would never play.
  if (_mentorShowState == Quarn::ShowState::Hidden && _mentorShowSound)
    SoundUtil::PlayInstance(_mentorShowSound.Get(), std::nullopt, std::nullopt, false, std::nullopt);
  StartSpeech();
  if (!_mentorInfo.IsPlaying()) return;
  const auto& task = _mentorInfo.Task();
  if (!task) return;
  // One end per speech: the pooled task may carry other sounds later.
  auto subscription = std::make_shared<System::SubscriptionPtr>();
  // The task can outlive the mentor, so the callback holds a handle. If the mentor is gone
  // EndSpeech is skipped, but onEnd still runs.
  Eng::Handle<BubbleMentorController> self(this);
  *subscription = task->End().Subscribe(
      [self, subscription, onEnd = std::move(onEnd)](Vimo::ITask&, const Vimo::TaskContext&, bool) {
        if (auto held = *subscription) held->Dispose();
        if (BubbleMentorController* mentor = self.Get()) mentor->EndSpeech();
        if (onEnd) onEnd();
      });
}

void BubbleMentorController::StartSpeech() {
  _onStartSpeech.Invoke();
  if (_mentorShowState == Quarn::ShowState::Hidden || _mentorShowState == Quarn::ShowState::Hiding) {
    // Set before the event is raised, so a listener that calls SetTween at once finds Showing and
    // its tween leads to Showed.
    _mentorShowState = Quarn::ShowState::Showing;
    _onShow.Invoke();
  }
}

void BubbleMentorController::EndSpeech() {
  _onEndSpeech.Invoke();
  if (_autoHide && (_mentorShowState == Quarn::ShowState::Showing || _mentorShowState == Quarn::ShowState::Showed)) {
    _mentorShowState = Quarn::ShowState::Hiding;
    _onHide.Invoke();
  }
}

void BubbleMentorController::SetTween(Tweening::TweenPtr tween) {
  // Without the kill, an old hide tween could complete during a new Showing phase and set Hidden.
  if (_mentorTween) _mentorTween->Kill(false);
  _mentorTween = std::move(tween);
  if (!_mentorTween) return;
  Eng::Handle<BubbleMentorController> self(this);
  if (_mentorShowState == Quarn::ShowState::Showing || _mentorShowState == Quarn::ShowState::Hiding) {
    // The target is fixed when the tween arrives, so the phase has to be set before SetTween is
    // called.
    const Quarn::ShowState next = _mentorShowState == Quarn::ShowState::Showing ? Quarn::ShowState::Showed : Quarn::ShowState::Hidden;
    _mentorTween->OnComplete([self, next] {
      if (BubbleMentorController* mentor = self.Get()) {
        mentor->_mentorTween = nullptr;
        mentor->_mentorShowState = next;
      }
    });
  }
}

// Stopping cancels the task, so EndSpeech and onEnd still follow through the subscription.
void BubbleMentorController::Clear() { _mentorInfo.Stop(0.0f); }

}  // namespace Halcyra::Gamelib::UI
