#pragma once
// The start-up component of the first scene. When it is created (as the one
// instance of its singleton) it hides the on-screen log, makes the shared
// container of visual effects and starts the game: the sound player and the
// network service singletons are made sure of, each from its template, and
// the environment configuration's start-up sequence runs.
#include "engine/component_singleton.h"
#include "engine/sound/sound_player.h"
#include "lessons/platform/network/network_service.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz {

class Starter : public Quarn::ComponentSingleton<Starter> {
  SYSTEM_CLASS(Starter, "Dedoreruz.Starter", Eng::Behaviour)

 public:
  // The sound player and network service singletons from their templates
  // (an existing instance stays; else one found in the scene; else a clone),
  // then DedoreruzConfig's environment configuration starts.
  void StartGame();

  static void Describe(auto& t) {
    t.Field("_soundPlayer", &Starter::_soundPlayer).Field("networkService", &Starter::networkService);
  }

 protected:
  void OnAwake() override;

 private:
  Eng::Handle<Quarn::Sound::SoundPlayer> _soundPlayer;
  Eng::Handle<Network::NetworkService> networkService;
};

namespace detail {
void RegisterStarterTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz
