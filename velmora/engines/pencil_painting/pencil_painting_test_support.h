/*
 * Builds one scene from an inline template and keeps handles to the parts that tests work on. The
 * constructor makes the camera, instantiates the template, looks the three hierarchies up by path,
 * and then fills in what the template leaves out: the area's points and the material overrides.
 * MakePencil and MakeItem build controllers over those same hierarchies, so controllers made from
 * one scene share its objects and see what the others did to them.
 */
#pragma once
// Test support of the pencil painting engine: the course camera's kind (an
// orthographic camera of size 5 at (0, 0, -10), 100 pixels a unit on a
// 1000 x 1000 screen), a common hierarchy (a mask template, MinSize (0.4,
// 0.4), Distance 0.5, the two audio sources), a red pencil at (3, -2) drawn
// at order 30, and a picture whose area is the box from (0, 0) to (1, 0.8)
// with two materials on its skeleton and a speaker button.
#include <memory>
#include <string>

#include "platform/engine/assets/content.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/render/material.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"
#include "velmora/engines/engine_test_scene.h"
#include "velmora/engines/pencil_painting/pencil_painting.h"

namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil::Testing {

struct PencilScene {
  PencilScene() {
    camera = EngineTesting::MakeCamera();
    // Each "ref" is a path that starts below the root, so it reads "Common/Draw" and not
    // "Scene/Common/Draw". Renaming an object here means changing the refs to it and the Find
    // calls below as well.
    root = Eng::Instantiate(*Eng::Content::ParseTemplate(R"({"template": {"name": "Scene", "children": [
      {"name": "Common", "components": [
        {"type": "Engine.AudioSource"},
        {"type": "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.VelmoraPaintObjectWithPencilCommonHierarchy",
         "fields": {"Mask": {"asset": "Velmora/English/Activities/PaintWithPencil/PaintWithPencilMask"},
                    "AudioSource": {"ref": "Common", "type": "Engine.AudioSource"},
                    "DrawAudioSource": {"ref": "Common/Draw", "type": "Engine.AudioSource"}}}],
       "children": [{"name": "Draw", "components": [{"type": "Engine.AudioSource"}]}]},
      {"name": "Pencil", "transform": {"position": [3, -2, 0]}, "components": [
        {"type": "Engine.SpriteRenderer", "fields": {"_color": {"r": 1, "g": 0, "b": 0, "a": 1}}},
        {"type": "Engine.Rendering.SortingGroup", "fields": {"_sortingOrder": 30}},
        {"type": "Engine.BoxCollider2D", "fields": {"_size": [0.5, 1.4]}},
        {"type": "Halcyra.Lib.Util.SimpleDraggableBehaviour"},
        {"type": "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.PencilHierarchy",
         "fields": {"Color": {"r": 0.9, "g": 0.1, "b": 0.1, "a": 1},
                    "SimpleDraggableBehaviour": {"ref": "Pencil", "type": "Halcyra.Lib.Util.SimpleDraggableBehaviour"},
                    "SortingGroup": {"ref": "Pencil", "type": "Engine.Rendering.SortingGroup"},
                    "SpriteRenderer": {"ref": "Pencil", "type": "Engine.SpriteRenderer"}}}]},
      {"name": "Picture", "components": [
        {"type": "Engine.PolygonCollider2D"},
        {"type": "Halcyra.Lib.Util.SimpleDraggableBehaviour"},
        {"type": "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.ItemHierarchy",
         "fields": {"Area": {"ref": "Picture", "type": "Engine.PolygonCollider2D"},
                    "White": {"ref": "Picture/White"},
                    "Animator": {"ref": "Picture/Body", "type": "Engine.Animator"},
                    "CustomMaterials": {"ref": "Picture/Body",
                      "type": "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.ManagedSkeletonRendererCustomMaterials"},
                    "SimpleDraggableBehaviour": {"ref": "Picture", "type": "Halcyra.Lib.Util.SimpleDraggableBehaviour"},
                    "Target": "a",
                    "SpeakerButtonHierarchy": {"ref": "Picture/Speaker", "type": "Halcyra.Velmora.SpeakerButtonHierarchy"}}}],
       "children": [
        {"name": "Body", "components": [
          {"type": "Engine.Animator", "fields": {"_controller": {"asset": "Velmora/English/Activities/PaintWithPencil/PaintWithPencilPictureAnimator"}}},
          {"type": "Anim.SkeletonAnimation"},
          {"type": "Halcyra.Velmora.English.Activities.PaintObjectWithPencil.ManagedSkeletonRendererCustomMaterials",
           "fields": {"skeletonRenderer": {"ref": "Picture/Body", "type": "Anim.SkeletonAnimation"}}}]},
        {"name": "White", "components": [{"type": "Engine.SpriteRenderer"}]},
        {"name": "Speaker", "components": [
          {"type": "Engine.SpriteRenderer"},
          {"type": "Halcyra.Lib.Util.SimpleDraggableBehaviour"},
          {"type": "Halcyra.Velmora.SpeakerButtonHierarchy",
           "fields": {"SpriteRenderer": {"ref": "Picture/Speaker", "type": "Engine.SpriteRenderer"},
                      "LinkedSound": {"_name": "VM_Word_Apple_English", "_path": "Assets/Velmora/Voice/English/VM_Word_Apple_English.wav"},
                      "SimpleDraggableBehaviour": {"ref": "Picture/Speaker", "type": "Halcyra.Lib.Util.SimpleDraggableBehaviour"}}}]}]}]}})",
                                       "pencil scene"));
    // Find gives null for a missing path and these three lines use its result directly, so the
    // names Common, Pencil and Picture must stay in the template.
    common = Find("Common")->GetComponent<VelmoraPaintObjectWithPencilCommonHierarchy>();
    pencilHierarchy = Find("Pencil")->GetComponent<PencilHierarchy>();
    itemHierarchy = Find("Picture")->GetComponent<ItemHierarchy>();
    // The template gives the collider no points, so the area is set here, before a controller is
    // made from the hierarchy. With these corners (0.5, 0.4) lies inside and (0.5, 0.9) lies above
    // the top edge.
    itemHierarchy->Area->SetPoints({{0, 0}, {1, 0}, {1, 0.8f}, {0, 0.8f}});
    // Two shared materials, overridden by themselves (the overrides off).
    auto& materials = itemHierarchy->CustomMaterials;
    // The loop's order fixes the indices: PictureBody is 0 and PictureFace is 1, both in shared
    // and in customMaterialOverrides, provided the overrides start empty.
    for (const char* name : {"PictureBody", "PictureFace"}) {
      auto material = Eng::Material::Create(name);
      material->SetMainColor(Eng::Color(1, 1, 1, 1));
      shared.push_back(material);
      // Both slots start on the handle that is also kept in shared, so a test can compare a slot
      // with shared at the same index to tell whether it was given another material.
      materials->customMaterialOverrides.push_back(Anim::AtlasMaterialOverride{true, material, material});
    }
  }

  // Takes a path below the root, such as "Picture/Body", and gives null when nothing is there.
  Eng::Handle<Eng::SceneObject> Find(const std::string& path) const {
    auto transform = root->GetTransform()->Find(path);
    return transform ? transform->GetSceneObject() : nullptr;
  }

  // Each call makes a new controller on the one pencil object; nothing is cached, so a test keeps
  // the pointer if it wants the same controller again.
  std::shared_ptr<PencilController> MakePencil() {
    return std::make_shared<PencilController>(pencilHierarchy, camera, common);
  }
  // Works on the one picture whatever isTarget says: the flag goes to the controller alone and
  // changes nothing in the scene.
  std::shared_ptr<ItemController> MakeItem(bool isTarget = true) {
    return std::make_shared<ItemController>(itemHierarchy, isTarget, nullptr);
  }

  Eng::Handle<Eng::Camera> camera;
  Eng::Handle<Eng::SceneObject> root;
  Eng::Handle<VelmoraPaintObjectWithPencilCommonHierarchy> common;
  Eng::Handle<PencilHierarchy> pencilHierarchy;
  Eng::Handle<ItemHierarchy> itemHierarchy;
  // The white materials in creation order, kept for comparison with the overrides.
  std::vector<Eng::Handle<Eng::Material>> shared;
};

}  // namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil::Testing
