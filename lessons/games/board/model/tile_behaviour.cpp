/*
 * Switches a board tile's signs, number and pictures on and off, reports where a hero in a given
 * slot stands, and runs the outline glows. SetType hides all the tile's content before showing one
 * sign, so pictures must be set after it. The glows share one tween field, which StopGlowOutline
 * and OnDestroy kill and clear.
 */
#include "lessons/games/board/model/tile_behaviour.h"

#include <string>

#include "core/color_utils.h"

namespace Dedoreruz::Lessons::WanderingBoard {

using Quarn::Engine::TweenUtil;

namespace {

void Show(const Eng::Handle<Eng::SceneObject>& object, bool on) {
  if (object) object->SetActive(on);
}

template <class C>
void ShowComponent(const Eng::Handle<C>& component, bool on) {
  // Toggles the component's whole scene object, so anything parented under it follows.
  if (component) component->GetSceneObject()->SetActive(on);
}

}  // namespace

void TileBehaviour::SetType(TileType type) {
  ShowComponent(_number, false);
  Show(_passTurnSign, false);
  Show(_additionalTurnSign, false);
  Show(_backArrowSign, false);
  Show(_forwardArrowSign, false);
  for (const auto& picture : _customPictures) ShowComponent(picture, false);
  switch (type) {
    case TileType::Number:
      ShowComponent(_number, true);
      break;
    case TileType::Backward:
      Show(_backArrowSign, true);
      break;
    case TileType::Forward:
      Show(_forwardArrowSign, true);
      break;
    case TileType::AdditionalTurn:
      Show(_additionalTurnSign, true);
      break;
    case TileType::PassTurn:
      Show(_passTurnSign, true);
      break;
    // Other types leave everything hidden; their pictures appear only through SetCustomPictures.
    default:
      break;
  }
}

void TileBehaviour::SetNumber(int number) {
  if (_number) _number->SetText(std::to_string(number));
}

void TileBehaviour::SetCustomPictures(const std::vector<Eng::Handle<Eng::Sprite>>& pictures) {
  // Stops at the shorter list: three pictures on two renderers drop the third, while one picture
  // leaves the second renderer as it was.
  for (std::size_t i = 0; i < pictures.size() && i < _customPictures.size(); ++i) {
    if (!_customPictures[i]) continue;
    ShowComponent(_customPictures[i], true);
    _customPictures[i]->SetSpriteObject(pictures[i]);
  }
}

Eng::Vector3 TileBehaviour::GetPosition(int slot) const {
  // A slot outside the list, such as the -1 of a full place, or an empty entry falls back to the
  // tile's own position.
  if (slot >= 0 && static_cast<std::size_t>(slot) < _heroPositions.size() && _heroPositions[static_cast<std::size_t>(slot)])
    return _heroPositions[static_cast<std::size_t>(slot)]->Position();
  return GetTransform()->Position();
}

void TileBehaviour::Glow(const Eng::Handle<Eng::SpriteRenderer>& outline, bool stay) {
  if (!outline) return;
  outline->SetColor(Quarn::ColorUtils::SetAlpha(outline->Color(), 1.0f));
  auto* tile = GetSceneObject().Get();
  const std::string name = outline->GetSceneObject()->Name();
  Quarn::Engine::TweenUtil::TweenPtr tween =
      stay ? TweenUtil::GlowOutlineAndStay<Eng::SpriteRenderer>(tile, 2.0f, 0.4f, name)
           : TweenUtil::GlowOutline(tile, 2.0f, 0.0f, 1.0f, name, 3);
  _glowTween = tween;
  if (!tween) return;
  Eng::Handle<TileBehaviour> self(this);
  // Held weakly because the tween owns this callback; a strong pointer would make it keep itself
  // alive.
  std::weak_ptr<::Tweening::Tween> weak = tween;
  tween->OnKill([self, weak] {
    // Clears the field only if it still holds this tween, so a late kill cannot drop a newer glow.
    if (self && self->_glowTween == weak.lock()) self->_glowTween = nullptr;
  });
}

void TileBehaviour::GlowWrongOutline() { Glow(_wrongOutline, false); }
void TileBehaviour::GlowCorrectOutline() { Glow(_correctOutline, false); }
void TileBehaviour::GlowLessOutline() { Glow(_lessOutline, true); }

void TileBehaviour::StopGlowOutline() {
  TweenUtil::KillAndClear(_glowTween);
  ShowComponent(_wrongOutline, false);
  ShowComponent(_lessOutline, false);
  ShowComponent(_correctOutline, false);
}

void TileBehaviour::OnDestroy() { TweenUtil::KillAndClear(_glowTween); }

}  // namespace Dedoreruz::Lessons::WanderingBoard
