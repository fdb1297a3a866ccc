#pragma once
// The asset that describes one lesson kind (classroom lessons, the partner
// course's lessons, the board game, the puzzles lesson): its sorting index,
// whether only debug builds show it, its picture on the selection screen,
// and the catalogue references of what the kind needs while it runs (the
// networked lesson object, the in-lesson view, the teacher's and the pupil's
// lesson creation views, and further assets). The asset's name identifies
// the kind: lesson data carry it, and catalogue rows are matched against it.
//
// LessonAssetCollector is the folder collector of every lesson descriptor,
// loaded from the asset catalogue under "LessonsAssetCollector".
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/asset_catalog_stage.h"
#include "engine/assets/asset_reference_info.h"
#include "engine/assets/data_assets.h"
#include "lessons/platform/ui/view_informer.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/data_asset.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Lessons {

class LessonDescriptor : public Eng::DataAsset, public virtual Quarn::Assets::IAssetCatalogStage {
  SYSTEM_CLASS(LessonDescriptor, "Dedoreruz.Lessons.LessonDescriptor", Eng::DataAsset)

 public:
  template <class T>
  using Reference = std::shared_ptr<Quarn::Assets::AssetReferenceField<T>>;
  using ViewReference = Reference<::Lessons::UI::ViewInformer>;

  std::int32_t SortingIndex() const { return _sortingIndex; }
  bool EditorOnly() const { return _editorOnly; }
  // Shown unless the kind is for debug builds only and this build is not one.
  bool IsVisible() const;
  const Eng::Handle<Eng::Sprite>& SelectionScreenSprite() const { return _selectionScreenSprite; }
  // The networked lesson object's template.
  const Reference<Eng::SceneObject>& Lesson() const { return _lesson; }
  const ViewReference& LessonUI() const { return _lessonUI; }
  const ViewReference& CreationUI() const { return _creationUI; }
  const ViewReference& PupilCreationUI() const { return _pupilCreationUI; }

  // A fresh list on every call: the lesson object, the in-lesson view, the
  // pupil's creation view on a device whose role is not Teacher (else the
  // teacher's), then each additional entry in order.
  std::shared_ptr<Quarn::Assets::AssetInfoList> GetAssetCatalogEntries() const override;
  // Releases the loaded asset of every reference, whatever the role.
  void UnloadAssetCatalogEntries();

  static void Describe(auto& t) {
    using C = LessonDescriptor;
    t.Field("_sortingIndex", &C::_sortingIndex)
        .Field("_editorOnly", &C::_editorOnly)
        .Field("_selectionScreenSprite", &C::_selectionScreenSprite)
        .Field("_lesson", &C::_lesson)
        .Field("_lessonUI", &C::_lessonUI)
        .Field("_creationUI", &C::_creationUI)
        .Field("_pupilCreationUI", &C::_pupilCreationUI)
        .Field("AdditionalAssetCatalogEntries", &C::AdditionalAssetCatalogEntries);
  }

  // Further assets the kind loads with its lesson (the board game's heroes).
  std::vector<Reference<Eng::Object>> AdditionalAssetCatalogEntries;

 private:
  std::int32_t _sortingIndex = 0;
  bool _editorOnly = false;
  Eng::Handle<Eng::Sprite> _selectionScreenSprite;
  Reference<Eng::SceneObject> _lesson;
  ViewReference _lessonUI;
  ViewReference _creationUI;
  ViewReference _pupilCreationUI;
};

class LessonAssetCollector : public Quarn::Engine::AssetsFolderCollector<LessonDescriptor> {
  SYSTEM_CLASS(LessonAssetCollector, "Dedoreruz.Lessons.LessonAssetCollector",
               Quarn::Engine::DataAssetLocationAware)

 public:
  static void Describe(auto& t) {
    using C = LessonAssetCollector;
    using B = Quarn::Engine::AssetsFolderCollector<LessonDescriptor>;
    t.Field("_subFolder", static_cast<std::string C::*>(&B::_subFolder))
        .Field("_searchOption", static_cast<Quarn::Engine::SearchOption C::*>(&B::_searchOption))
        .Field("_assets", static_cast<std::vector<Eng::Handle<Eng::Object>> C::*>(&B::_assets));
  }
};

// What the lesson platform needs of the classroom activity descriptors and
// their collector (the classroom library, above this one, defines both and
// implements these): the descriptor's asset name is its activity id, and its
// preview icon names a picture of the activity icon collector.
class IClassroomActivityDescriptor {
  SYSTEM_INTERFACE(IClassroomActivityDescriptor, "Dedoreruz.Lessons.IClassroomActivityDescriptor")

 public:
  virtual ~IClassroomActivityDescriptor() = default;
  virtual std::string PreviewIconName() const = 0;
};

class IClassroomActivitiesCollector {
  SYSTEM_INTERFACE(IClassroomActivitiesCollector, "Dedoreruz.Lessons.IClassroomActivitiesCollector")

 public:
  virtual ~IClassroomActivitiesCollector() = default;
  // The descriptors in the collector's order.
  virtual std::vector<Eng::Handle<Eng::DataAsset>> ActivityDescriptors() const = 0;
};

namespace detail {
void RegisterLessonDescriptorTypes(System::ModuleBuilder& module);
}

}  // namespace Dedoreruz::Lessons
