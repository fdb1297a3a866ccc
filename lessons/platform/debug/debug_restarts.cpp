/*
 * Applies the restart presses to the environment configuration, and does nothing when there is
 * none.
 */
#include "lessons/platform/debug/debug_restarts.h"

#include "appservices/config/config.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"

namespace Dedoreruz::DebugRestarts {

void RestartAsTeacher() {
  if (auto* config = AppContext::SpecificConfig()) config->Start(PlayerType::Teacher);
}

void RestartAsPupilJoiningAnyRoom() {
  auto* config = AppContext::SpecificConfig();
  if (!config) return;
  // Set before Start, so the flag is already in place when the pupil's start runs.
  config->SetJoinAnyRoom(true);
  config->Start(PlayerType::Pupil);
}

bool JoinAnyRestartOffered() {
  auto config = Halcyra::Core::Config::Instance();
  return config && config->EnvConfig() && config->EnableDebugButtons();
}

}  // namespace Dedoreruz::DebugRestarts
