#pragma once
// The representative message of the wire format's benchmark and of its
// golden test: a lesson state of 26 objects (the lesson, 8 players, one
// theme every player shares, 16 board tiles), with strings, arrays, shared
// references and a cycle (each player refers back to the lesson). The
// classes take wire ids 41-44 after the application's table; the golden
// test pins the bytes of this graph, so a change here is a change of the
// pinned message.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/serialization/wire_fields.h"
#include "core/serialization/wire_type_table.h"

namespace Quarn::Serialization::Sample {

class Lesson;

class LessonTheme final : public SerializableObject {
  SYSTEM_CLASS(LessonTheme, "Sample.Serialization.Theme", System::Object)

 public:
  std::optional<std::string> Name;
  std::int32_t Color = 0;
  QUARN_WIRE_TYPE_ID(41)
  QUARN_WIRE_DESCRIBED(LessonTheme)
  static void Describe(auto& t) { t.Field("Name", &LessonTheme::Name).Field("Color", &LessonTheme::Color); }
};

class Tile final : public SerializableObject {
  SYSTEM_CLASS(Tile, "Sample.Serialization.Tile", System::Object)

 public:
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Kind = 0;
  std::optional<std::string> Label;
  QUARN_WIRE_TYPE_ID(42)
  QUARN_WIRE_DESCRIBED(Tile)
  static void Describe(auto& t) {
    t.Field("X", &Tile::X).Field("Y", &Tile::Y).Field("Kind", &Tile::Kind).Field("Label", &Tile::Label);
  }
};

class Player final : public SerializableObject {
  SYSTEM_CLASS(Player, "Sample.Serialization.Player", System::Object)

 public:
  std::optional<std::string> Name;
  std::int32_t Score = 0;
  Eng::Vector2 Position;
  bool Ready = false;
  std::optional<std::vector<std::optional<std::string>>> Tags;
  std::shared_ptr<LessonTheme> Theme;
  std::shared_ptr<Lesson> Owner;
  QUARN_WIRE_TYPE_ID(43)
  QUARN_WIRE_DESCRIBED(Player)
  static void Describe(auto& t) {
    t.Field("Name", &Player::Name)
        .Field("Score", &Player::Score)
        .Field("Position", &Player::Position)
        .Field("Ready", &Player::Ready)
        .Field("Tags", &Player::Tags)
        .Field("Theme", &Player::Theme)
        .Field("Owner", &Player::Owner);
  }
};

class Lesson final : public SerializableObject {
  SYSTEM_CLASS(Lesson, "Sample.Serialization.Lesson", System::Object)

 public:
  std::optional<std::string> Name;
  std::int32_t Round = 0;
  std::shared_ptr<LessonTheme> Theme;
  std::optional<std::vector<std::shared_ptr<Player>>> Players;
  std::optional<std::vector<std::shared_ptr<Tile>>> Tiles;
  QUARN_WIRE_TYPE_ID(44)
  QUARN_WIRE_DESCRIBED(Lesson)
  static void Describe(auto& t) {
    t.Field("Name", &Lesson::Name)
        .Field("Round", &Lesson::Round)
        .Field("Theme", &Lesson::Theme)
        .Field("Players", &Lesson::Players)
        .Field("Tiles", &Lesson::Tiles);
  }
};

inline constexpr int kSampleObjects = 26;

// The application's wire table, then ids 41-44 for the sample classes (the
// type registry learns them on first use).
inline std::shared_ptr<const TypeCreatorStream> SampleRegistry() {
  static const std::shared_ptr<const TypeCreatorStream> registry = [] {
    RegisterCoreTypes();
    System::TypeRegistry::Instance().Module("Sample.Serialization").Types<LessonTheme, Tile, Player, Lesson>();
    auto r = CreateWireTypeRegistry();
    AddType<LessonTheme>(*r, 41);
    AddType<Tile>(*r, 42);
    AddType<Player>(*r, 43);
    AddType<Lesson>(*r, 44);
    return std::shared_ptr<const TypeCreatorStream>(std::move(r));
  }();
  return registry;
}

inline std::shared_ptr<Lesson> MakeSampleLesson() {
  auto lesson = std::make_shared<Lesson>();
  lesson->Name = std::string("Counting to twenty with the animals");
  lesson->Round = 3;
  lesson->Theme = std::make_shared<LessonTheme>();
  lesson->Theme->Name = std::string("Farm");
  lesson->Theme->Color = 0x33AA55;
  lesson->Players.emplace();
  for (int i = 0; i < 8; ++i) {
    auto p = std::make_shared<Player>();
    p->Name = "Pupil number " + std::to_string(i + 1);
    p->Score = 10 * i;
    p->Position = {1.5f * static_cast<float>(i), -0.25f * static_cast<float>(i)};
    p->Ready = i % 2 == 0;
    p->Tags = std::vector<std::optional<std::string>>{std::string("blue"), std::nullopt,
                                                      std::string("group-a")};
    p->Theme = lesson->Theme;
    p->Owner = lesson;
    lesson->Players->push_back(p);
  }
  lesson->Tiles.emplace();
  for (int i = 0; i < 16; ++i) {
    auto t = std::make_shared<Tile>();
    t->X = i % 4;
    t->Y = i / 4;
    t->Kind = i % 3;
    t->Label = "t" + std::to_string(i);
    lesson->Tiles->push_back(t);
  }
  return lesson;
}

// The players' references back to the lesson are a cycle: its owner breaks it.
inline void BreakSampleCycles(const std::shared_ptr<Lesson>& lesson) {
  if (!lesson || !lesson->Players) return;
  for (auto& p : *lesson->Players)
    if (p) p->Owner = nullptr;
}

}  // namespace Quarn::Serialization::Sample
