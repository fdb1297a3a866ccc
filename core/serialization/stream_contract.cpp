#include "core/serialization/stream_contract.h"

#include "platform/runtime/type_registry.h"

namespace Quarn::Serialization::detail {

void ThrowWrongObjectType(const std::type_info& found, const std::type_info& expected) {
  throw System::InvalidCastException("The message holds an object of type '" +
                                     System::FullTypeNameOf(found) + "' where '" +
                                     System::FullTypeNameOf(expected) + "' is expected.");
}

void ThrowArrayTooLong(std::int64_t count, std::size_t remaining, std::size_t minElementSize) {
  throw System::FormatException("Array count " + std::to_string(count) + " is more than the " +
                                std::to_string(remaining) + " bytes left can hold (" +
                                std::to_string(minElementSize) + " or more bytes each).");
}

}  // namespace Quarn::Serialization::detail
