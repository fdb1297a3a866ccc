// Part of the engine integration layer's registration (module
// "Quarn.Engine", engine_integration_types.cpp calls the parts in order).
#include "engine/engine_integration_parts.h"

#include "engine/sound/sound_components.h"
#include "engine/sound/sound_player.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::detail {

void RegisterSoundTypes(System::ModuleBuilder& module) {
  // Sound.
  module.Types<Quarn::Sound::Sound::SoundData, Quarn::Sound::Sound::SoundSetting,
               Quarn::Sound::Sound, Quarn::Sound::AudioClipSound, Quarn::Sound::RandomSound,
               Quarn::Sound::AudioTask, Quarn::Sound::SoundPlayer, Quarn::Sound::SoundCycle,
               Quarn::Sound::SoundPlayBase, Quarn::Sound::OnClickSoundPlay,
               Quarn::Sound::OnPointerDownSoundPlay, Quarn::Sound::OnClickBumpScale,
               Quarn::Sound::PingObject, Quarn::Sound::PingObjectOnEnable,
               ::AudioSpectrumDataAnimatorBooleanSwitcher>();
}

}  // namespace Quarn::Engine::detail
