#pragma once
// The two records that carry a classroom level between devices:
//
//   ClassroomLevelData (13)       Id, BlockId (strings), Result (int32),
//                                 Activities (int32 count, -1 for none; a
//                                 reference to each ClassroomActivityData)
//   ClassroomLessonSettings (20)  the lesson settings' CreationSettings and
//                                 ActivityData, then LevelData (reference)
//                                 and StartActivityIndex (int32)
//
// The level is what the level runner plays, in the order of its activities;
// the settings are what the classroom lobby fills and the lesson's start
// packet carries to every device. Both offer the records they refer to to
// the linker in field order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classroom/framework/data/classroom_activity_data.h"
#include "core/serialization/data_base.h"
#include "core/serialization/wire_fields.h"
#include "lessons/platform/records/lesson_records.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Data {

class ClassroomLevelData final : public Quarn::Data::DataBase, public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(ClassroomLevelData, "Halcyra.App.Classroom.Data.ClassroomLevelData", Quarn::Data::DataBase)

 public:
  // "DebugLevel" for the developer menu's levels.
  std::optional<std::string> Id;
  // Copied into the result records.
  std::optional<std::string> BlockId;
  // 1 in the developer menu's levels, 0 otherwise; the runner does not read it.
  std::int32_t Result = 0;
  // The activities in play order; none when the level has no list.
  std::optional<std::vector<std::shared_ptr<ClassroomActivityData>>> Activities;

  // The number of activities (0 without a list).
  std::int32_t ActivityCount() const { return Activities ? static_cast<std::int32_t>(Activities->size()) : 0; }

  QUARN_WIRE_TYPE_ID(13)
  QUARN_WIRE_DESCRIBED(ClassroomLevelData)
  static void Describe(auto& t) {
    t.Field("Id", &ClassroomLevelData::Id)
        .Field("BlockId", &ClassroomLevelData::BlockId)
        .Field("Result", &ClassroomLevelData::Result)
        .Field("Activities", &ClassroomLevelData::Activities);
  }
};

// Wire id 13, the classroom-common slot of the wire table.
struct EngineStreamSerializerClassroom_Common_AssemblyTypeCreator {
  static void FillTypes(Quarn::Serialization::ITypeCreator& typeCreator);
};

}  // namespace Halcyra::App::Classroom::Data

namespace Dedoreruz {

class ClassroomLessonSettings final : public LessonSettings {
  SYSTEM_CLASS(ClassroomLessonSettings, "Dedoreruz.ClassroomLessonSettings", LessonSettings)

 public:
  std::shared_ptr<Halcyra::App::Classroom::Data::ClassroomLevelData> LevelData;
  // Index of the first activity to play.
  std::int32_t StartActivityIndex = 0;

  QUARN_WIRE_TYPE_ID(20)
  QUARN_WIRE_DESCRIBED(ClassroomLessonSettings)
  static void Describe(auto& t) {
    t.Field("LevelData", &ClassroomLessonSettings::LevelData)
        .Field("StartActivityIndex", &ClassroomLessonSettings::StartActivityIndex);
  }
};

}  // namespace Dedoreruz
