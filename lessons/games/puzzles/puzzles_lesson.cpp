#include "lessons/games/puzzles/puzzles_lesson.h"

#include "lessons/games/common/lesson_roles.h"

#include <charconv>
#include <cmath>

#include "core/collections/array_ext_random.h"
#include "core/collections/properties_dictionary_utils.h"
#include "engine/tween_util.h"
#include "core/log_util.h"
#include "core/network/network_sender_util.h"
#include "core/numeric/random_util.h"
#include "core/serialization/engine_stream_serializer.h"
#include "engine/sound/sound_player.h"
#include "lessons/games/puzzles/puzzles_lobby.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/network/network_prefab_pool.h"
#include "lessons/platform/states/lesson_game_state.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/room/room_client.h"
#include "platform/tween/tweens.h"

namespace Dedoreruz::Lessons::WanderingBoard {

using Halcyra::Gamelib::Numbers::MixedNumber;
using Quarn::Network::NetworkPipe;
using Quarn::Network::NetworkSenderUtil;
using Quarn::Network::SendTarget;

namespace {

constexpr float kMoveTime = 0.5f;
constexpr int kSortingRaise = 100;

using Dedoreruz::Lessons::Roles::IsPlayingActor;
using Dedoreruz::Lessons::Roles::Plays;

std::shared_ptr<LessonMode> NewMode(LessonTask task, std::int32_t min, std::int32_t max,
                                    std::vector<std::vector<std::int32_t>> values = {},
                                    std::int32_t maxRounds = 1) {
  auto mode = std::make_shared<LessonMode>();
  mode->Task = task;
  mode->Min = min;
  mode->Max = max;
  mode->Values = std::move(values);
  mode->MaxRounds = maxRounds;
  return mode;
}

LessonTask operator|(LessonTask a, LessonTask b) {
  return static_cast<LessonTask>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
bool Has(LessonTask task, LessonTask flag) {
  return (static_cast<std::int32_t>(task) & static_cast<std::int32_t>(flag)) != 0;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// An int32 as the runtime's integer parse reads it (surrounding white space,
// an optional sign); none when it does not read or does not fit.
std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// Names of the task's flags joined by commas (any case), or its number;
// 0 when it does not read.
LessonTask ParseTask(const std::optional<std::string>& text) {
  if (!text) return static_cast<LessonTask>(0);
  if (auto number = ParseInt(*text)) return static_cast<LessonTask>(*number);
  std::int32_t bits = 0;
  std::string_view rest = *text;
  while (true) {
    const auto comma = rest.find(',');
    std::string name = Trim(rest.substr(0, comma));
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "number") bits |= static_cast<std::int32_t>(LessonTask::Number);
    else if (name == "pattern") bits |= static_cast<std::int32_t>(LessonTask::Pattern);
    else if (name == "addition") bits |= static_cast<std::int32_t>(LessonTask::Addition);
    else return static_cast<LessonTask>(0);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return static_cast<LessonTask>(bits);
}

// Every "{...}" of the text is a row of two numbers; a row that does not
// read drops the whole table (none).
std::vector<std::vector<std::int32_t>> ParseValues(const std::string& text) {
  std::vector<std::vector<std::int32_t>> rows;
  std::size_t at = 0;
  while (true) {
    const auto open = text.find('{', at);
    if (open == std::string::npos) break;
    const auto close = text.find('}', open + 1);
    if (close == std::string::npos) break;
    std::vector<std::string_view> parts;
    std::string_view inner(text.data() + open + 1, close - open - 1);
    while (!inner.empty()) {
      const auto comma = inner.find(',');
      const auto part = inner.substr(0, comma);
      if (!part.empty()) parts.push_back(part);
      if (comma == std::string_view::npos) break;
      inner.remove_prefix(comma + 1);
    }
    if (parts.size() < 2) return {};
    const auto a = ParseInt(parts[0]);
    const auto b = ParseInt(parts[1]);
    if (!a || !b) return {};
    rows.push_back({*a, *b});
    at = close + 1;
  }
  return rows;
}

MixedNumber::Type KindOf(std::int32_t value) { return static_cast<MixedNumber::Type>(value); }

Eng::Handle<Eng::SceneObject> SceneObjectOf(const Net::NetworkObjectPtr& object) {
  auto* scene = dynamic_cast<NetworkSceneObject*>(object.get());
  return scene ? scene->SceneObject() : nullptr;
}

struct ThemesSlot {
  std::vector<std::shared_ptr<LessonTheme>> themes;
};

}  // namespace

const std::vector<std::shared_ptr<LessonTheme>>& PuzzlesLesson::Themes() {
  auto& slot = Eng::Device::Current().Slot<ThemesSlot>();
  if (!slot.themes.empty()) return slot.themes;
  using T = LessonTask;
  const auto theme = [](std::string name, std::vector<std::shared_ptr<LessonMode>> modes) {
    auto t = std::make_shared<LessonTheme>();
    t->Name = std::move(name);
    t->Modes = std::move(modes);
    return t;
  };
  const T numberAddition = T::Number | T::Addition;
  const T numberPattern = T::Number | T::Pattern;
  slot.themes = {
      theme("Addition (number + number)",
            {NewMode(numberAddition, 0, 5), NewMode(numberAddition, 6, 10), NewMode(numberAddition, 0, 10)}),
      theme("Perceptual Subitizing (patterns and numbers)", {NewMode(numberPattern, 1, 5)}),
      theme("Conceptual Subitizing (patterns and numbers)", {NewMode(numberPattern, 6, 10)}),
      theme("Subitizing (patterns and numbers)", {NewMode(numberPattern, 1, 10)}),
      theme("Perceptual Subitizing (patterns)", {NewMode(T::Pattern, 1, 5)}),
      theme("Conceptual Subitizing (patterns)", {NewMode(T::Pattern, 6, 10)}),
      theme("Subitizing (patterns)", {NewMode(T::Pattern, 1, 10)}),
      theme("Pre-Assessment (number + number)",
            {NewMode(numberAddition, 0, 5, {{0, 1}, {2, 1}, {3, 2}, {5, 0}}),
             NewMode(numberAddition, 6, 10, {{2, 6}, {4, 6}, {5, 4}, {3, 7}}),
             NewMode(numberAddition, 11, 20, {{10, 4}, {7, 7}, {5, 6}, {7, 5}, {9, 6}, {8, 4}, {7, 8}, {6, 7}}, 2)}),
  };
  return slot.themes;
}

PuzzlesLesson::PuzzlesLesson() {
  const auto fromMaster = [](std::int32_t actor) {
    const auto& room = Net::RoomClient::Current().CurrentRoom();
    return room && actor == room->MasterClientId();
  };
  _startSender = NetworkPipe<>::Create<PuzzlesLesson, StartPacket>(
      [](PuzzlesLesson& lesson, const std::shared_ptr<StartPacket>& packet) { lesson.OnStartPacketReceived(packet); },
      SendTarget::All);
  _startSender->SetIsLogging(true);
  _startSender->SetAcceptedSender(fromMaster);
  // The round's end and the glow come from the device that plays.
  _completedSender = NetworkPipe<>::CreateForSignal<PuzzlesLesson>(
      [](PuzzlesLesson& lesson) {
        lesson.StopRoutine(lesson._completed);
        lesson._completed = lesson.StartRoutine(lesson.CompletedRoutine());
      },
      SendTarget::All);
  _completedSender->SetAcceptedSender(&IsPlayingActor);
  _totemGlowSender = NetworkPipe<>::CreateForValue<PuzzlesLesson, bool>(
      [](PuzzlesLesson& lesson, const bool& glow) {
        if (lesson._totem) lesson._totem->SetBool("Glow", glow);
      },
      SendTarget::All | SendTarget::ImmediateToMe);
  _totemGlowSender->SetAcceptedSender(&IsPlayingActor);
}

PuzzlesLesson::~PuzzlesLesson() = default;

std::shared_ptr<States::ILessonGameState> PuzzlesLesson::CreateLessonGameState() {
  return std::make_shared<States::LessonGameState>();
}

std::shared_ptr<States::ILobbyGameState> PuzzlesLesson::CreateLessonLobbyGameState() {
  return std::make_shared<States::PuzzlesLobbyGameState>();
}

void PuzzlesLesson::OnAwake() {
  LessonOf::OnAwake();
  auto current = GameState();
  if (!current) return;
  auto state = std::dynamic_pointer_cast<States::LessonGameState>(current);
  if (!state) throw System::InvalidCastException();
  if (const auto& pool = state->Internal().NetworkPrefabPool()) {
    if (_leftPiece) pool->Add(_leftPiece->Name(), _leftPiece);
    if (_rightPiece) pool->Add(_rightPiece->Name(), _rightPiece);
  }
}

void PuzzlesLesson::OnPlayerLeft(const Net::PlayerPtr&) {
  if (Net::RoomClient::Current().IsMasterClient() && !IsInLobby()) DedoreruzController::ToAllStudentsLeftErrorState();
}

void PuzzlesLesson::MasterStart() {
  LessonOf::MasterStart();
  if (_totemUsage.empty()) _totemUsage = {0, 1, 2};
  auto packet = std::make_shared<StartPacket>();
  packet->Settings = Settings();
  packet->TotemIndex = Quarn::Collections::ArrayExt::RemoveRandom(_totemUsage);
  _startSender->Send(packet);
}

void PuzzlesLesson::OnStartPacketReceived(const std::shared_ptr<StartPacket>& packet) {
  if (!packet) return;
  Clear();
  SetSettings(packet->Settings);
  Eng::Debug::Log("TotemIndex" + std::to_string(packet->TotemIndex));
  StartLesson(packet->TotemIndex);
}

void PuzzlesLesson::StartLesson(std::int32_t totemIndex) {
  SetupMode();
  _currentRound += 1;
  auto& client = Net::RoomClient::Current();
  const auto& room = client.CurrentRoom();
  const std::int32_t players = room ? room->PlayerCount() : 1;
  if (Plays(client.IsMasterClient(), players)) PlayerStart(totemIndex);
}

void PuzzlesLesson::SetupMode() {
  namespace P = Quarn::PropertiesDictionaryUtils;
  const auto settings = Lesson::Settings();
  std::shared_ptr<ActivityProperties> properties =
      settings && settings->ActivityData ? settings->ActivityData->Properties : nullptr;
  _mode = std::make_shared<LessonMode>();
  _mode->Task = ParseTask(P::GetProperty(properties, "task", std::optional<std::string>()));
  _mode->Min = P::GetPropertyInt(properties, "min", 0);
  _mode->Max = P::GetPropertyInt(properties, "max", 0);
  _mode->MaxRounds = P::GetPropertyInt(properties, "maxRounds", 1);
  _mode->Values = ParseValues(P::GetProperty(properties, "values", ""));
}

void PuzzlesLesson::PlayerStart(std::int32_t totemIndex) {
  namespace ArrayExt = Quarn::Collections::ArrayExt;
  IsPlayer = true;
  _leftTweens.assign(kPieces, nullptr);
  _rightTweens.assign(kPieces, nullptr);

  if (totemIndex >= 0 && static_cast<std::size_t>(totemIndex) < _totemDescriptors.size()) {
    for (const auto& renderer : _totemSprite)
      if (renderer) renderer->SetSpriteObject(_totemDescriptors[static_cast<std::size_t>(totemIndex)]._sprite);
  } else {
    Quarn::LogUtil::LogError(static_cast<Eng::Object*>(this),
                             "No totem of index " + std::to_string(totemIndex) + ": the picture stays.");
  }
  if (_totem) _totem->SetInteger("Animal", totemIndex);

  const std::size_t slots = _leftSlotPositions.size();
  _leftSlotIndexes.assign(slots, 0);
  _rightSlotIndexes.assign(slots, 0);
  _leftSortings.assign(slots, false);
  _rightSortings.assign(slots, false);

  const bool pattern = Has(_mode->Task, LessonTask::Pattern);
  const bool number = Has(_mode->Task, LessonTask::Number);
  const bool addition = Has(_mode->Task, LessonTask::Addition);
  const std::size_t left = _leftPositions.size();
  // A table that does not cover this round's rows is not used: the numbers
  // are drawn from the range instead.
  const std::size_t roundFirstRow = slots * static_cast<std::size_t>(std::max(0, _currentRound - 1));
  const std::size_t leftFirstRow = left * static_cast<std::size_t>(std::max(0, _currentRound - 1));
  bool values = !_mode->Values.empty();
  if (values && (_mode->Values.size() < roundFirstRow + slots || _mode->Values.size() < leftFirstRow + left)) {
    Quarn::LogUtil::LogError(static_cast<Eng::Object*>(this),
                             "The values table has no rows for round " + std::to_string(_currentRound) +
                                 ": the numbers are drawn from the range.");
    values = false;
  }
  _correctNumbers.clear();
  if (values) {
    for (std::size_t i = 0; i < slots; ++i) {
      const auto& row = _mode->Values[roundFirstRow + i];
      _correctNumbers.push_back(addition ? row[0] + row[1] : 0);
    }
  } else {
    _correctNumbers = Quarn::RandomUtil::GetMany(static_cast<std::int32_t>(slots), _mode->Min, _mode->Max + 1);
  }

  std::vector<std::int32_t> leftPool = _correctNumbers;
  std::vector<std::int32_t> rightPool = _correctNumbers;
  using K = MixedNumber::Type;
  std::vector<K> kinds{K::Hands, K::Dice, K::TenFrame, KindOf(Eng::Random::Range(0, 3))};
  std::vector<K> rightKinds = kinds;
  std::vector<K> leftKinds(left, K::Number);
  std::vector<std::int32_t> leftValues(left, 0);

  for (std::size_t b = 0; b < left; ++b) {
    auto spawn = std::make_shared<PieceSpawnData>();
    std::int32_t d = 0;
    if (addition) {
      if (values) {
        d = b < leftPool.size() ? leftPool[b] : 0;
        const auto& row = _mode->Values[leftFirstRow + b];
        spawn->Value = row[0];
        spawn->Value2 = row[1];
      } else {
        d = ArrayExt::RemoveRandom(leftPool);
        spawn->Value = Eng::Random::Range(0, d);
        spawn->Value2 = d - spawn->Value;
      }
      spawn->IsAdditive = true;
    } else {
      const K kind = pattern ? ArrayExt::RemoveRandom(kinds) : K::Number;
      leftKinds[b] = kind;
      d = values ? (b < leftPool.size() ? leftPool[b] : 0) : ArrayExt::RemoveRandom(leftPool);
      spawn->Type = static_cast<std::int32_t>(kind);
      spawn->Value = d;
    }
    leftValues[b] = d;
    MakePiece(Side::Left, static_cast<int>(b), spawn);
  }

  for (std::size_t i = 0; i < _rightPositions.size(); ++i) {
    const std::int32_t value = ArrayExt::RemoveRandom(rightPool);
    const auto found = std::find(leftValues.begin(), leftValues.end(), value);
    const std::size_t j = found == leftValues.end() ? 0 : static_cast<std::size_t>(found - leftValues.begin());
    K kind = K::Number;
    if (!number) {
      kind = pattern && j < leftKinds.size() ? ArrayExt::RemoveRandomExcept(rightKinds, std::vector<K>{leftKinds[j]})
                                             : ArrayExt::RemoveRandom(rightKinds);
    }
    auto spawn = std::make_shared<PieceSpawnData>();
    spawn->Type = static_cast<std::int32_t>(kind);
    spawn->Value = value;
    MakePiece(Side::Right, static_cast<int>(i), spawn);
  }
}

void PuzzlesLesson::MakePiece(Side side, int index, const std::shared_ptr<PieceSpawnData>& spawn) {
  const bool isLeft = side == Side::Left;
  const auto& prefab = isLeft ? _leftPiece : _rightPiece;
  const auto& homes = isLeft ? _leftPositions : _rightPositions;
  if (!prefab || !homes[static_cast<std::size_t>(index)]) return;
  auto serializer = Quarn::Serialization::EngineStreamSerializerService::Instance();
  if (!serializer) return;
  const Eng::Vector3 home = homes[static_cast<std::size_t>(index)]->Position();
  const Eng::Vector2 jitter = Quarn::RandomUtil::RandomInCircleXY(0.5f);
  const Eng::Vector3 at = home + Eng::Vector3{jitter.x, jitter.y, 0.0f};
  Net::ValueArray data{Net::Value(serializer->Serialize(spawn))};
  auto object = Net::RoomClient::Current().CreatePlayerObject(prefab->Name(), Net::Vec3{at.x, at.y, at.z},
                                                              Net::Quat::Identity(), 0, std::move(data));
  auto piece = SceneObjectOf(object);
  if (!piece) return;
  _madePieces.push_back(object);
  const Eng::Vector2 again = Quarn::RandomUtil::RandomInCircleXY(0.5f);
  piece->TransformPtr()->SetPosition(home + Eng::Vector3{again.x, again.y, 0.0f});
  if (!isLeft) piece->TransformPtr()->SetLocalScale(prefab->TransformPtr()->LocalScale());
  (isLeft ? LeftPieces : RightPieces).push_back(piece);
  (isLeft ? _leftMixedPieces : _rightMixedPieces).push_back(piece->GetComponentInChildren<MixedNumber>(true));
  if (auto drag = piece->GetComponent<Halcyra::Lib::Util::BaseDraggableObject>()) {
    Eng::Handle<PuzzlesLesson> self(this);
    drag->BeginDrag.Subscribe([self, piece, index, side](Halcyra::Lib::Util::BaseDraggableObject*) {
      if (self) self->OnPieceBeginDrag(piece, index, side);
    });
    drag->EndDrag.Subscribe([self, piece, index, side](Halcyra::Lib::Util::BaseDraggableObject*) {
      if (self) self->OnPieceEndDrag(piece, index, side);
    });
  }
  if (!isLeft)
    if (auto animator = piece->GetComponentInChildren<Eng::Animator>(true)) animator->SetBool("Block_right_side", true);
}

PuzzlesLesson::SideParts PuzzlesLesson::PartsOf(Side side) {
  if (side == Side::Left)
    return {&_leftSlotPositions, &_leftSlotIndexes, &_leftPositions, &LeftPieces, &_leftTweens, &_leftSortings};
  return {&_rightSlotPositions, &_rightSlotIndexes, &_rightPositions, &RightPieces, &_rightTweens, &_rightSortings};
}

void PuzzlesLesson::RaiseSorting(const Eng::Handle<Eng::SceneObject>& piece, int delta) {
  if (!piece) return;
  for (const auto& renderer : piece->GetComponentsInChildren<Eng::Renderer>(true))
    if (renderer) renderer->SetSortingOrder(renderer->SortingOrder() + delta);
}

void PuzzlesLesson::OnPieceBeginDrag(const Eng::Handle<Eng::SceneObject>& piece, int index, Side side) {
  auto parts = PartsOf(side);
  const auto i = static_cast<std::size_t>(index);
  if (i >= parts.tweens->size() || i >= parts.sortings->size() || !piece) return;
  Quarn::Engine::TweenUtil::TryKill((*parts.tweens)[i]);
  if (auto animator = piece->GetComponentInChildren<Eng::Animator>(true)) animator->SetBool("IsDragging", true);
  Quarn::Sound::SoundUtil::PlayInstance(_takePuzzle);
  if (!(*parts.sortings)[i]) {
    (*parts.sortings)[i] = true;
    RaiseSorting(piece, kSortingRaise);
  }
}

void PuzzlesLesson::OnPieceEndDrag(const Eng::Handle<Eng::SceneObject>& piece, int index, Side side) {
  auto parts = PartsOf(side);
  auto& slots = *parts.slots;
  auto& indexes = *parts.indexes;
  auto& tweens = *parts.tweens;
  const auto i = static_cast<std::size_t>(index);
  if (i >= tweens.size() || !piece) return;
  const auto move = [&](std::size_t which, Eng::Vector3 to) -> Tweening::TweenPtr {
    const auto& target = (*parts.pieces)[which];
    if (!target) return nullptr;
    return Tweening::Move(target->TransformPtr(), to, kMoveTime);
  };
  int prev = -1;
  for (std::size_t s = 0; s < indexes.size(); ++s)
    if (indexes[s] == index + 1) prev = static_cast<int>(s);
  Quarn::Engine::TweenUtil::TryKill(tweens[i]);

  auto collider = piece->GetComponentInChildren<Eng::Collider2D>();
  for (std::size_t s = 0; s < slots.size() && s < indexes.size(); ++s) {
    if (!slots[s] || !collider) continue;
    const Eng::Vector3 point = slots[s]->Position();
    if (!collider->OverlapPoint(Eng::Vector2{point.x, point.y})) continue;
    if (static_cast<int>(s) == prev || indexes[s] < 1) {
      if (prev >= 0) indexes[static_cast<std::size_t>(prev)] = 0;
    } else {
      const auto j = static_cast<std::size_t>(indexes[s] - 1);
      if (j < tweens.size()) {
        Quarn::Engine::TweenUtil::TryKill(tweens[j]);
        if (prev < 0) {
          tweens[j] = move(j, (*parts.homes)[j] ? (*parts.homes)[j]->Position() : Eng::Vector3{});
        } else {
          indexes[static_cast<std::size_t>(prev)] = indexes[s];
          tweens[j] = move(j, slots[static_cast<std::size_t>(prev)]->Position());
        }
      }
    }
    indexes[s] = index + 1;
    auto tween = Tweening::Move(piece->TransformPtr(), point, kMoveTime);
    Eng::Handle<PuzzlesLesson> self(this);
    tween->OnComplete([self, piece, i, side] {
      if (!self) return;
      auto done = self->PartsOf(side);
      if (i < done.sortings->size() && (*done.sortings)[i]) {
        (*done.sortings)[i] = false;
        RaiseSorting(piece, -kSortingRaise);
      }
    });
    tweens[i] = tween;
    Quarn::Sound::SoundUtil::PlayInstance(_placePuzzle);
    if (IsAllCorrect()) {
      SendGlow(false);
      NetworkSenderUtil::SendSignal(_completedSender);
    } else {
      SendGlow(AllSlotsFilled());
    }
    return;
  }
  if (prev >= 0) indexes[static_cast<std::size_t>(prev)] = 0;
  if (auto animator = piece->GetComponentInChildren<Eng::Animator>(true)) animator->SetBool("IsDragging", false);
  tweens[i] = Tweening::Move(piece->TransformPtr(), (*parts.homes)[i] ? (*parts.homes)[i]->Position() : Eng::Vector3{},
                             kMoveTime);
  SendGlow(false);
}

void PuzzlesLesson::SendGlow(bool glow) { NetworkSenderUtil::SendValue(_totemGlowSender, glow); }

std::optional<std::int32_t> PuzzlesLesson::SlotValue(Side side, int slot) const {
  const auto& indexes = side == Side::Left ? _leftSlotIndexes : _rightSlotIndexes;
  const auto& numbers = side == Side::Left ? _leftMixedPieces : _rightMixedPieces;
  if (slot < 0 || static_cast<std::size_t>(slot) >= indexes.size()) return std::nullopt;
  const std::int32_t entry = indexes[static_cast<std::size_t>(slot)];
  if (entry < 1 || static_cast<std::size_t>(entry - 1) >= numbers.size()) return std::nullopt;
  const auto& number = numbers[static_cast<std::size_t>(entry - 1)];
  if (!number) return std::nullopt;
  return number->CurrentNumber();
}

bool PuzzlesLesson::IsAllCorrect() const {
  for (std::size_t s = 0; s < _correctNumbers.size(); ++s) {
    const auto left = SlotValue(Side::Left, static_cast<int>(s));
    const auto right = SlotValue(Side::Right, static_cast<int>(s));
    if (!left || !right || *left != *right) return false;
  }
  return true;
}

bool PuzzlesLesson::AllSlotsFilled() const {
  for (std::size_t s = 0; s < _leftSlotIndexes.size(); ++s)
    if (_leftSlotIndexes[s] < 1 || s >= _rightSlotIndexes.size() || _rightSlotIndexes[s] < 1) return false;
  return true;
}

void PuzzlesLesson::Editor_Win() { NetworkSenderUtil::SendSignal(_completedSender); }

Eng::Routine PuzzlesLesson::CompletedRoutine() {
  for (auto* list : {&LeftPieces, &RightPieces})
    for (const auto& piece : *list)
      if (piece)
        if (auto drag = piece->GetComponent<Halcyra::Lib::Util::BaseDraggableObject>()) drag->SetEnabled(false);
  co_await Eng::Seconds(1.0f);
  Quarn::Sound::SoundUtil::PlayInstance(_winSound);
  if (_totem) {
    _totem->ResetTrigger("Reset");
    _totem->SetTrigger("Action");
  }
  for (auto* list : {&LeftPieces, &RightPieces})
    for (const auto& piece : *list) BurnAndFade(piece);
  co_await Eng::Seconds(3.0f);
  const std::int32_t rounds = _mode ? _mode->MaxRounds : 1;
  if (_currentRound >= rounds) {
    _currentRound = 0;
    ShowVictoryView(_victorySprite);
  } else if (Net::RoomClient::Current().IsMasterClient()) {
    // The master's own start packet runs within this send, and its clear
    // must not stop the routine that is running it.
    _finishingRound = true;
    MasterStart();
    _finishingRound = false;
  }
}

void PuzzlesLesson::BurnAndFade(const Eng::Handle<Eng::SceneObject>& piece) {
  if (!piece) return;
  if (auto animator = piece->GetComponentInChildren<Eng::Animator>(true)) animator->SetTrigger("Burn");
  for (const auto& renderer : piece->GetComponentsInChildren<Eng::Renderer>(true)) {
    if (!renderer || renderer->Owner() == piece.Get()) continue;
    if (dynamic_cast<Eng::ParticleSystemRenderer*>(renderer.Get())) continue;
    if (renderer->Owner()->GetComponent<Eng::RichTextLabel>()) continue;
    auto material = renderer->GetMaterial();
    if (!material) continue;
    Tweening::To<float>(
        [material]() { return material ? material->MainColor().a : 0.0f; },
        [material](float a) {
          if (!material) return;
          auto color = material->MainColor();
          color.a = a;
          material->SetMainColor(color);
        },
        0.0f, 1.0f);
  }
  for (const auto& label : piece->GetComponentsInChildren<Eng::RichTextLabel>(true)) {
    if (!label) continue;
    Tweening::To<float>([label]() { return label ? label->Alpha() : 0.0f; },
                        [label](float a) {
                          if (label) label->SetAlpha(a);
                        },
                        0.0f, 1.0f);
  }
}

void PuzzlesLesson::Clear() {
  LessonOf::Clear();
  if (!_finishingRound) StopRoutine(_completed);
  if (_totem) _totem->SetTrigger("Reset");
  if (IsPlayer) {
    auto& client = Net::RoomClient::Current();
    for (const auto& object : _madePieces)
      if (object && SceneObjectOf(object)) client.Destroy(object);
  }
  _madePieces.clear();
  LeftPieces.clear();
  RightPieces.clear();
  _leftMixedPieces.clear();
  _rightMixedPieces.clear();
}

void PuzzlesLesson::AddRemotePiece(const Eng::Handle<Eng::SceneObject>& piece) {
  if (LeftPieces.size() <= 3) LeftPieces.push_back(piece);
  else RightPieces.push_back(piece);
}

Eng::Vector3 PuzzlesLesson::SlotPosition(Side side, int slot) const {
  const auto& slots = side == Side::Left ? _leftSlotPositions : _rightSlotPositions;
  const auto& at = slots.at(static_cast<std::size_t>(slot));
  return at ? at->Position() : Eng::Vector3{};
}

Eng::Vector3 PuzzlesLesson::HomePosition(Side side, int index) const {
  const auto& homes = side == Side::Left ? _leftPositions : _rightPositions;
  const auto& at = homes.at(static_cast<std::size_t>(index));
  return at ? at->Position() : Eng::Vector3{};
}

std::int32_t PuzzlesLesson::NumberOf(const Eng::Handle<Eng::SceneObject>& piece) {
  if (!piece) return -1;
  auto number = piece->GetComponentInChildren<MixedNumber>(true);
  return number ? number->CurrentNumber() : -1;
}

// ---- PuzzlePiece ----

std::string PuzzlePiece::AdditiveText() const {
  if (!_spawn || !_spawn->IsAdditive) return {};
  return std::to_string(_spawn->Value) + "+" + std::to_string(_spawn->Value2);
}

void PuzzlePiece::Start() {
  auto* view = GetNetworkView();
  auto serializer = Quarn::Serialization::EngineStreamSerializerService::Instance();
  if (view && serializer && view->InstantiationData() && !view->InstantiationData()->empty() &&
      (*view->InstantiationData())[0].Kind() == Net::ValueKind::Bytes) {
    try {
      _spawn = serializer->Deserialize<PuzzlesLesson::PieceSpawnData>(
          std::span<const std::uint8_t>((*view->InstantiationData())[0].AsBytes()));
    } catch (const System::Exception& e) {
      Quarn::LogUtil::LogError(static_cast<Eng::Object*>(this), std::string("A piece's record does not read: ") + e.what());
    }
  }
  if (_spawn) Show(*_spawn);
  else Quarn::LogUtil::LogError(static_cast<Eng::Object*>(this), "A piece came without its record: it shows nothing.");
  if (view && !view->IsMine()) {
    if (auto drag = GetComponent<Halcyra::Lib::Util::BaseDraggableObject>()) drag->SetEnabled(false);
    auto current = Lesson::GameState();
    auto lesson = current ? current->Lesson() : nullptr;
    if (auto* puzzles = dynamic_cast<PuzzlesLesson*>(lesson.Get())) puzzles->AddRemotePiece(Eng::Handle<Eng::SceneObject>(Owner()));
  }
}

void PuzzlePiece::Show(const PuzzlesLesson::PieceSpawnData& spawn) {
  auto number = GetComponentInChildren<MixedNumber>(true);
  if (spawn.IsAdditive) {
    if (number) {
      number->Owner()->SetActive(false);
      number->SetCurrentNumber(spawn.Value + spawn.Value2);
    }
    if (_additiveLabel) _additiveLabel->SetText(AdditiveText());
    return;
  }
  if (auto additive = GetTransform()->Find("Pattern/Additive")) additive->Owner()->SetActive(false);
  if (spawn.Type < 0 || spawn.Type >= static_cast<std::int32_t>(MixedNumber::Type::Count)) {
    Quarn::LogUtil::LogError(static_cast<Eng::Object*>(this),
                             "A piece of an unknown kind " + std::to_string(spawn.Type) + " shows nothing.");
    return;
  }
  if (number) number->SetInfo(KindOf(spawn.Type), spawn.Value);
}

void PuzzlePiece::OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo&) {
  auto transform = GetTransform();
  if (!transform) return;
  if (stream.IsWriting()) {
    const Eng::Vector3 p = transform->Position();
    stream.SendNext(Net::Vec3{p.x, p.y, p.z});
    return;
  }
  const Net::Value value = stream.ReceiveNext();
  if (value.Kind() != Net::ValueKind::Vector3) return;
  const Net::Vec3 p = value.AsVector3();
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  transform->SetPosition(Eng::Vector3{p.x, p.y, p.z});
}

}  // namespace Dedoreruz::Lessons::WanderingBoard
