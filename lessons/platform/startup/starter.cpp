/*
 * Runs the start-up steps in a fixed order: log and effects container first, then the two
 * singletons, and the environment configuration last, so its Start runs once the sound player and
 * network service have been ensured.
 */
#include "lessons/platform/startup/starter.h"

#include "engine/effects/visual_effect.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "platform/runtime/exceptions.h"
#include "ui/debug/screen_logger.h"

namespace Dedoreruz {

void Starter::OnAwake() {
  if (auto logger = Quarn::Engine::ScreenLogger::Instance()) logger->ShowLog = false;
  Quarn::Engine::Effects::VisualEffect::CreateContainerForEffects();
  StartGame();
}

void Starter::StartGame() {
  Quarn::Sound::SoundPlayer::EnsureInstance(_soundPlayer);
  Network::NetworkService::EnsureInstance(networkService);
  // A missing asset throws here with the singletons already ensured and Start not yet called.
  if (!DedoreruzConfig::Instance()) throw System::NullReferenceException("No DedoreruzConfig asset.");
  auto* config = DedoreruzConfig::SpecificConfig();
  if (!config) throw System::NullReferenceException("The main configuration names no environment configuration.");
  config->Start();
}

namespace detail {

void RegisterStarterTypes(System::ModuleBuilder& module) { module.Types<Starter>(); }

}  // namespace detail

}  // namespace Dedoreruz
