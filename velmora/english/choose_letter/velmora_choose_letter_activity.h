#pragma once
// The choose-letter activity's description and the components of its
// object template.
//
// An object waits above a drop zone and letter tiles stand on pedestals; the
// child brings the letter the object's word begins with (Target) onto the
// zone, by dragging it there or by tapping it. A wrong letter lands on the
// zone, falls away, the object shakes and a mistake is counted; the right
// one makes the pedestals vanish, the object plays its animation, the final
// phrases are spoken and the activity completes FinishDelay seconds later.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/activities/velmora_heroes.h"
#include "velmora/core/descriptions/velmora_descriptions.h"
#include "velmora/english/draggable_letter/velmora_draggable_letter_controller.h"

namespace Halcyra::Velmora::English::Activities::ChooseLetter {

class VelmoraChooseLetterActivity : public VelmoraActivityDescription {
  SYSTEM_CLASS(VelmoraChooseLetterActivity,
               "Halcyra.Velmora.English.Activities.ChooseLetter.VelmoraChooseLetterActivity",
               VelmoraActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraChooseLetterActivity;
    t.Field("FinalConversation", &C::FinalConversation)
        .Field("FinishDelay", &C::FinishDelay)
        .Field("EnvironmentPrefab", &C::EnvironmentPrefab)
        .Field("ObjectPrefab", &C::ObjectPrefab)
        .Field("Target", &C::Target)
        .Field("LettersSet", &C::LettersSet);
  }

 public:
  // Spoken when the right letter is placed.
  std::vector<AudioClipReferencePtr> FinalConversation;
  // Seconds from the right letter to the completion.
  float FinishDelay = 8.0f;
  // The scene around the activity; its heroes take part.
  SceneObjectReferencePtr EnvironmentPrefab = std::make_shared<SceneObjectReference>();
  // The object template.
  SceneObjectReferencePtr ObjectPrefab = std::make_shared<SceneObjectReference>();
  // The right letter (one character).
  std::string Target;
  // The letters offered besides the target: every character other than
  // Target is a candidate, repeats included.
  std::string LettersSet;

  // One scene object per template, keyed by the file name of its path
  // without extension: the environment, then the object template.
  CatalogAssets GetCatalogAssets() const override;
};

class VelmoraChooseLetterCommonHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraChooseLetterCommonHierarchy,
               "Halcyra.Velmora.English.Activities.ChooseLetter.VelmoraChooseLetterCommonHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraChooseLetterCommonHierarchy;
    t.Field("TutorialHand", &C::TutorialHand)
        .Field("Zone", &C::Zone)
        .Field("Fx", &C::Fx)
        .Field("Letters", &C::Letters)
        .Field("AudioSource", &C::AudioSource)
        .Field("TakeLetterClip", &C::TakeLetterClip)
        .Field("PutCorrectLetterClip", &C::PutCorrectLetterClip)
        .Field("PutWrongLetterClip", &C::PutWrongLetterClip)
        .Field("PedestalDisappearanceClip", &C::PedestalDisappearanceClip);
  }

 public:
  // The hint's hand template.
  Eng::Handle<Eng::SceneObject> TutorialHand;
  // The drop zone; its transform's position is where a tile lands.
  Eng::Handle<Eng::Collider2D> Zone;
  // Played on success.
  Eng::Handle<Eng::ParticleSystem> Fx;
  // The letter places (pedestals): one tile each.
  std::vector<Eng::Handle<DraggableLetter::VelmoraDraggableLetterHierarchy>> Letters;
  // One-shot sounds.
  Eng::Handle<Eng::AudioSource> AudioSource;
  Eng::Handle<Eng::AudioClip> TakeLetterClip;
  Eng::Handle<Eng::AudioClip> PutCorrectLetterClip;
  Eng::Handle<Eng::AudioClip> PutWrongLetterClip;
  Eng::Handle<Eng::AudioClip> PedestalDisappearanceClip;
};

class VelmoraChooseLetterHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraChooseLetterHierarchy,
               "Halcyra.Velmora.English.Activities.ChooseLetter.VelmoraChooseLetterHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraChooseLetterHierarchy;
    t.Field("ObjectAnimator", &C::ObjectAnimator)
        .Field("SpeakerButtonHierarchy", &C::SpeakerButtonHierarchy)
        .Field("CommonHierarchy", &C::CommonHierarchy);
  }

 public:
  // The object: trigger "Action" on success; its transform shakes on a
  // wrong letter.
  Eng::Handle<Eng::Animator> ObjectAnimator;
  // The object's speaker button (its clip says the word).
  Eng::Handle<Halcyra::Velmora::SpeakerButtonHierarchy> SpeakerButtonHierarchy;
  Eng::Handle<VelmoraChooseLetterCommonHierarchy> CommonHierarchy;
};

// The folder's classes (and the tile's), in the registry.
void RegisterChooseLetterTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::English::Activities::ChooseLetter
