/*
 * Implements the base behaviour of component informers by forwarding to the scene object that owns
 * the component. Updated and FixedUpdated subscriptions go to reporters looked up through Owner(),
 * so a subscription and its removal meet at the same event and are matched by key. Showing, hiding
 * and closing act on the whole scene object, not just on this component.
 */
#include "appservices/controllers/component_informer_base.h"

#include "engine/behaviours/small_behaviours.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"

namespace Halcyra::Gamelib::Informers {

namespace Reporters = Halcyra::Lib::ComponentEventReporters;

System::SubscriptionPtr ComponentInformerBase::AddUpdated(std::function<void()> handler,
                                                          System::HandlerKey key) {
  return Reporters::UpdateRepoter::Get(*Owner())->UpdateEvent.Subscribe(std::move(handler), key);
}

void ComponentInformerBase::RemoveUpdated(System::HandlerKey key) {
  Reporters::UpdateRepoter::Get(*Owner())->UpdateEvent.Remove(key);
}

System::SubscriptionPtr ComponentInformerBase::AddFixedUpdated(std::function<void()> handler,
                                                               System::HandlerKey key) {
  return Reporters::FixedUpdateReporter::Get(*Owner())->FixedUpdateEvent.Subscribe(std::move(handler), key);
}

void ComponentInformerBase::RemoveFixedUpdated(System::HandlerKey key) {
  Reporters::FixedUpdateReporter::Get(*Owner())->FixedUpdateEvent.Remove(key);
}

Eng::Handle<Eng::Transform> ComponentInformerBase::Transform() const { return GetTransform(); }

Eng::Handle<Eng::SceneObject> ComponentInformerBase::SceneObject() const {
  return GetSceneObject();
}

void ComponentInformerBase::Show() { Owner()->SetActive(true); }

void ComponentInformerBase::Hide() { Owner()->SetActive(false); }

// OnClose runs first, while the scene object has not yet been hidden by this call, so an override
// can still use it. Hide comes before Destroy because destruction is deferred: without it the
// object would stay visible until the engine removes it.
void ComponentInformerBase::Close() {
  OnClose();
  Hide();
  Eng::Object::Destroy(Owner());
}

void ComponentInformerBase::SpawnChild(const Eng::SceneObject& templateObject) {
  Quarn::Engine::EngineUtil::Clone(templateObject, GetTransform().Get(), false);
}

void ComponentInformerBase::PlaySound(Eng::AudioClip* clip) {
  // Checked before the call because clip->Length() is read while its arguments are built.
  if (!clip) throw System::NullReferenceException();
  Quarn::Sound::SoundPlayer::PlayInstance(clip, GetTransform()->Position(), clip->Length(),
                                          false, std::nullopt, 1.0f);
}

}  // namespace Halcyra::Gamelib::Informers
