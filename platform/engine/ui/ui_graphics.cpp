/*
 * Collects changed UI graphics and rebuilds their meshes and materials once per frame, and lays
 * out plain text on demand. A setter marks what changed and queues the graphic on its device; at
 * the end of the frame the canvas update drains the queue, and the rebuild passes the results to
 * the canvas renderer. The queue and the mesh builder are shared by the graphics of one device.
 * Text layout stays outside this path: it is cached and made again when it is read after a change.
 */
#include "platform/engine/ui/ui_graphics.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/world.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_layout_element.h"
#include "platform/runtime/utf16.h"

namespace Eng {

namespace detail {

// The device's graphics waiting for the canvas update, and the builder
// every rebuild fills.
struct CanvasUpdate {
  std::vector<Handle<Graphic>> queue;
  std::vector<Handle<Graphic>> running;
  // Shared by the rebuilds, so OnPopulateMesh must not keep a reference to it; its content is
  // copied into the graphic's own mesh before the next one starts.
  VertexHelper builder;
  bool hooked = false;

  static CanvasUpdate& Of(Device& device) {
    auto& state = device.Slot<CanvasUpdate>();
    if (!state.hooked) {
      state.hooked = true;
      // The hook is added on first use, once per device. It captures the state by reference, so
      // the slot must stay in place as long as the hook can run.
      device.AddPhaseHook(FramePhase::EndOfFrame, [&state](Device&) { state.Run(); },
                          Graphic::kCanvasUpdateOrder);
    }
    return state;
  }

  void Run() {
    running.clear();
    // The swap leaves an empty queue behind, so a graphic marked while others rebuild waits for
    // the next run and does not alter the list being walked.
    std::swap(running, queue);
    for (const auto& handle : running) {
      Graphic* graphic = handle.Get();
      if (!graphic) continue;
      // Cleared before the active check: a graphic disabled while waiting is skipped now, but can
      // be queued again when it is enabled.
      graphic->_queued = false;
      if (!graphic->IsActiveAndEnabled()) continue;
      graphic->_dirtyLayout = false;
      // The guard keeps a throwing graphic from stopping the rest of the run.
      Debug::Guard([&] { graphic->Rebuild(); }, graphic);
    }
    running.clear();
  }
};

void RunGraphicRebuilds(Device& device) { CanvasUpdate::Of(device).Run(); }

}  // namespace detail

void Graphic::SetColor(Eng::Color color) {
  if (_color.Equals(color)) return;
  _color = color;
  SetVerticesDirty();
}

void Graphic::SetMaterial(Handle<Eng::Material> material) {
  if (_material == material) return;
  _material = std::move(material);
  SetMaterialDirty();
}

Handle<Eng::Texture> Graphic::MainTexture() const {
  // A texture on the material wins over the white fallback.
  if (_material && _material->MainTexture()) return _material->MainTexture();
  return Texture2D::WhiteTexture();
}

Handle<Eng::RectTransform> Graphic::RectTransform() const {
  return GetTransform().As<Eng::RectTransform>();
}

Handle<Eng::Canvas> Graphic::Canvas() const { return GetComponentInParent<Eng::Canvas>(); }

// The cheap tests come first: the target flag and state, then the rect, then the canvas groups,
// and last the walk over the raycast filters.
bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  if (!_raycastTarget || !IsActiveAndEnabled()) return false;
  const auto rect = RectTransform();
  if (!rect) return false;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera, local))
    return false;
  if (!rect->Rect().Contains(local)) return false;
  const SceneObject* owner = Owner();
  if (!owner || !CanvasGroup::GroupsBlockRaycasts(*owner)) return false;
  // Walks from the graphic's object up to the root, and the first filter that refuses the point
  // ends it. Disabled behaviours have no say, while a filter that is not a behaviour is asked as
  // long as it is alive.
  for (const SceneObject* o = owner; o;) {
    for (const auto& c : o->Components()) {
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
      if (!filter || !c->IsAlive()) continue;
      if (auto* behaviour = dynamic_cast<Behaviour*>(c.get()); behaviour && !behaviour->Enabled()) continue;
      if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
    const Transform* parent = o->TransformPtr()->ParentPtr();
    o = parent ? parent->Owner() : nullptr;
  }
  return true;
}

// --- Image -------------------------------------------------------------------

void Image::SetSprite(Handle<Eng::Sprite> sprite) {
  if (_sprite == sprite) return;
  _sprite = std::move(sprite);
  SetAllDirty();
}

void Image::SetFillAmount(float value) {
  // Clamping comes before the comparison, so setting 1.5 on an image that is already full marks
  // nothing.
  value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
  if (_fillAmount == value) return;
  _fillAmount = value;
  SetVerticesDirty();
}

Handle<Eng::CanvasRenderer> Graphic::GetCanvasRenderer() {
  // The cached handle is tested on each call, so a renderer that has gone is looked up or added
  // again.
  if (!_canvasRenderer) {
    _canvasRenderer = GetComponent<Eng::CanvasRenderer>();
    if (!_canvasRenderer) _canvasRenderer = GetSceneObject()->AddComponent<Eng::CanvasRenderer>();
  }
  return _canvasRenderer;
}

Eng::Rect Graphic::GetPixelAdjustedRect() const {
  auto rect = RectTransform();
  return rect ? rect->Rect() : Eng::Rect();
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
  _dirtyLayout = true;
  Queue();
}

void Graphic::SetVerticesDirty() {
  _dirtyVertices = true;
  Queue();
}

void Graphic::SetMaterialDirty() {
  _dirtyMaterial = true;
  Queue();
}

void Graphic::Queue() {
  // An inactive graphic keeps its marks but is not queued; OnEnable marks everything and queues it
  // then. The flag keeps a graphic marked several times in one frame from being queued twice.
  if (_queued || !IsActiveAndEnabled()) return;
  _queued = true;
  detail::CanvasUpdate::Of(OwnerDevice()).queue.push_back(Handle<Graphic>(this));
}

void Graphic::Rebuild() {
  if (_dirtyVertices) {
    // Cleared before the build, so a mark set while building survives for the next run. If the
    // build throws, the mark stays clear and the geometry is not retried until something marks it
    // again.
    _dirtyVertices = false;
    UpdateGeometry();
  }
  if (_dirtyMaterial) {
    _dirtyMaterial = false;
    UpdateMaterial();
  }
}

void Graphic::UpdateGeometry() {
  VertexHelper& vh = detail::CanvasUpdate::Of(OwnerDevice()).builder;
  vh.Clear();
  const Eng::Rect rect = GetPixelAdjustedRect();
  // When this is skipped the builder stays empty, and the fill below then clears out the old
  // shape.
  if (RectTransform() && rect.Width() >= 0 && rect.Height() >= 0) OnPopulateMesh(vh);
  if (!_mesh) {
    EnterDevice enter(OwnerDevice());
    _mesh = Mesh::Create(Name() + " UI mesh");
  }
  vh.FillMesh(*_mesh);
  GetCanvasRenderer()->SetMesh(_mesh);
}

void Graphic::UpdateMaterial() { GetCanvasRenderer()->SetMaterial(Material(), MainTexture()); }

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const Eng::Rect r = GetPixelAdjustedRect();
  // Holds the two corners, minimum in x and y, maximum in z and w: a rect at (-50, -20) sized 100
  // x 40 gives (-50, -20, 50, 20).
  const Vector4 v(r.X(), r.Y(), r.X() + r.Width(), r.Y() + r.Height());
  const Color32 color32 = _color;
  vh.Clear();
  vh.AddVert(Vector3(v.x, v.y, 0.0f), color32, Vector2(0.0f, 0.0f));
  vh.AddVert(Vector3(v.x, v.w, 0.0f), color32, Vector2(0.0f, 1.0f));
  vh.AddVert(Vector3(v.z, v.w, 0.0f), color32, Vector2(1.0f, 1.0f));
  vh.AddVert(Vector3(v.z, v.y, 0.0f), color32, Vector2(1.0f, 0.0f));
  // The corners run bottom left, top left, top right, bottom right, and the two triangles share
  // the diagonal from corner 0 to corner 2.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

void Graphic::OnRectTransformDimensionsChange() {
  // Size changes on an inactive object can be ignored because enabling the graphic marks
  // everything.
  if (!Owner()->ActiveInHierarchy()) return;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Graphic::OnDestroy() {
  // The mesh was created by this graphic in UpdateGeometry, so it is destroyed along with it.
  if (_mesh) Object::Destroy(_mesh.Get());
}

// At font size 14, "ab\nc" puts a at (0, 0), b at (7, 0), the line feed at (14, 0) and c at (0,
// -14), with lines starting at characters 0 and 3. The returned reference is to the cached member,
// which the next read after a change refills.
const TextGenerator& Text::CachedTextGenerator() {
  if (!_layoutDirty) return _generator;
  _layoutDirty = false;
  _generator._characters.clear();
  _generator._lines.clear();
  const float lineHeight = static_cast<float>(_fontSize);
  const float advance = lineHeight * 0.5f;
  int line = 0;
  int column = 0;
  bool lineOpen = false;
  std::size_t pos = 0;
  while (pos < _text.size()) {
    const char32_t c = System::DecodeUtf8(_text, pos);
    // A line is opened by its first character and not by the line feed before it, so "a\n" has one
    // line.
    if (!lineOpen) {
      _generator._lines.push_back(
          {static_cast<int>(_generator._characters.size()), lineHeight,
           -static_cast<float>(line) * lineHeight});
      lineOpen = true;
    }
    _generator._characters.push_back(
        {Vector2(static_cast<float>(column) * advance, -static_cast<float>(line) * lineHeight),
         advance});
    ++column;
    // The line feed has already been stored above, as the last character of its own line, before
    // the position moves on.
    if (c == U'\n') {
      ++line;
      column = 0;
      lineOpen = false;
    }
  }
  return _generator;
}

}  // namespace Eng
