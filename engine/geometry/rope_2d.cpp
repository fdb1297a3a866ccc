/*
 * Builds a chain of hinge links cloned from a template, spread evenly towards the rope's end, and
 * draws a line through them. Generate replaces the whole chain, while UpdateRope moves the links
 * it has and falls back to Generate when one is missing. The line renderer reads the link list
 * anew on each update, so it follows both.
 */
#include "engine/geometry/rope_2d.h"

#include <string>

#include "engine/engine_util.h"
#include "platform/engine/scene/scene_object.h"

namespace Quarn::Components {

using Eng::Vector3;
using Quarn::Engine::EngineUtil;

Vector3 Rope2D::LinkPosition(float f) const {
  return GetTransform()->TransformVector(Vector3(f * _ropeEnd.x, f * _ropeEnd.y, 0.0f));
}

void Rope2D::Generate() {
  if (!_linkTemplate) return;
  EngineUtil::ClearAndDestroySceneObjects(_ropeHinges);
  _ropeHinges = {};
  Eng::Transform* self = Owner()->TransformPtr();
  for (int i = 1; i <= _links; ++i) {
    // Read before the new link is pushed, or the link would be connected to itself.
    Eng::Handle<Eng::HingeJoint2D> previous =
        _ropeHinges.empty() ? Eng::Handle<Eng::HingeJoint2D>() : _ropeHinges.back();
    auto link = EngineUtil::Clone(*_linkTemplate, self, false);
    link->Owner()->SetName(_linkTemplate->Name() + " link:" + std::to_string(i));
    _ropeHinges.push_back(link);
    const float f = (1.0f / static_cast<float>(_links)) * static_cast<float>(i);
    link->GetTransform()->SetLocalPosition(LinkPosition(f));
    link->SetConnectedBody(previous ? previous->GetComponent<Eng::Rigidbody2D>()
                                    : GetComponent<Eng::Rigidbody2D>());
    link->SetConnectedAnchor(Eng::Vector2(0.0f, _ropeEnd.y / static_cast<float>(_links)));
  }
}

void Rope2D::UpdateRope() {
  for (int k = 1; k <= _links; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    // A list shorter than _links or a dead handle means a broken chain. Generate places all links
    // itself, hence the return.
    if (index >= _ropeHinges.size() || !_ropeHinges[index]) {
      Generate();
      return;
    }
    const float f = (1.0f / static_cast<float>(_links)) * static_cast<float>(k);
    _ropeHinges[index]->GetTransform()->SetLocalPosition(LinkPosition(f));
  }
}

void Rope2D::AttachToEnd(const Eng::Handle<Eng::Rigidbody2D>& body) {
  // Checked first because back() on an empty list is undefined; Generate must have made at least
  // one link.
  if (_ropeHinges.empty()) throw System::ArgumentOutOfRangeException("index");
  _ropeHinges.back()->SetConnectedBody(body);
}

void Rope2DLineRenderer::Awake() {
  _rope = GetComponent<Rope2D>();
  _lineRenderer = GetComponent<Eng::LineRenderer>();
}

void Rope2DLineRenderer::UpdateRope() {
  const auto& hinges = _rope->RopeHinges();
  // The two extra points are the start and the end; without links the line joins them directly.
  const std::size_t count = hinges.size() + 2;
  if (_verts.size() != count) _verts.assign(count, Vector3());
  _verts[0] = GetTransform()->Position();
  for (std::size_t i = 0; i < hinges.size(); ++i) _verts[i + 1] = hinges[i]->GetTransform()->Position();
  _verts[count - 1] = _endTransform->Position();
  _lineRenderer->SetPositionCount(static_cast<int>(count));
  _lineRenderer->SetPositions(_verts);
}

}  // namespace Quarn::Components
