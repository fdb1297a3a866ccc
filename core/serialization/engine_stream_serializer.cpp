/*
 * Assembles a serializer with a fresh linker of its own into a service, and fetches the service
 * registered for the current device.
 */
#include "core/serialization/engine_stream_serializer.h"

namespace Quarn::Serialization {

std::shared_ptr<EngineStreamSerializerService> CreateStreamSerializerService(
    std::shared_ptr<const TypeCreatorStream> typeCreator, std::int32_t size) {
  auto serializer = std::make_shared<EngineStreamSerializer>(std::move(typeCreator), size);
  serializer->SetLinker(std::make_shared<DataLinker>());
  return std::make_shared<EngineStreamSerializerService>(std::move(serializer));
}

namespace EngineStreamSerializerUtil {

EngineStreamSerializerService& CurrentService() {
  auto instance = EngineStreamSerializerService::Instance();
  // Creating a service does not register it, so on a new device this still throws between creation
  // and Initialize.
  if (!instance)
    throw System::InvalidOperationException(
        "The stream serializer service is not initialized on this device.");
  return *instance;
}

}  // namespace EngineStreamSerializerUtil

}  // namespace Quarn::Serialization
