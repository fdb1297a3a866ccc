#pragma once
// Shared by the lesson platform's tests: the wire table with this library's
// types, and a device's serializer service over it.
#include <memory>

#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/type_creator_stream.h"
#include "core/serialization/wire_type_table.h"
#include "lessons/platform/lessons_platform_types.h"
#include "lessons/platform/records/lessons_wire_types.h"
#include "platform/engine/device/device.h"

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

}  // namespace Dedoreruz::Testing
