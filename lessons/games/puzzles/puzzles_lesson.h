#pragma once
// The puzzles lesson: a totem with four slots, four left pieces (patterns,
// numerals or additions such as 2+3) and four right pieces (numerals or
// patterns); a round is won when every slot holds a left and a right piece
// of the same number. One pupil and the teacher, or the teacher alone.
//
//   master    draws the totem (a bag of the three totems, none repeated
//             until the bag is empty) and sends the start packet to all
//   playing   (the master alone in the room, else the other device of a
//             room of two) draws the numbers and the pieces' kinds and
//             creates the pieces as networked objects, each carrying its
//             serialised spawn record as creation data; it alone judges
//             the slots and sends the totem glow and the completion signal
//   watching  builds the same faces from the creation data; the pieces'
//             positions follow the playing device's through the pieces'
//             own networked transform (PuzzlePiece)
//   round     completion: pieces locked, 1 s, win sound, totem "Action",
//             pieces burn and fade, 3 s; then the next round from the
//             master, or after the mode's rounds the victory view
//
// The rules come from the catalogue row's properties: "task" (Number,
// Pattern, Addition, joined by commas), "min", "max", "maxRounds" and
// "values" ("{a,b}{c,d}...": fixed pairs; a table that does not read is
// dropped and the numbers are drawn from min..max).
//
// Peer input: the start packet is obeyed only from the room's master
// client, a piece's creation data that does not read leaves the piece
// showing nothing (logged), and a transform that is not finite is dropped.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appservices/numbers/composite_numbers.h"
#include "core/network/network_pipe.h"
#include "engine/behaviours/draggable_object.h"
#include "engine/sound/sound.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/platform/sync/state_digest.h"
#include "lessons/platform/network/room_observed_behaviour.h"
#include "lessons/platform/records/lesson_records.h"
#include "lessons/platform/records/lesson_theme.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/routine.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Dedoreruz {

// Wire type 30: nothing of its own (the base's creation settings and
// catalogue row).
class PuzzlesLessonSettings final : public LessonSettings {
  SYSTEM_CLASS(PuzzlesLessonSettings, "Dedoreruz.PuzzlesLessonSettings", LessonSettings)

 public:
  QUARN_WIRE_TYPE_ID(30)
  QUARN_WIRE_DESCRIBED(PuzzlesLessonSettings)
  static void Describe(auto&) {}
};

}  // namespace Dedoreruz

namespace Dedoreruz::Lessons::WanderingBoard {

class PuzzlePiece;

class PuzzlesLesson final : public LessonOf<PuzzlesLessonSettings> {
  SYSTEM_CLASS(PuzzlesLesson, "Dedoreruz.Lessons.WanderingBoard.PuzzlesLesson", LessonOf<PuzzlesLessonSettings>)

 public:
  class StartPacket;
  class PieceSpawnData;
  struct TotemDescriptor {
    SYSTEM_STRUCT(TotemDescriptor, "Dedoreruz.Lessons.WanderingBoard.PuzzlesLesson+TotemDescriptor")
    Eng::Handle<Eng::Sprite> _sprite;
    std::int32_t _animalIndex = 0;  // not read
    static void Describe(auto& t) {
      t.Field("_sprite", &TotemDescriptor::_sprite).Field("_animalIndex", &TotemDescriptor::_animalIndex);
    }
  };
  enum class Side { Left, Right };
  static constexpr int kPieces = 4;

  PuzzlesLesson();
  ~PuzzlesLesson() override;

  // The eight themes of the lesson (per device, made on first use); the
  // start-up registers them with the serializer's linker as permanent links.
  static const std::vector<std::shared_ptr<Theme>>& Themes();

  // This device has played a round.
  bool IsPlayer = false;
  std::vector<Eng::Handle<Eng::SceneObject>> LeftPieces;
  std::vector<Eng::Handle<Eng::SceneObject>> RightPieces;

  // What the round is played by (none before the first start packet).
  const std::shared_ptr<Mode>& CurrentMode() const { return _mode; }
  std::int32_t CurrentRound() const { return _currentRound; }
  const std::vector<std::int32_t>& CorrectNumbers() const { return _correctNumbers; }
  // Per slot: 1 + the index of the piece in it, 0 when empty.
  const std::vector<std::int32_t>& SlotIndexes(Side side) const {
    return side == Side::Left ? _leftSlotIndexes : _rightSlotIndexes;
  }
  // The slot points and home points of a side (world positions).
  Eng::Vector3 SlotPosition(Side side, int slot) const;
  Eng::Vector3 HomePosition(Side side, int index) const;
  // The totems not drawn yet.
  const std::vector<std::int32_t>& TotemBag() const { return _totemUsage; }
  const Eng::Handle<Eng::Animator>& Totem() const { return _totem; }
  // The number a piece stands for (its number visual's), -1 without one.
  static std::int32_t NumberOf(const Eng::Handle<Eng::SceneObject>& piece);

  std::shared_ptr<States::ILessonGameState> CreateLessonGameState() override;
  std::shared_ptr<States::ILobbyGameState> CreateLessonLobbyGameState() override;
  void OnPlayerLeft(const Net::PlayerPtr& player) override;
  // The base's, a totem from the bag, the start packet to all.
  void MasterStart() override;
  // The base's, the totem reset, the pieces this device made destroyed
  // through the room service, the lists emptied.
  void Clear() override;

  // Every device, on the start packet.
  void StartLesson(std::int32_t totemIndex);
  // The rules of the round from the catalogue row's properties.
  void SetupMode();
  // The playing device: the totem shown, the numbers drawn, the pieces made.
  void PlayerStart(std::int32_t totemIndex);

  void OnPieceBeginDrag(const Eng::Handle<Eng::SceneObject>& piece, int index, Side side);
  void OnPieceEndDrag(const Eng::Handle<Eng::SceneObject>& piece, int index, Side side);
  // Both pieces of every slot that takes part stand for the same number.
  bool IsAllCorrect() const;
  // What a person sees of the round and what decides it: the round, each
  // piece's face, which piece stands in which slot, the totem's glow.
  Dedoreruz::Classroom::StateDigest Digest() const;
  // An editor hook: the completion signal.
  void Editor_Win();

  // A watching device's networked piece (PuzzlePiece's start).
  void AddRemotePiece(const Eng::Handle<Eng::SceneObject>& piece);

  static void Describe(auto& t) {
    using L = PuzzlesLesson;
    t.Field("_leftPiece", &L::_leftPiece)
        .Field("_rightPiece", &L::_rightPiece)
        .Field("_leftPositions", &L::_leftPositions)
        .Field("_rightPositions", &L::_rightPositions)
        .Field("_leftSlotPositions", &L::_leftSlotPositions)
        .Field("_rightSlotPositions", &L::_rightSlotPositions)
        .Field("_totem", &L::_totem)
        .Field("_totemSprite", &L::_totemSprite)
        .Field("_victorySprite", &L::_victorySprite)
        .Field("_takePuzzle", &L::_takePuzzle)
        .Field("_placePuzzle", &L::_placePuzzle)
        .Field("_winSound", &L::_winSound)
        .Field("_totemDescriptors", &L::_totemDescriptors);
  }

  QUARN_PIPES(LessonOf<PuzzlesLessonSettings>, _startSender, _completedSender, _totemGlowSender)

 protected:
  // The base's creation step, then the piece templates into the lesson
  // state's networked template pool under their object names.
  void OnAwake() override;

 private:
  struct SideParts {
    std::vector<Eng::Handle<Eng::Transform>>* slots;
    std::vector<std::int32_t>* indexes;
    std::vector<Eng::Handle<Eng::Transform>>* homes;
    std::vector<Eng::Handle<Eng::SceneObject>>* pieces;
    std::vector<Tweening::TweenPtr>* tweens;
    std::vector<bool>* sortings;
  };
  SideParts PartsOf(Side side);
  void OnStartPacketReceived(const std::shared_ptr<StartPacket>& packet);
  Eng::Routine CompletedRoutine();
  std::optional<std::int32_t> SlotValue(Side side, int slot) const;
  bool AllSlotsFilled() const;
  void SendGlow(bool glow);
  void MakePiece(Side side, int index, const std::shared_ptr<PieceSpawnData>& spawn);
  void BurnAndFade(const Eng::Handle<Eng::SceneObject>& piece);
  static void RaiseSorting(const Eng::Handle<Eng::SceneObject>& piece, int delta);

  Eng::Handle<Eng::SceneObject> _leftPiece;
  Eng::Handle<Eng::SceneObject> _rightPiece;
  std::vector<Eng::Handle<Eng::Transform>> _leftPositions;
  std::vector<Eng::Handle<Eng::Transform>> _rightPositions;
  std::vector<Eng::Handle<Eng::Transform>> _leftSlotPositions;
  std::vector<Eng::Handle<Eng::Transform>> _rightSlotPositions;
  Eng::Handle<Eng::Animator> _totem;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> _totemSprite;
  Eng::Handle<Eng::Sprite> _victorySprite;
  Quarn::Sound::Sound::SoundData _takePuzzle;
  Quarn::Sound::Sound::SoundData _placePuzzle;
  Quarn::Sound::Sound::SoundData _winSound;
  std::vector<TotemDescriptor> _totemDescriptors;

  std::vector<Tweening::TweenPtr> _leftTweens;
  std::vector<Tweening::TweenPtr> _rightTweens;
  std::vector<Eng::Handle<Halcyra::Gamelib::Numbers::MixedNumber>> _leftMixedPieces;
  std::vector<Eng::Handle<Halcyra::Gamelib::Numbers::MixedNumber>> _rightMixedPieces;
  std::vector<std::int32_t> _totemUsage;
  std::vector<std::int32_t> _correctNumbers;
  std::vector<std::int32_t> _leftSlotIndexes;
  std::vector<std::int32_t> _rightSlotIndexes;
  std::vector<bool> _leftSortings;
  std::vector<bool> _rightSortings;
  std::int32_t _currentRound = 0;
  std::shared_ptr<Mode> _mode;
  std::vector<Net::NetworkObjectPtr> _madePieces;
  // The round's end while it runs (a restart stops it).
  Eng::RoutineHandle _completed;
  bool _finishingRound = false;

  std::shared_ptr<Quarn::Network::NetworkPipe<PuzzlesLesson, StartPacket>> _startSender;
  std::shared_ptr<Quarn::Network::SignalPipe<PuzzlesLesson>> _completedSender;
  std::shared_ptr<Quarn::Network::ValuePipe<PuzzlesLesson, bool>> _totemGlowSender;
};

// Wire type 33: the settings (an object reference) and the totem.
class PuzzlesLesson::StartPacket final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(StartPacket, "Dedoreruz.Lessons.WanderingBoard.PuzzlesLesson+StartPacket", System::Object)

 public:
  std::shared_ptr<PuzzlesLessonSettings> Settings;
  std::int32_t TotemIndex = 0;

  QUARN_WIRE_TYPE_ID(33)
  QUARN_WIRE_DESCRIBED(StartPacket)
  static void Describe(auto& t) {
    t.Field("Settings", &StartPacket::Settings).Field("TotemIndex", &StartPacket::TotemIndex);
  }
};

// Wire type 32: what a networked piece shows. Never sent through a pipe:
// it is a one-object message of the stream serializer, the single element
// of the piece's creation data.
class PuzzlesLesson::PieceSpawnData final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(PieceSpawnData, "Dedoreruz.Lessons.WanderingBoard.PuzzlesLesson+PieceSpawnData", System::Object)

 public:
  // The MixedNumber form of a plain piece (TenFrame 0, Hands 1, Dice 2, Number 3).
  std::int32_t Type = 0;
  // The number, or an addition's first term.
  std::int32_t Value = 0;
  std::int32_t Value2 = 0;
  bool IsAdditive = false;

  QUARN_WIRE_TYPE_ID(32)
  QUARN_WIRE_DESCRIBED(PieceSpawnData)
  static void Describe(auto& t) {
    t.Field("Type", &PieceSpawnData::Type)
        .Field("Value", &PieceSpawnData::Value)
        .Field("Value2", &PieceSpawnData::Value2)
        .Field("IsAdditive", &PieceSpawnData::IsAdditive);
  }
};

// On both piece templates. When a networked piece comes into being it reads
// its spawn record from the creation data and shows it; on the watching
// device it is locked and joins the lesson's lists (the four left pieces
// are created first). Its position travels in the per-tick stream from the
// device that made it.
class PuzzlePiece final : public Dedoreruz::Network::RoomObservedBehaviour {
  SYSTEM_CLASS(PuzzlePiece, "Dedoreruz.Lessons.WanderingBoard.PuzzlePiece", Dedoreruz::Network::RoomObservedBehaviour)

 public:
  static void Describe(auto& t) { t.Field("_additiveLabel", &PuzzlePiece::_additiveLabel); }

  // The record shown (none before start, or when the creation data did not read).
  const std::shared_ptr<PuzzlesLesson::PieceSpawnData>& Spawn() const { return _spawn; }
  // The label text of an addition ("{0}+{1}").
  std::string AdditiveText() const;

  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo& info) override;

 protected:
  void Start() override;

 private:
  void Show(const PuzzlesLesson::PieceSpawnData& spawn);

  Eng::Handle<Eng::RichTextLabel> _additiveLabel;
  std::shared_ptr<PuzzlesLesson::PieceSpawnData> _spawn;
};

}  // namespace Dedoreruz::Lessons::WanderingBoard
