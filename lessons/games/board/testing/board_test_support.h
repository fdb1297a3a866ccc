#pragma once
// Shared by the board game's tests: the wire table of this library, named
// pictures and letter settings, tiles on the current device and a model
// laid from generated tile data.
#include <memory>
#include <string>
#include <vector>

#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/wire_type_table.h"
#include "lessons/games/board/model/board_model.h"
#include "lessons/games/board/model/tile_behaviour.h"
#include "lessons/games/lesson_games_setup.h"
#include "lessons/games/lessons_games_types.h"
#include "platform/engine/device/device.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/scene_object.h"

namespace Dedoreruz::Lessons::WanderingBoard::Testing {

// Built once, shared by every device (it is immutable).
inline std::shared_ptr<const Quarn::Serialization::TypeCreatorStream> BoardWireRegistry() {
  static const std::shared_ptr<const Quarn::Serialization::TypeCreatorStream> registry = [] {
    ::Lessons::Games::RegisterLessonsGamesTypes();
    return std::shared_ptr<const Quarn::Serialization::TypeCreatorStream>(
        Quarn::Serialization::CreateWireTypeRegistry(::Lessons::Games::LessonGamesWireTypeLibraries()));
  }();
  return registry;
}

// The current device's serializer service over the table.
inline std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> InstallBoardSerializer() {
  auto service = Quarn::Serialization::CreateStreamSerializerService(BoardWireRegistry());
  service->Initialize();
  return service;
}

// A picture named after the word it shows, on the current device.
inline Eng::Handle<Eng::Sprite> Picture(const std::string& name) {
  auto sprite = Eng::Sprite::Create(Eng::Texture2D::Create(4, 4), Eng::Rect(0, 0, 4, 4), Eng::Vector2(0.5f, 0.5f));
  sprite->SetName(name);
  return sprite;
}

// A letter and its pictures.
inline LetterImagesSettings Letter(const std::string& letter, const std::vector<std::string>& words) {
  LetterImagesSettings settings;
  settings.Letter = letter;
  for (const auto& word : words) settings.Images.push_back(Picture(word));
  return settings;
}

// One tile object per data item, in path order, placed in the model's
// path and grid (the grid sized by the model).
inline void LayTiles(Model& model, const std::vector<TileDataPtr>& tiles) {
  model.Grid = std::make_shared<TileGrid>(model.GridSize);
  model.Path.clear();
  for (const auto& data : tiles) {
    auto object = Eng::SceneObject::Create("Tile");
    auto tile = object->AddComponent<TileBehaviour>();
    tile->SetData(data);
    model.Path.push_back(tile);
    if (model.Grid->IsInside(data->Pos)) model.Grid->Set(data->Pos, tile);
  }
}

// n plain number tiles in one row.
inline void LayNumberTiles(Model& model, int n) {
  std::vector<TileDataPtr> tiles;
  for (int i = 0; i < n; ++i) {
    auto data = std::make_shared<TileData>(TileType::Number);
    data->Pos = {i, 0};
    tiles.push_back(data);
  }
  model.GridSize = {n, 1};
  LayTiles(model, tiles);
}

// Heroes of the given names, on the current device: each a template with an
// animator of the hero's parameters, a 2D collider and the mark "SelectedFx".
inline Eng::Handle<HeroDescriptorCollector> Heroes(const std::vector<std::string>& names) {
  auto controller = Eng::DataAsset::CreateInstance<Eng::AnimatorController>();
  controller->AddParameter("Walk", Eng::AnimatorControllerParameterType::Bool);
  controller->AddParameter("Frozen", Eng::AnimatorControllerParameterType::Bool);
  for (const char* trigger : {"WrongAnswer", "RightAnswer", "Win"})
    controller->AddParameter(trigger, Eng::AnimatorControllerParameterType::Trigger);
  controller->AddLayer("Base Layer");
  auto collector = Eng::DataAsset::CreateInstance<HeroDescriptorCollector>();
  for (const auto& name : names) {
    auto prefab = Eng::SceneObject::Create(name + "Hero");
    prefab->SetActive(false);
    prefab->AddComponent<Eng::Animator>()->_controller = controller;
    prefab->AddComponent<Eng::BoxCollider2D>();
    auto fx = Eng::SceneObject::Create("SelectedFx");
    fx->TransformPtr()->SetParent(prefab->TransformPtr());
    auto hero = Eng::DataAsset::CreateInstance<HeroDescriptor>();
    hero->SetName(name);
    hero->Prefab = prefab;
    collector->_assets.push_back(hero);
  }
  return collector;
}

}  // namespace Dedoreruz::Lessons::WanderingBoard::Testing

#include <functional>

#include "platform/room/room_harness.h"

namespace Dedoreruz::Lessons::WanderingBoard::Testing {

// Devices of one room on the in-process relay: device 0 (the teacher)
// creates the room, the others join it; each device has the board's wire
// table.
class BoardRoom {
 public:
  explicit BoardRoom(std::size_t devices, std::uint8_t maxPlayers = 4) {
    for (std::size_t i = 0; i < devices; ++i) {
      auto& device = h.AddDevice(i == 0 ? "teacher" : "pupil" + std::to_string(i));
      Eng::Device::Scope scope(device);
      serializers.push_back(InstallBoardSerializer());
      Net::RoomClient::Current().Connect();
    }
    h.RunUntil([&] {
      for (std::size_t i = 0; i < devices; ++i)
        if (!C(i).IsInLobby()) return false;
      return true;
    }, 30);
    Net::RoomOptions options;
    options.MaxPlayers = maxPlayers;
    options.PlayerTtl = 1000;
    C(0).CreateRoom("Board_room", options);
    h.RunUntil([&] { return C(0).IsInRoom(); }, 30);
    for (std::size_t i = 1; i < devices; ++i) {
      C(i).JoinRoom("Board_room");
      h.RunUntil([&] { return C(i).IsInRoom(); }, 30);
    }
    h.StepFrames(3);
  }
  Eng::Device& D(std::size_t i) { return h.Device(i); }
  Net::RoomClient& C(std::size_t i) { return h.Client(i); }
  std::int32_t Actor(std::size_t i) { return C(i).LocalPlayer()->ActorNumber(); }
  // Runs f with the device current.
  template <class F>
  auto On(std::size_t i, F&& f) {
    Eng::Device::Scope scope(D(i));
    return f();
  }

  Net::RoomHarness h{Net::RoomHarness::Options{}};
  std::vector<std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService>> serializers;
};

}  // namespace Dedoreruz::Lessons::WanderingBoard::Testing
