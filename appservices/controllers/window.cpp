/*
 * Starts a window's sound through the sound player, whose header is included only here.
 */
#include "appservices/controllers/window.h"

#include "engine/sound/sound_player.h"

namespace Halcyra::Gamelib::Informers {

void PlayWindowSound(Quarn::Sound::Sound* sound) {
  Quarn::Sound::SoundUtil::PlayInstance(sound, std::nullopt, 0.0f, std::nullopt, 1.0f);
}

}  // namespace Halcyra::Gamelib::Informers
