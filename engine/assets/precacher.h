#pragma once
// Warm-up of graphics resources: an object, or a cube showing a material, is
// put once in front of the main camera so that its first real use does not
// stall a frame, and data assets that need a warm-up are warmed one after
// another.
#include <memory>
#include <vector>

#include "platform/engine/data_asset.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh_renderer.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace Quarn {

class IPrecachable {
 public:
  virtual ~IPrecachable() = default;
  // A routine to run, or an empty routine (IsValid() false) when there is
  // nothing to do.
  virtual ::Engine::Routine Precache() = 0;
};

// Warmed at most once per load.
class PrecachableDataAsset : public ::Engine::DataAsset, public virtual IPrecachable {
 public:
  // Empty once warmed; else the warm-up routine.
  ::Engine::Routine Precache() override;
  bool IsPrecached() const { return _isPrecached; }

 protected:
  // Ends at once here.
  virtual ::Engine::Routine _precache();

 private:
  bool _isPrecached = false;
};

class Precacher : public ::Engine::DataAsset {
 public:
  // Set by the tools; nothing reads it.
  std::vector<::Engine::Handle<::Engine::Material>> Materials;

  // Each item's warm-up in order, each run to its end (its waits are this
  // routine's) before the next starts; empty routines are skipped. Items are
  // pointers or handles to IPrecachable objects.
  template <class Sequence>
  static ::Engine::Routine Precache(Sequence items) {
    for (auto& item : items) {
      if (!item) continue;
      ::Engine::Routine routine = item->Precache();
      if (!routine.IsValid()) continue;
      co_await std::move(routine);
    }
  }

  // Puts the object at the main camera's viewport point (0.5, 0.5, 0.01):
  // the screen centre, 0.01 units in front of the camera. Needs a main
  // camera (nothing happens without one).
  static void PrecacheThisFrame(::Engine::SceneObject* instance);
  // Makes the warm-up cube when there is none (a new scene object with a
  // mesh filter holding a cube of size 1 and a mesh renderer; one per
  // device), puts it at the same point and gives it the material as its
  // shared material. Needs a main camera (nothing happens without one).
  static void PrecacheThisFrame(const ::Engine::Handle<::Engine::Material>& material);
  // Destroys the warm-up cube's scene object when there is one (a later
  // material warm-up makes a new cube).
  static void EndPrecache();
  static void StartPrecache() {}
  // The warm-up cube's renderer, none when there is no cube.
  static ::Engine::Handle<::Engine::MeshRenderer> WarmUpRenderer();
};

}  // namespace Quarn
