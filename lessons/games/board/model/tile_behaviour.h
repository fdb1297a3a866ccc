#pragma once
// The scene component of one board tile (on the tile template; the lesson
// clones one per tile of the path): what the tile shows, where heroes stand
// on it (four slots) and its outline glows. The tile object carries a 2D
// collider through which a dropped hero finds the tile under it.
#include <array>
#include <memory>
#include <vector>

#include "lessons/games/board/model/board_model.h"
#include "lessons/games/board/model/tile_data.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "engine/tween_util.h"

namespace Dedoreruz::Lessons::WanderingBoard {

class TileBehaviour final : public Eng::Behaviour {
  SYSTEM_CLASS(TileBehaviour, "Dedoreruz.Lessons.WanderingBoard.TileBehaviour", Eng::Behaviour)

 public:
  static constexpr int SlotCount = 4;

  const TileDataPtr& Data() const { return _data; }
  void SetData(TileDataPtr data) { _data = std::move(data); }
  // The heroes standing here, by slot; an empty slot is none.
  Model::Slots OccupiedPositions{};

  // Hides the label, every sign and every picture, then shows the label
  // (Number) or the sign of the kind; picture kinds show their pictures
  // through SetCustomPictures.
  void SetType(TileType type);
  // The label shows the number in decimal.
  void SetNumber(int number);
  // Picture i on renderer i while there are renderers; the rest hidden.
  void SetCustomPictures(const std::vector<Eng::Handle<Eng::Sprite>>& pictures);
  // The scene position of a slot's marker (the tile's own position when
  // the template has no marker there).
  Eng::Vector3 GetPosition(int slot) const;

  // Three blinks of the outline over 2 s, from alpha 1 down to 0.
  void GlowWrongOutline();
  void GlowCorrectOutline();
  // The "less" outline glows down to alpha 0.4 and stays.
  void GlowLessOutline();
  // Stops the running glow and hides all three outlines.
  void StopGlowOutline();

  static void Describe(auto& t) {
    t.Field("_number", &TileBehaviour::_number)
        .Field("_passTurnSign", &TileBehaviour::_passTurnSign)
        .Field("_additionalTurnSign", &TileBehaviour::_additionalTurnSign)
        .Field("_backArrowSign", &TileBehaviour::_backArrowSign)
        .Field("_forwardArrowSign", &TileBehaviour::_forwardArrowSign)
        .Field("_heroPositions", &TileBehaviour::_heroPositions)
        .Field("_wrongOutline", &TileBehaviour::_wrongOutline)
        .Field("_lessOutline", &TileBehaviour::_lessOutline)
        .Field("_correctOutline", &TileBehaviour::_correctOutline)
        .Field("_customPictures", &TileBehaviour::_customPictures);
  }

 protected:
  void OnDestroy() override;

 private:
  void Glow(const Eng::Handle<Eng::SpriteRenderer>& outline, bool stay);

  Eng::Handle<Eng::RichTextLabel> _number;
  Eng::Handle<Eng::SceneObject> _passTurnSign;
  Eng::Handle<Eng::SceneObject> _additionalTurnSign;
  Eng::Handle<Eng::SceneObject> _backArrowSign;
  Eng::Handle<Eng::SceneObject> _forwardArrowSign;
  std::vector<Eng::Handle<Eng::Transform>> _heroPositions;
  Eng::Handle<Eng::SpriteRenderer> _wrongOutline;
  Eng::Handle<Eng::SpriteRenderer> _lessOutline;
  Eng::Handle<Eng::SpriteRenderer> _correctOutline;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _customPictures;

  TileDataPtr _data;
  Quarn::Engine::TweenUtil::TweenPtr _glowTween;
};

}  // namespace Dedoreruz::Lessons::WanderingBoard
