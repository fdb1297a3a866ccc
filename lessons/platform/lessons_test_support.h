#pragma once
// Shared by the lesson platform's tests: the wire table with this library's
// types, and a device's serializer service over it.
#include <any>
#include <filesystem>
#include <memory>
#include <string>

#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/type_creator_stream.h"
#include "core/serialization/wire_type_table.h"
#include "lessons/platform/lessons_platform_types.h"
#include "lessons/platform/records/lessons_wire_types.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "platform/engine/device/application_state.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Dedoreruz::Testing {

// Built once, shared by every device (it is immutable).
inline std::shared_ptr<const Quarn::Serialization::TypeCreatorStream> LessonWireRegistry() {
  static const std::shared_ptr<const Quarn::Serialization::TypeCreatorStream> registry = [] {
    RegisterLessonsPlatformTypes();
    return std::shared_ptr<const Quarn::Serialization::TypeCreatorStream>(
        Quarn::Serialization::CreateWireTypeRegistry(LessonWireTypeLibraries()));
  }();
  return registry;
}

// The current device's serializer service over the lesson wire table.
inline std::shared_ptr<Quarn::Serialization::EngineStreamSerializerService> InstallLessonSerializer() {
  auto service = Quarn::Serialization::CreateStreamSerializerService(LessonWireRegistry());
  service->Initialize();
  return service;
}

// The content root of the lesson platform's tests (its own configuration).
inline const std::filesystem::path& LessonTestContent() {
  static const std::filesystem::path root = [] {
    Eng::Device probe;
    return probe.ContentPath() / "Tests" / "LessonPlatform";
  }();
  return root;
}

// Sets a stored field of the current device's environment configuration
// (through its registered member table).
template <class V>
void SetConfigField(const char* name, V value) {
  auto* config = AppContext::SpecificConfig();
  if (!config) throw System::InvalidOperationException("No environment configuration is loaded.");
  const auto* member = System::TypeOf<DedoreruzSpecificConfig>().FindMember(name);
  if (!member) throw System::ArgumentException(std::string("No configuration field ") + name);
  member->SetValue(config, std::any(std::move(value)));
}

// The application's start-up on the current device, opened with the address.
inline void StartApplication(const std::string& launchAddress) {
  Eng::ApplicationState::SetAbsoluteURL(launchAddress);
  auto* config = AppContext::SpecificConfig();
  if (!config) throw System::InvalidOperationException("No environment configuration is loaded.");
  config->Start();
}

}  // namespace Dedoreruz::Testing
