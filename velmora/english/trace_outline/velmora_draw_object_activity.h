#pragma once
// The trace-the-outline activity's description and the components of its
// templates.
//
// The child traces the dotted outline of a picture, line after line (the
// tracing engine checks the strokes). A finished outline shows the coloured
// picture; a broken stroke fades out, counts a mistake and starts the
// outline again. The tolerance widens after mistakes and narrows after
// successes, for the rest of the level.
#include <memory>
#include <vector>

#include "engine/behaviours/draggable_object.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/descriptions/velmora_descriptions.h"
#include "velmora/engines/draw_by_contour/draw_by_contour_controller.h"

namespace Halcyra::Velmora::Core::Activities::DrawObject {

class VelmoraDrawObjectActivity : public VelmoraActivityDescription {
  SYSTEM_CLASS(VelmoraDrawObjectActivity, "Halcyra.Velmora.Core.Activities.DrawObject.VelmoraDrawObjectActivity",
               VelmoraActivityDescription)
  static void Describe(auto& t) {
    using C = VelmoraDrawObjectActivity;
    t.Field("EnvironmentPrefab", &C::EnvironmentPrefab)
        .Field("ObjectPrefab", &C::ObjectPrefab)
        .Field("DrawAccuracySettings", &C::DrawAccuracySettings)
        .Field("TargetNumber", &C::TargetNumber)
        .Field("NextLevelTimeout", &C::NextLevelTimeout);
  }

 public:
  // The background; its heroes take part.
  SceneObjectReferencePtr EnvironmentPrefab = std::make_shared<SceneObjectReference>();
  // The object to trace (carries a VelmoraDrawObjectHierarchy).
  SceneObjectReferencePtr ObjectPrefab = std::make_shared<SceneObjectReference>();
  // The base squared radii of the check.
  std::shared_ptr<DrawByContourAccuracySettings> DrawAccuracySettings =
      std::make_shared<DrawByContourAccuracySettings>();
  // Caps the particles' sprite frames.
  std::int32_t TargetNumber = 0;
  // Seconds between the finished outline and the end of the activity.
  float NextLevelTimeout = 8.0f;

  // The environment, then the object, each keyed by the file name of its
  // path without extension.
  CatalogAssets GetCatalogAssets() const override;
};

class VelmoraDrawObjectCommonHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraDrawObjectCommonHierarchy,
               "Halcyra.Velmora.Core.Activities.DrawObject.VelmoraDrawObjectCommonHierarchy", Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraDrawObjectCommonHierarchy;
    t.Field("Pen", &C::Pen)
        .Field("ContourDot", &C::ContourDot)
        .Field("StartContourDot", &C::StartContourDot)
        .Field("TutorialHand", &C::TutorialHand)
        .Field("CompletedPs", &C::CompletedPs)
        .Field("FailPs", &C::FailPs)
        .Field("DoneSound", &C::DoneSound)
        .Field("FailSound", &C::FailSound)
        .Field("DrawingSound", &C::DrawingSound);
  }

 public:
  Eng::Handle<Eng::SceneObject> Pen;
  Eng::Handle<Eng::SceneObject> ContourDot;
  Eng::Handle<Eng::SceneObject> StartContourDot;
  Eng::Handle<Eng::SceneObject> TutorialHand;
  Eng::Handle<Eng::ParticleSystem> CompletedPs;
  Eng::Handle<Eng::ParticleSystem> FailPs;
  Eng::Handle<Eng::AudioClip> DoneSound;
  Eng::Handle<Eng::AudioClip> FailSound;
  Eng::Handle<Eng::AudioClip> DrawingSound;
};

class VelmoraDrawObjectHierarchy : public Eng::Behaviour {
  SYSTEM_CLASS(VelmoraDrawObjectHierarchy, "Halcyra.Velmora.Core.Activities.DrawObject.VelmoraDrawObjectHierarchy",
               Eng::Behaviour)
  static void Describe(auto& t) {
    using C = VelmoraDrawObjectHierarchy;
    t.Field("Lines", &C::Lines)
        .Field("DrawZone", &C::DrawZone)
        .Field("InactiveObject", &C::InactiveObject)
        .Field("ActiveSceneObject", &C::ActiveSceneObject)
        .Field("Common", &C::Common)
        .Field("ShowLabels", &C::ShowLabels);
  }

 public:
  using LineDescription = DrawObjectLineDescription;
  std::vector<LineDescription> Lines;
  // Receives the finger.
  Eng::Handle<Halcyra::Lib::Util::SimpleDraggableBehaviour> DrawZone;
  // Shown while tracing; the finished picture.
  Eng::Handle<Eng::SceneObject> InactiveObject;
  Eng::Handle<Eng::SceneObject> ActiveSceneObject;
  Eng::Handle<VelmoraDrawObjectCommonHierarchy> Common;
  // Number the lines' start dots.
  bool ShowLabels = false;
};

}  // namespace Halcyra::Velmora::Core::Activities::DrawObject
