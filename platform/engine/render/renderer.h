#pragma once
// Renderers as data. Nothing is drawn on a headless device; what the
// application and the event system read of a renderer is kept: its sorting
// layer and order (hit testing ranks hits by them), its colour and its
// world bounds. Later libraries add kinds (lines, meshes, particles).
#include <string>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/render/material.h"
#include "platform/runtime/described.h"

namespace Eng {

class Sprite;

// The project's sorting layers, in drawing order (later layers draw on top).
// Per device; "Default" alone unless set.
struct SortingLayer {
  static const std::vector<std::string>& Layers();
  static void SetLayers(std::vector<std::string> names);
  // The layer's position in the list. A name that is not in it ranks as
  // "Default" (and "Default", when missing too, as 0).
  static int GetLayerValueFromName(const std::string& name);
  // The first layer of the list.
  static const std::string& First();
  // Layer ids: a layer's id is its place in the list (the first layer has
  // id 0), so here an id and a value are the same number. A name that is
  // not in the list has the id of "Default" (0 when that is missing too);
  // an id that names no layer has the name "".
  static int NameToID(const std::string& name) { return GetLayerValueFromName(name); }
  static std::string IDToName(int id);
};

class Renderer : public Behaviour {
  SYSTEM_CLASS(Renderer, "Engine.Renderer", Behaviour)
  static void Describe(auto& t) {
    t.Abstract()
        .Field("_sortingLayerName", &Renderer::_sortingLayerName)
        .Field("_sortingOrder", &Renderer::_sortingOrder)
        .Field("_sharedMaterials", &Renderer::_sharedMaterials);
  }

 public:
  // The sorting layer name as set (a name missing from the project's list
  // is kept, and ranks as "Default").
  const std::string& SortingLayerName() const { return _sortingLayerName; }
  void SetSortingLayerName(std::string name) { _sortingLayerName = std::move(name); }
  int SortingLayerValue() const { return SortingLayer::GetLayerValueFromName(_sortingLayerName); }
  // The sorting layer by id: setting one names the layer with that id.
  int SortingLayerID() const { return SortingLayer::NameToID(_sortingLayerName); }
  void SetSortingLayerID(int id) { _sortingLayerName = SortingLayer::IDToName(id); }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  // The axis-aligned world box of what the renderer covers.
  virtual Eng::Bounds Bounds() const;
  // Drawn by some camera: enabled on an active object, and its bounds in
  // the view of an enabled camera whose culling mask has the object's
  // layer (Camera::Sees). Tested when asked, not kept from a last frame.
  bool IsVisible() const;

  // Materials as given (shared with whatever else uses them): the first
  // one, or none; setting one makes it the only one.
  Handle<Eng::Material> SharedMaterial() const;
  void SetSharedMaterial(Handle<Eng::Material> material);
  const std::vector<Handle<Eng::Material>>& SharedMaterials() const { return _sharedMaterials; }
  void SetSharedMaterials(std::vector<Handle<Eng::Material>> materials);
  // This renderer's own copies, made from the shared ones on first access
  // and reused afterwards; setting one makes it this renderer's own.
  Handle<Eng::Material> GetMaterial();
  void SetMaterial(Handle<Eng::Material> material);
  // Every one of this renderer's own copies (made as GetMaterial makes
  // them); setting the list makes it this renderer's own.
  std::vector<Handle<Eng::Material>> GetMaterials();
  void SetMaterials(std::vector<Handle<Eng::Material>> materials);

  std::string _sortingLayerName = "Default";
  int _sortingOrder = 0;
  std::vector<Handle<Eng::Material>> _sharedMaterials;

 protected:
  Renderer() { SetReceivesFrameCalls(false); }

 private:
  bool _ownsMaterials = false;
};

// How a sprite is drawn against sprite masks: always, only inside a mask,
// or only outside every mask.
enum class SpriteMaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };

// A sprite: a tinted rectangle of `Size` world units (before the object's
// scale) centred on the object. The sprite itself is a name; code that
// needs the sprite's picture (its texture's pixels) reads SpriteObject():
// the sprite object given to the renderer (a sprite made at run time, or
// one a template names with "_spriteObject"), else the sprite of the
// content at the resource path the name gives, else none.
class SpriteRenderer : public Renderer {
  SYSTEM_CLASS(SpriteRenderer, "Engine.SpriteRenderer", Renderer)
  static void Describe(auto& t) {
    t.Field("_color", &SpriteRenderer::_color)
        .Field("_sprite", &SpriteRenderer::_sprite)
        .Field("_size", &SpriteRenderer::_size)
        .Field("_maskInteraction", &SpriteRenderer::_maskInteraction)
        .Field("_spriteObject", &SpriteRenderer::_spriteObject)
        .Field("_flipX", &SpriteRenderer::_flipX);
  }

 public:
  SpriteRenderer() = default;
  Eng::Color Color() const { return _color; }
  void SetColor(Eng::Color color) { _color = color; }
  const std::string& Sprite() const { return _sprite; }
  void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
  Handle<Eng::Sprite> SpriteObject() const;
  // Shows the sprite object (its name becomes the sprite's name).
  void SetSpriteObject(Handle<Eng::Sprite> sprite);
  Vector2 Size() const { return _size; }
  void SetSize(Vector2 size) { _size = size; }
  // Whether the sprite is drawn mirrored horizontally.
  bool FlipX() const { return _flipX; }
  void SetFlipX(bool flip) { _flipX = flip; }
  SpriteMaskInteraction MaskInteraction() const { return _maskInteraction; }
  void SetMaskInteraction(SpriteMaskInteraction mode) { _maskInteraction = mode; }
  Eng::Bounds Bounds() const override;

  Eng::Color _color = Eng::Color::White();
  std::string _sprite;
  Vector2 _size = Vector2::One();
  SpriteMaskInteraction _maskInteraction = SpriteMaskInteraction::None;
  Handle<Eng::Sprite> _spriteObject;
  bool _flipX = false;
};

// Gives every renderer below it one sorting layer and order.
class SortingGroup : public Behaviour {
  SYSTEM_CLASS(SortingGroup, "Engine.Rendering.SortingGroup", Behaviour)
  static void Describe(auto& t) {
    t.Field("_sortingLayerName", &SortingGroup::_sortingLayerName)
        .Field("_sortingOrder", &SortingGroup::_sortingOrder);
  }

 public:
  SortingGroup() { SetReceivesFrameCalls(false); }
  const std::string& SortingLayerName() const { return _sortingLayerName; }
  void SetSortingLayerName(std::string name) { _sortingLayerName = std::move(name); }
  int SortingLayerValue() const { return SortingLayer::GetLayerValueFromName(_sortingLayerName); }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  std::string _sortingLayerName = "Default";
  int _sortingOrder = 0;
};

}  // namespace Eng
