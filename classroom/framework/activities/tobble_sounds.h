/*
 * Holds the handles of the mascot's sounds as one data asset, with a single sound for each of
 * three reactions and a list for interactions. Describe ties each member to a registered field
 * name, and the read-only accessors hand the handles out by reference.
 */
#pragma once
// The mascot's sounds, played by the activity base outside the voice queue.
#include <vector>

#include "engine/sound/sound.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

class TobbleSounds final : public Eng::DataAsset {
  SYSTEM_CLASS(TobbleSounds, "Halcyra.App.Classroom.Activities.TobbleSounds", Eng::DataAsset)

 public:
  // Each name must stay paired with its member: there are no setters here, so these registrations
  // are the way in for the values.
  static void Describe(auto& t) {
    t.Field("_happySound", &TobbleSounds::_happySound)
        .Field("_sadSound", &TobbleSounds::_sadSound)
        .Field("_wrongSound", &TobbleSounds::_wrongSound)
        .Field("_interactionSounds", &TobbleSounds::_interactionSounds);
  }

  const Eng::Handle<Quarn::Sound::Sound>& HappySound() const { return _happySound; }
  const Eng::Handle<Quarn::Sound::Sound>& SadSound() const { return _sadSound; }
  const Eng::Handle<Quarn::Sound::Sound>& WrongSound() const { return _wrongSound; }
  const std::vector<Eng::Handle<Quarn::Sound::Sound>>& InteractionSounds() const {
    return _interactionSounds;
  }

 private:
  Eng::Handle<Quarn::Sound::Sound> _happySound;
  Eng::Handle<Quarn::Sound::Sound> _sadSound;
  Eng::Handle<Quarn::Sound::Sound> _wrongSound;
  std::vector<Eng::Handle<Quarn::Sound::Sound>> _interactionSounds;
};

}  // namespace Halcyra::App::Classroom::Activities
