#pragma once
// The application's serializer and the ways the rest of the program reaches
// it.
//
// EngineStreamSerializer is the one concrete message serializer. The engine
// encodings (floats as their IEEE bits, 2D and 3D vectors, the frame-time
// counters) are operations of the stream contract itself (stream_contract.h),
// so every serialisable value can use them.
//
// StreamSerializerService<S> holds one serializer; Initialize() makes it the
// current device's Instance(). EngineStreamSerializerUtil calls the current
// device's instance; calling it before a service was initialised on this
// device is an InvalidOperationException. Everything here runs on the
// device's main thread; the serializer must not be re-entered.
//
// Bytes: results are new arrays owned by the caller. Deserialize of a span
// copies into the serializer's buffer (it grows when needed); Deserialize of
// a moved-in vector longer than the buffer makes that vector the buffer.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/serialization/data_linker.h"
#include "core/services/service_base.h"
#include "core/serialization/stream_serializer.h"
#include "core/serialization/type_creator_stream.h"
#include "platform/engine/device/device.h"

namespace Quarn::Serialization {

class EngineStreamSerializer final : public StreamSerializer {
  SYSTEM_CLASS(EngineStreamSerializer, "Quarn.Serialization.EngineStreamSerializer", System::Object)

 public:
  EngineStreamSerializer(std::shared_ptr<const TypeCreatorStream> typeCreator, std::int32_t size)
      : StreamSerializer(std::move(typeCreator), size) {}
};

// Write-then-read helpers on any serializer.
namespace StreamSerializerExtensions {

template <class T, class S>
std::shared_ptr<T> Deserialize(S& serializer, std::span<const std::uint8_t> bytes) {
  serializer.SetBytes(bytes);
  return serializer.template Deserialize<T>();
}
template <class T, class S>
std::shared_ptr<T> Deserialize(S& serializer, std::vector<std::uint8_t>&& bytes) {
  serializer.SetBytes(std::move(bytes));
  return serializer.template Deserialize<T>();
}
template <class T, class S>
std::optional<std::vector<std::shared_ptr<T>>> DeserializeArray(S& serializer,
                                                                std::span<const std::uint8_t> bytes) {
  serializer.SetBytes(bytes);
  return serializer.template DeserializeArray<T>();
}
template <class S>
void DeserializeMembers(S& serializer, const std::shared_ptr<IStreamSerializable>& serializable,
                        std::span<const std::uint8_t> bytes) {
  serializer.SetBytes(bytes);
  serializer.DeserializeMembers(serializable);
}
// A new object equal in contents: the object is written in full (even when
// linked), the objects it refers to too unless they are linked (the copy
// then refers to the same linked instances); read back from the same buffer.
template <class T, class S>
std::shared_ptr<T> NewCopy(S& serializer, const std::shared_ptr<T>& serializable) {
  serializer.Serialize(IStreamSerializer::Pointer(serializable), true);
  return serializer.template Deserialize<T>();
}
// Elements are written as references without force: linked ones are shared.
template <class T, class S>
std::optional<std::vector<std::shared_ptr<T>>> NewCopy(
    S& serializer, const std::optional<std::vector<std::shared_ptr<T>>>& array) {
  serializer.Reset();
  serializer.Serialize(array);
  return serializer.template DeserializeArray<T>();
}

}  // namespace StreamSerializerExtensions

// The service that holds the application's serializer (one per device): add
// it to the permanent layer; the layer's initialisation calls Initialize().
template <class S>
class StreamSerializerService : public Service::ServiceBase {
  SYSTEM_GENERIC_CLASS(StreamSerializerService, "Quarn.Serialization.StreamSerializerService`1",
                       Service::ServiceBase)
  SYSTEM_TYPE_ARGUMENTS(S)

 public:
  explicit StreamSerializerService(std::shared_ptr<S> serializer)
      : _serializer(std::move(serializer)) {
    if (!_serializer) throw System::ArgumentNullException("serializer");
  }
  SYSTEM_TYPE_OVERRIDE()

  S& Serializer() const { return *_serializer; }
  const std::shared_ptr<S>& SerializerPtr() const { return _serializer; }

  // Makes this the current device's Instance() (the service must be held by
  // a shared_ptr), then the base initialisation.
  void Initialize() override {
    auto self = std::dynamic_pointer_cast<StreamSerializerService>(shared_from_this());
    Eng::Device::Current().Slot<InstanceSlot>().instance = std::move(self);
    ServiceBase::Initialize();
  }

  // The service initialised last on the current device; null before.
  static std::shared_ptr<StreamSerializerService> Instance() {
    auto* slot = Eng::Device::Current().FindSlot<InstanceSlot>();
    return slot ? slot->instance : nullptr;
  }

  std::vector<std::uint8_t> Serialize(const IStreamSerializer::Pointer& serializable) {
    return _serializer->Serialize(serializable, false);
  }
  template <class T>
  std::vector<std::uint8_t> Serialize(const std::optional<std::vector<std::shared_ptr<T>>>& array) {
    return _serializer->Serialize(array);
  }
  template <class T>
  std::shared_ptr<T> Deserialize(std::span<const std::uint8_t> bytes) {
    return StreamSerializerExtensions::Deserialize<T>(*_serializer, bytes);
  }
  template <class T>
  std::shared_ptr<T> Deserialize(std::vector<std::uint8_t>&& bytes) {
    return StreamSerializerExtensions::Deserialize<T>(*_serializer, std::move(bytes));
  }
  template <class T>
  std::optional<std::vector<std::shared_ptr<T>>> DeserializeArray(std::span<const std::uint8_t> bytes) {
    return StreamSerializerExtensions::DeserializeArray<T>(*_serializer, bytes);
  }
  std::vector<std::uint8_t> SerializeMembers(const std::shared_ptr<IStreamSerializable>& serializable) {
    return _serializer->SerializeMembers(serializable);
  }
  void DeserializeMembers(const std::shared_ptr<IStreamSerializable>& serializable,
                          std::span<const std::uint8_t> bytes) {
    StreamSerializerExtensions::DeserializeMembers(*_serializer, serializable, bytes);
  }
  template <class T>
  std::shared_ptr<T> NewCopy(const std::shared_ptr<T>& serializable) {
    return StreamSerializerExtensions::NewCopy(*_serializer, serializable);
  }
  template <class T>
  std::optional<std::vector<std::shared_ptr<T>>> NewCopy(
      const std::optional<std::vector<std::shared_ptr<T>>>& array) {
    return StreamSerializerExtensions::NewCopy(*_serializer, array);
  }

 private:
  struct InstanceSlot {
    std::shared_ptr<StreamSerializerService> instance;
  };
  std::shared_ptr<S> _serializer;
};

using EngineStreamSerializerService = StreamSerializerService<EngineStreamSerializer>;

// The start-up sequence for one device, short of linking the shared tables
// and initialising: a DataLinker, the serializer (buffer NextPowerOfTwo(2 ×
// size)) with that linker, and the service holding it.
std::shared_ptr<EngineStreamSerializerService> CreateStreamSerializerService(
    std::shared_ptr<const TypeCreatorStream> typeCreator, std::int32_t size = 1024);

// The current device's serializer service, for the whole program.
namespace EngineStreamSerializerUtil {

// The current device's service; InvalidOperationException when none.
EngineStreamSerializerService& CurrentService();

inline std::vector<std::uint8_t> Serialize(const IStreamSerializer::Pointer& serializable) {
  return CurrentService().Serialize(serializable);
}
template <class T>
std::vector<std::uint8_t> Serialize(const std::optional<std::vector<std::shared_ptr<T>>>& array) {
  return CurrentService().Serialize(array);
}
template <class T>
std::shared_ptr<T> Deserialize(std::span<const std::uint8_t> bytes) {
  return CurrentService().template Deserialize<T>(bytes);
}
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> DeserializeArray(std::span<const std::uint8_t> bytes) {
  return CurrentService().template DeserializeArray<T>(bytes);
}
inline std::vector<std::uint8_t> SerializeMembers(
    const std::shared_ptr<IStreamSerializable>& serializable) {
  return CurrentService().SerializeMembers(serializable);
}
inline void DeserializeMembers(const std::shared_ptr<IStreamSerializable>& serializable,
                               std::span<const std::uint8_t> bytes) {
  CurrentService().DeserializeMembers(serializable, bytes);
}
template <class T>
std::shared_ptr<T> NewCopy(const std::shared_ptr<T>& serializable) {
  return CurrentService().NewCopy(serializable);
}
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> NewCopy(
    const std::optional<std::vector<std::shared_ptr<T>>>& array) {
  return CurrentService().NewCopy(array);
}

}  // namespace EngineStreamSerializerUtil

}  // namespace Quarn::Serialization
