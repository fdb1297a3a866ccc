/*
 * Turns message bytes back into a packet and hands it to the pipe at the given index, logging any
 * exception instead of passing it on.
 */
#include "core/network/pipe_delivery.h"

#include "core/serialization/engine_stream_serializer.h"

namespace Quarn::Network::detail {

void DeliverPacket(const std::vector<NetworkPipePtr>& pipes, std::int32_t pipeId,
                   std::span<const std::uint8_t> body,
                   const std::function<void(const std::string&)>& logWithoutPipe) {
  // The pipe is held here: a handler may remove it from the service.
  NetworkPipePtr pipe;
  // An id out of range, such as -1 or 3 with three pipes, leaves pipe null.
  if (pipeId >= 0 && static_cast<std::size_t>(pipeId) < pipes.size())
    pipe = pipes[static_cast<std::size_t>(pipeId)];
  std::string dataName;
  auto report = [&](const std::string& trace) {
    const std::string text =
        System::Format("Exception reading pipe:{0} data:{1}! {2}", pipeId, dataName, trace);
    if (pipe) {
      LogUtil::LogError(pipe.get(), text);
    } else {
      logWithoutPipe(text);
    }
  };
  try {
    auto packet = Serialization::EngineStreamSerializerUtil::Deserialize<
        Serialization::IStreamSerializablePointer>(body);
    // Set before anything else can fail, so the report names the packet; it stays empty when
    // reading fails.
    if (packet) dataName = System::TypeNameOf(*packet);
    // Thrown only after reading, so that this report has the packet's name too.
    if (!pipe)
      throw System::ArgumentOutOfRangeException(
          "index", "Index was out of range. Must be non-negative and less than the size of the "
                   "collection.");
    pipe->Receive(packet);
  } catch (const std::exception& e) {
    report(LogUtil::ToFullStackTrace(e, 50));
  } catch (...) {
    report(std::string());
  }
}

}  // namespace Quarn::Network::detail
