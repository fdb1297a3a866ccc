#pragma once
// The records that say which lesson a room holds and how the teacher set it
// up. They travel in the binary wire format; each writes its fields in the
// order of its description (base classes first) and offers the records it
// refers to to the linker.
//
//   LessonData (24)              Name, StateType
//   LessonInfo (25)              Data, Settings (references), the lesson name
//   LessonSettings (26)          CreationSettings, ActivityData (references)
//   LessonSettings::ThemeSettings (27)  Theme, Mode (references)
//   LessonCreationSettings (28)  CurrentDifficultId, Activities (count, -1
//                                for none; a reference each)
//
// The lesson name is the room name, the "lessonId" of the lesson link and
// what a pupil's device looks for in the room list: the lesson kind's name,
// "_" and the 22-character encoding of a random GUID. Every writer computes
// it before the record is written, so it travels and the GUID never does.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/serialization/data_base.h"
#include "core/serialization/wire_fields.h"
#include "lessons/platform/records/lesson_activity_data.h"
#include "lessons/platform/records/lesson_theme.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/guid.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Lessons {
class LessonDescriptor;
}

namespace Dedoreruz {

// The lesson kind: its name (the lesson object template's name without
// "Lesson", the asset name of its descriptor) and the full class name of
// the lesson state the teacher's device created.
class LessonData final : public Quarn::Data::DataBase, public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(LessonData, "Dedoreruz.LessonData", Quarn::Data::DataBase)

 public:
  const std::optional<std::string>& Name() const { return _name; }
  void SetName(std::optional<std::string> name) { _name = std::move(name); }
  const std::optional<std::string>& StateType() const { return _stateType; }
  void SetStateType(std::optional<std::string> stateType) { _stateType = std::move(stateType); }
  // The lesson kind's descriptor: the cached one, else the first loaded
  // descriptor of the catalogue service whose asset name is Name (kept
  // then). None when there is none; the next read looks again.
  Eng::Handle<Lessons::LessonDescriptor> Descriptor() const;

  QUARN_WIRE_TYPE_ID(24)
  QUARN_WIRE_DESCRIBED(LessonData)
  static void Describe(auto& t) {
    t.Field("Name", &LessonData::_name).Field("StateType", &LessonData::_stateType);
  }

 private:
  std::optional<std::string> _name;
  std::optional<std::string> _stateType;
  mutable Eng::Handle<Lessons::LessonDescriptor> _lessonDescriptor;
};

class LessonCreationSettings final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(LessonCreationSettings, "Dedoreruz.LessonCreationSettings", System::Object)

 public:
  // The detail id of the difficulty that was current in the catalogue.
  std::optional<std::string> CurrentDifficultId;
  // The catalogue rows of the chosen card, in order.
  std::optional<std::vector<std::shared_ptr<LessonActivityData>>> Activities;

  QUARN_WIRE_TYPE_ID(28)
  QUARN_WIRE_DESCRIBED(LessonCreationSettings)
  static void Describe(auto& t) {
    t.Field("CurrentDifficultId", &LessonCreationSettings::CurrentDifficultId)
        .Field("Activities", &LessonCreationSettings::Activities);
  }
};

// The settings of one lesson; the lesson kinds derive theirs from it and
// write these fields first.
class LessonSettings : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(LessonSettings, "Dedoreruz.LessonSettings", System::Object)

 public:
  class ThemeSettings;

  ~LessonSettings() override = default;

  std::shared_ptr<LessonCreationSettings> CreationSettings;
  // The catalogue row the lesson plays.
  std::shared_ptr<LessonActivityData> ActivityData;

  QUARN_WIRE_TYPE_ID(26)
  QUARN_WIRE_DESCRIBED(LessonSettings)
  static void Describe(auto& t) {
    t.Field("CreationSettings", &LessonSettings::CreationSettings)
        .Field("ActivityData", &LessonSettings::ActivityData);
  }
};

class LessonSettings::ThemeSettings final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(ThemeSettings, "Dedoreruz.LessonSettings+ThemeSettings", System::Object)

 public:
  const std::shared_ptr<Lessons::LessonTheme>& Theme() const { return _theme; }
  void SetTheme(std::shared_ptr<Lessons::LessonTheme> theme) { _theme = std::move(theme); }
  const std::shared_ptr<Lessons::LessonMode>& Mode() const { return _mode; }
  void SetMode(std::shared_ptr<Lessons::LessonMode> mode) { _mode = std::move(mode); }

  QUARN_WIRE_TYPE_ID(27)
  QUARN_WIRE_DESCRIBED(ThemeSettings)
  static void Describe(auto& t) { t.Field("Theme", &ThemeSettings::_theme).Field("Mode", &ThemeSettings::_mode); }

 private:
  std::shared_ptr<Lessons::LessonTheme> _theme;
  std::shared_ptr<Lessons::LessonMode> _mode;
};

// What a room carries in its property "lessonInfo", what the start packet
// carries and what every lesson state keeps.
class LessonInfo final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(LessonInfo, "Dedoreruz.LessonInfo", System::Object)

 public:
  // The query parameter names of the lesson link.
  static constexpr const char* RegionKey = "region";
  static constexpr const char* UrlLessonIdKey = "lessonId";

  // Empty, as the serializer makes it (all-zero GUID).
  LessonInfo() = default;
  LessonInfo(std::shared_ptr<LessonData> data, System::Guid guid,
             std::shared_ptr<LessonSettings> settings);

  std::shared_ptr<LessonData> Data;
  std::shared_ptr<LessonSettings> Settings;
  // Makes the lesson name unique; all zero in a record read from the wire.
  System::Guid Guid;

  // The stored name; when it is missing or empty it becomes Data's name,
  // "_" and the encoded GUID first. A name read from the wire is kept.
  const std::string& LessonName();
  // mainUrl + "?region=" + the room client's connected region +
  // "&lessonId=" + LessonName, each value percent-encoded (every byte but
  // letters, digits and "-._~"), so that a name with "&", "#" or a space
  // stays one value; the names and regions in use need no escape, so
  // their links read as the plain concatenation.
  std::string GetLessonUrl(const std::string& mainUrl);
  // A new random GUID and no stored name, so the next LessonName is new.
  void ResetGuid();

  // A random GUID from the current device's identifier source.
  static System::Guid NewGuid();

  QUARN_WIRE_TYPE_ID(25)
  QUARN_WIRE_DESCRIBED(LessonInfo)
  static void Describe(auto& t) {
    t.Field("Data", &LessonInfo::Data)
        .Field("Settings", &LessonInfo::Settings)
        .Field("_lessonName", &LessonInfo::_lessonName, {.access = System::MemberAccess::Private});
  }

 private:
  std::optional<std::string> _lessonName;
};

}  // namespace Dedoreruz
