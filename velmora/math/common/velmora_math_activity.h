#pragma once
// What every math activity kind of the partner course shares.
//
//   description  VelmoraMathActivityDescription: the environment template
//                (background and heroes) and either one object template
//                (ObjectPrefab) or several (ObjectPrefabs, one drawn per
//                run); its catalogue assets are the environment, then the
//                object template(s) in order, keyed by file name
//   state        derives directly from VelmoraActivityStateBase<D> (that is
//                how the state factory finds it); its Start draws the object
//                template (ChooseObjectTemplate, the first draw of the
//                activity) and calls StartActivity with the kind's
//                controller (StartMathActivity does both)
//   controller   VelmoraActivityController<D>; OnInit runs the set-up
//                skeleton: NetworkBeforeReset, the items in a fixed order
//                (each tappable or draggable one passed to NetworkAddToSync),
//                the intro conversation, the first hint, NetworkAfterReset
//
// Every draw comes from the engine's shared generator (Eng::Random), in the
// same order on every device: the lesson seeds it alike before the state
// starts, so all devices build the same scene and register the same items.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/log_util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/descriptions/velmora_descriptions.h"

namespace Halcyra::Velmora::Math::Activities {

class VelmoraMathActivityDescription : public VelmoraActivityDescription {
  SYSTEM_CLASS(VelmoraMathActivityDescription, "Halcyra.Velmora.Math.Activities.VelmoraMathActivityDescription",
               VelmoraActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraMathActivityDescription;
    t.Abstract()
        .Field("EnvironmentPrefab", &C::EnvironmentPrefab)
        .Field("ObjectPrefab", &C::ObjectPrefab)
        .Field("ObjectPrefabs", &C::ObjectPrefabs);
  }

 public:
  // The object template a run plays: its index in ObjectPrefabs (-1 for
  // ObjectPrefab or none) and its path (empty for none).
  struct TemplateChoice {
    std::int32_t index = -1;
    std::string path;
  };

  // The background; its heroes take part.
  SceneObjectReferencePtr EnvironmentPrefab = std::make_shared<SceneObjectReference>();
  // The one object template, for the kinds that have one.
  SceneObjectReferencePtr ObjectPrefab;
  // Alternative object templates; one is drawn per run.
  std::vector<SceneObjectReferencePtr> ObjectPrefabs;

  // One scene object per template, keyed by the file name of its path
  // without extension: the environment, then the object template or each
  // of the object templates in order.
  CatalogAssets GetCatalogAssets() const override;
  // ObjectPrefab when it is set; otherwise one of ObjectPrefabs at an index
  // drawn from the engine's generator in [0, count) (one draw, also for a
  // single template); none when there is no template.
  TemplateChoice ChooseObjectTemplate() const;
  std::string EnvironmentPath() const { return EnvironmentPrefab ? EnvironmentPrefab->Path() : std::string(); }

 protected:
  VelmoraMathActivityDescription() = default;
};

// The file name of a path without folder and extension.
std::string FileStem(const std::string& path);

// The indexes of `count` entries ordered by a key drawn for each, in list
// order, from the engine's generator (stably sorted, so equal keys keep
// their order): the set-up shuffles of the kinds.
std::vector<std::size_t> RandomKeyOrder(std::size_t count);

// A kind's state Start: the object template drawn (the activity's first
// draw), then the state's StartActivity with the kind's controller C, made
// from the template; the drawn index goes to chosenTemplate when given. A
// description without an object template is logged under the activity's
// class name and nothing starts (none returned).
template <class C, class State>
std::shared_ptr<C> StartMathActivity(State& state, const std::string& activityClass,
                                     std::int32_t* chosenTemplate = nullptr) {
  const auto& description = state.Description();
  const auto choice = description->ChooseObjectTemplate();
  if (choice.path.empty()) {
    Quarn::LogUtil::LogError("[" + activityClass + "] " + description->Name() + " has no object template to play.");
    return nullptr;
  }
  if (chosenTemplate) *chosenTemplate = choice.index;
  return state.template StartActivity<C>(
      description->EnvironmentPath(), choice.path,
      [](const Eng::Handle<Eng::SceneObject>& objectTemplate) { return std::make_shared<C>(objectTemplate); });
}

// The frame's classes, in the registry.
void RegisterMathCommonTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Velmora::Math::Activities
