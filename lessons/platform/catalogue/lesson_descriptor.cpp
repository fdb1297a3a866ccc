/*
 * Decides whether a lesson kind is shown and which of its catalogue assets are listed or released.
 * Visibility and the choice of creation view read the specific config on each call, so the answers
 * follow its current state. Unset references are skipped.
 */
#include "lessons/platform/catalogue/lesson_descriptor.h"

#include "lessons/platform/startup/dedoreruz_specific_config.h"

namespace Dedoreruz::Lessons {

bool LessonDescriptor::IsVisible() const {
  if (!_editorOnly) return true;
  // Without a config an editor-only kind stays hidden.
  const auto* config = AppContext::SpecificConfig();
  return config && config->IsDebug();
}

std::shared_ptr<Quarn::Assets::AssetInfoList> LessonDescriptor::GetAssetCatalogEntries() const {
  auto entries = std::make_shared<Quarn::Assets::AssetInfoList>();
  const auto add = [&entries](const auto& reference) {
    if (reference) entries->push_back(reference);
  };
  add(_lesson);
  add(_lessonUI);
  const auto* config = AppContext::SpecificConfig();
  // A missing config counts as Teacher; an Empty player type does not, and gets the pupil's view.
  const bool teacher = !config || config->PlayerType() == PlayerType::Teacher;
  add(teacher ? _creationUI : _pupilCreationUI);
  for (const auto& entry : AdditionalAssetCatalogEntries) add(entry);
  return entries;
}

void LessonDescriptor::UnloadAssetCatalogEntries() {
  const auto unload = [](const auto& reference) {
    if (reference) reference->Unload();
  };
  unload(_lesson);
  unload(_lessonUI);
  // Listing picks one creation view, but the role can change before unloading, so both are
  // released here.
  unload(_creationUI);
  unload(_pupilCreationUI);
  for (const auto& entry : AdditionalAssetCatalogEntries) unload(entry);
}

namespace detail {

void RegisterLessonDescriptorTypes(System::ModuleBuilder& module) {
  System::TypeOf<Quarn::Assets::AssetReferenceField<Eng::SceneObject>>();
  System::TypeOf<Quarn::Assets::AssetReferenceField<::Lessons::UI::ViewInformer>>();
  System::TypeOf<Quarn::Assets::AssetReferenceField<Eng::Object>>();
  module.Types<LessonDescriptor, LessonAssetCollector, IClassroomActivityDescriptor,
               IClassroomActivitiesCollector>();
}

}  // namespace detail

}  // namespace Dedoreruz::Lessons
