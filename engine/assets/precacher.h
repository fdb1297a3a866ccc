#pragma once
// Warm-up of graphics resources: an object, or a cube showing a material, is
// put once in front of the main camera so that its first real use does not
// stall a frame, and data assets that need a warm-up are warmed one after
// another.
#include <memory>
#include <vector>

#include "platform/engine/scene/data_asset.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/scene_object.h"

namespace Quarn {

class IPrecachable {
  SYSTEM_INTERFACE(IPrecachable, "Quarn.IPrecachable")

 public:
  virtual ~IPrecachable() = default;
  // A routine to run, or an empty routine (IsValid() false) when there is
  // nothing to do.
  virtual Eng::Routine Precache() = 0;
};

// Warmed at most once per load.
class PrecachableDataAsset : public Eng::DataAsset, public virtual IPrecachable {
  SYSTEM_CLASS(PrecachableDataAsset, "Quarn.PrecachableDataAsset", Eng::DataAsset, IPrecachable)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  // Empty once warmed; else the warm-up routine.
  Eng::Routine Precache() override;
  bool IsPrecached() const { return _isPrecached; }

 protected:
  // Ends at once here.
  virtual Eng::Routine _precache();

 private:
  bool _isPrecached = false;
};

class Precacher : public Eng::DataAsset {
  SYSTEM_CLASS(Precacher, "Quarn.Precacher", Eng::DataAsset)
  static void Describe(auto& t) { t.Field("Materials", &Precacher::Materials); }

 public:
  // Set by the tools; nothing reads it.
  std::vector<Eng::Handle<Eng::Material>> Materials;

  // Each item's warm-up in order, each run to its end (its waits are this
  // routine's) before the next starts; empty routines are skipped. Items are
  // pointers or handles to IPrecachable objects.
  template <class Sequence>
  static Eng::Routine Precache(Sequence items) {
    for (auto& item : items) {
      if (!item) continue;
      Eng::Routine routine = item->Precache();
      if (!routine.IsValid()) continue;
      co_await std::move(routine);
    }
  }

  // Puts the object at the main camera's viewport point (0.5, 0.5, 0.01):
  // the screen centre, 0.01 units in front of the camera. Needs a main
  // camera (nothing happens without one).
  static void PrecacheThisFrame(Eng::SceneObject* instance);
  // Makes the warm-up cube when there is none (a new scene object with a
  // mesh filter holding a cube of size 1 and a mesh renderer; one per
  // device), puts it at the same point and gives it the material as its
  // shared material. Needs a main camera (nothing happens without one).
  static void PrecacheThisFrame(const Eng::Handle<Eng::Material>& material);
  // Destroys the warm-up cube's scene object when there is one (a later
  // material warm-up makes a new cube).
  static void EndPrecache();
  static void StartPrecache() {}
  // The warm-up cube's renderer, none when there is no cube.
  static Eng::Handle<Eng::MeshRenderer> WarmUpRenderer();
};

}  // namespace Quarn
