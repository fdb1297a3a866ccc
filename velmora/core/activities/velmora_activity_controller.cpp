/*
 * Carries the shared behaviour of activity controllers and states. A state instantiates the
 * environment and collects its heroes; the controller is then initialised with the level context
 * and that state as its heroes controller, and plays sounds and animations through them. Mistakes
 * accumulate in the controller and decide the result sent when the pass button or the activity
 * itself completes it. Playbacks and subscriptions are registered as disposables, so they end with
 * their owner.
 */
#include "velmora/core/activities/velmora_activity_controller.h"

#include "core/log_util.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Velmora {

void DraggableControllerEvents::IgnoreUnraisedReplay(const char* item, const char* message) {
  // One flag serves all the item's events, so after the first warning a replay with a different
  // message stays silent too.
  if (_unraisedReplayLogged) return;
  _unraisedReplayLogged = true;
  Quarn::LogUtil::LogWarning(std::string("[") + item + "] " + message + " The replay is ignored.");
}

void VelmoraActivityControllerBase::InitBase(ActivityHandle description, LevelVelmoraStateContext* levelContext,
                                             IHeroesController* heroes) {
  _description = std::move(description);
  _levelContext = levelContext;
  auto signals = _levelContext->Signals();
  auto subscription = signals->PassButtonClicked.Subscribe([this] { HandlePassButtonClicked(); });
  // The handler captures this, so the subscription must not outlive the controller.
  AddDisposable([subscription] { subscription->Dispose(); });
  _heroes = heroes;
  // Comes last because the kind's own code may already use the context, the description and the
  // heroes.
  OnInit();
}

VelmoraActivityControllerBase::PlaybackPtr VelmoraActivityControllerBase::PlayIntroConversation() {
  auto playback = ConversationPlayer()->Play(_description->IntroConversation);
  if (playback) AddDisposable(playback);
  return playback;
}

std::optional<std::string> VelmoraActivityControllerBase::PlayRandomPhrase(
    const std::vector<AudioClipReferencePtr>& phrases) {
  if (phrases.empty()) return std::nullopt;
  // The upper bound is exclusive: three phrases give an index from 0 to 2. The draw is made even
  // if the chosen clip is missing, which keeps the shared generator in step across devices.
  const auto& phrase =
      phrases[static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(phrases.size())))];
  if (auto playback = ConversationPlayer()->Play(phrase)) AddDisposable(playback);
  return phrase ? phrase->Name() : std::string();
}

VelmoraActivityControllerBase::PlaybackPtr VelmoraActivityControllerBase::PlayNumberConversation(int number) {
  const auto& numbers = VelmoraDescription()->Common->Numbers;
  // Checked while still signed, because -1 cast to an unsigned index would become a huge number.
  if (number < 0 || number >= static_cast<int>(numbers.size()))
    throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
  auto playback = ConversationPlayer()->Play(numbers[static_cast<std::size_t>(number)]);
  if (playback) AddDisposable(playback);
  return playback;
}

void VelmoraActivityControllerBase::PlayHeroesAnimation(bool rightAnswer) {
  if (rightAnswer) {
    const auto& variants = VelmoraHeroController::RightAnswerVariants();
    const int index = Eng::Random::Range(0, static_cast<std::int32_t>(variants.size()));
    PlayHeroesAnimation(variants[static_cast<std::size_t>(index)]);
  } else {
    PlayHeroesAnimation(std::string(VelmoraHeroController::WrongAnswer1));
  }
}

void VelmoraActivityControllerBase::PlayHeroesAnimation(const std::string& name) {
  if (_heroes) _heroes->PlayHeroesAnimation(name);
}

void VelmoraActivityControllerBase::InvokeReadyToComplete() { _levelContext->Signals()->InvokeActivityReadyToComplete(); }

void VelmoraActivityControllerBase::InvokeCompleted() {
  auto result = std::make_shared<VelmoraActivityCompleteResult>();
  // With MaxMistakes at 3, three mistakes still succeed and a fourth fails.
  result->Successful = _description->MaxMistakes >= _mistakes;
  result->Mistakes = _mistakes;
  VelmoraContext()->Signals()->SendActivityCompleted(_levelContext->SectionDescription(),
                                                     _levelContext->LevelDescription(), _description, result);
}

Dedoreruz::Classroom::StateDigest VelmoraActivityControllerBase::Digest() const {
  Dedoreruz::Classroom::StateDigest digest;
  digest.Add("mistakes", static_cast<std::int32_t>(_mistakes));
  AddStateDigest(digest);
  return digest;
}

void VelmoraActivityStateCommon::PlayHeroesAnimation(const std::string& name) {
  for (const auto& hero : _heroes)
    if (hero) hero->PlayAnimation(name);
}

void VelmoraActivityStateCommon::AddHeroes(const std::vector<Eng::Handle<VelmoraHeroHierarchy>>& heroes) {
  for (const auto& hierarchy : heroes) _heroes.push_back(std::make_shared<VelmoraHeroController>(hierarchy));
}

void VelmoraActivityStateCommon::AddHeroes(std::shared_ptr<VelmoraHeroController> hero) {
  _heroes.push_back(std::move(hero));
}

Eng::Handle<Eng::SceneObject> VelmoraActivityStateCommon::InstantiateEnvironment(
    const Eng::Handle<Eng::SceneObject>& environmentTemplate) {
  if (!environmentTemplate) throw System::NullReferenceException("The activity's environment template is missing.");
  auto environment = Eng::Instantiate(*environmentTemplate);
  AddDisposable(environment);
  AddHeroes(environment->GetComponentsInChildren<VelmoraHeroHierarchy>(true));
  return environment;
}

}  // namespace Halcyra::Velmora
