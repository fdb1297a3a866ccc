#pragma once
// The board game's settings record and its content records.
//
//   DuzuvezezBoardLessonSettings (23)  the lesson settings' CreationSettings
//                                      and ActivityData (references), then
//                                      IsTeacherHaveHero, UseSpecialBlocks,
//                                      DraggableHero (bools), HeroActorIds
//                                      (int32 count, -1 for none; int32
//                                      each), Heroes (count, -1 for none; a
//                                      string each)
//   HeroDescriptor                     one hero: its template and pictures;
//                                      the asset's name is the hero's name
//   HeroDescriptorCollector            every hero, in the lobby's order
//                                      (the lesson descriptor's asset "Heroes")
//   LetterImagesSettings               a letter and its pictures (each
//                                      picture's name is the word it shows)
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/serialization/wire_fields.h"
#include "engine/assets/data_assets.h"
#include "lessons/platform/records/lesson_records.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz {

class DuzuvezezBoardLessonSettings final : public LessonSettings {
  SYSTEM_CLASS(DuzuvezezBoardLessonSettings, "Dedoreruz.DuzuvezezBoardLessonSettings", LessonSettings)

 public:
  // The teacher plays with a hero of their own.
  bool IsTeacherHaveHero = false;
  // Math boards get special tiles.
  bool UseSpecialBlocks = false;
  // Heroes are moved by dragging instead of walking by themselves.
  bool DraggableHero = false;
  // The actor numbers of the players who play, in the lobby view's hero order.
  std::optional<std::vector<std::int32_t>> HeroActorIds = std::vector<std::int32_t>{};
  // The hero of each of those players, same order.
  std::optional<std::vector<std::optional<std::string>>> Heroes = std::vector<std::optional<std::string>>{};

  QUARN_WIRE_TYPE_ID(23)
  QUARN_WIRE_DESCRIBED(DuzuvezezBoardLessonSettings)
  static void Describe(auto& t) {
    t.Field("IsTeacherHaveHero", &DuzuvezezBoardLessonSettings::IsTeacherHaveHero)
        .Field("UseSpecialBlocks", &DuzuvezezBoardLessonSettings::UseSpecialBlocks)
        .Field("DraggableHero", &DuzuvezezBoardLessonSettings::DraggableHero)
        .Field("HeroActorIds", &DuzuvezezBoardLessonSettings::HeroActorIds)
        .Field("Heroes", &DuzuvezezBoardLessonSettings::Heroes);
  }
};

}  // namespace Dedoreruz

namespace Dedoreruz::Lessons::WanderingBoard {

class HeroDescriptor final : public Eng::DataAsset {
  SYSTEM_CLASS(HeroDescriptor, "Dedoreruz.Lessons.WanderingBoard.HeroDescriptor", Eng::DataAsset)

 public:
  // The template of the hero's scene object.
  Eng::Handle<Eng::SceneObject> Prefab;
  // On the dice task view.
  Eng::Handle<Eng::Sprite> InGameIcon;
  // In the lobby.
  Eng::Handle<Eng::Sprite> SelectionScreenIcon;
  // On the victory view.
  Eng::Handle<Eng::Sprite> VictoryScreenIcon;

  static void Describe(auto& t) {
    t.Field("Prefab", &HeroDescriptor::Prefab)
        .Field("InGameIcon", &HeroDescriptor::InGameIcon)
        .Field("SelectionScreenIcon", &HeroDescriptor::SelectionScreenIcon)
        .Field("VictoryScreenIcon", &HeroDescriptor::VictoryScreenIcon);
  }
};

class HeroDescriptorCollector final : public Quarn::Engine::AssetsFolderCollector<HeroDescriptor> {
  SYSTEM_CLASS(HeroDescriptorCollector, "Dedoreruz.Lessons.WanderingBoard.HeroDescriptorCollector",
               Quarn::Engine::DataAssetLocationAware)

 public:
  static void Describe(auto& t) {
    using C = HeroDescriptorCollector;
    using B = Quarn::Engine::AssetsFolderCollector<HeroDescriptor>;
    t.Field("_subFolder", static_cast<std::string C::*>(&B::_subFolder))
        .Field("_searchOption", static_cast<Quarn::Engine::SearchOption C::*>(&B::_searchOption))
        .Field("_assets", static_cast<std::vector<Eng::Handle<Eng::Object>> C::*>(&B::_assets));
  }
};

struct LetterImagesSettings {
  SYSTEM_STRUCT(LetterImagesSettings, "Dedoreruz.Lessons.WanderingBoard.LetterImagesSettings")

 public:
  // The letter, matched ignoring case.
  std::string Letter;
  // Its pictures; each picture's asset name is the word it shows.
  std::vector<Eng::Handle<Eng::Sprite>> Images;

  static void Describe(auto& t) {
    t.Field("Letter", &LetterImagesSettings::Letter).Field("Images", &LetterImagesSettings::Images);
  }
};

}  // namespace Dedoreruz::Lessons::WanderingBoard
