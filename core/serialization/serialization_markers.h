#pragma once
// The markers of the binary wire contract. In the application's model a code
// generator reads them to write each marked class's TypeID, BufferIndex,
// Write, Read and CollectLinks and one registration per library; here that
// code is written by hand with the helpers of wire_fields.h and the
// registration helpers of type_creator_stream.h, and the markers remain as
// attributes that registrations may attach (System::MakeAttribute<...>()).
#include "platform/runtime/type_info.h"

namespace Quarn::Serialization {

#define QUARN_SERIALIZATION_MARKER(Name) \
  class Name final : public System::Attribute {}

// Generate the full contract for this class or value type.
QUARN_SERIALIZATION_MARKER(GenerateRerovureviInterfaceAttribute);
// Generate only the pointer contract (BufferIndex).
QUARN_SERIALIZATION_MARKER(GenerateRerovureviPointerInterfaceAttribute);
// The contract interface and its members.
QUARN_SERIALIZATION_MARKER(RerovureviInterfaceAttribute);
QUARN_SERIALIZATION_MARKER(RerovureviTypeIdAttribute);
QUARN_SERIALIZATION_MARKER(RerovureviWriteAttribute);
QUARN_SERIALIZATION_MARKER(RerovureviReadAttribute);
QUARN_SERIALIZATION_MARKER(RerovureviCollectLinksAttribute);
// The pointer interface and its index.
QUARN_SERIALIZATION_MARKER(RerovureviPointerAttribute);
QUARN_SERIALIZATION_MARKER(RerovureviIndexAttribute);
// The linker interface and its operations.
QUARN_SERIALIZATION_MARKER(RerovureviLinkerAttribute);
QUARN_SERIALIZATION_MARKER(RerovureviLinkerAddAttribute);
QUARN_SERIALIZATION_MARKER(RerovureviLinkerGetAttribute);
// The registry interface and its registrations.
QUARN_SERIALIZATION_MARKER(RerovureviTypeCreatorAttribute);
QUARN_SERIALIZATION_MARKER(RerovureviTypeCreatorAddTypeAttribute);
QUARN_SERIALIZATION_MARKER(RerovureviTypeCreatorAddGenericTypeAttribute);
// A hook OnTeleported(serializer, isSending) that Write and Read call last.
QUARN_SERIALIZATION_MARKER(RerovureviOnSerialization);
// A hook before serialization (nothing carries it).
QUARN_SERIALIZATION_MARKER(RerovureviOnBeforeSerialization);
// A field whose incoming value is read into the object already there.
QUARN_SERIALIZATION_MARKER(RerovureviWriteToExistingValueAttribute);

#undef QUARN_SERIALIZATION_MARKER

}  // namespace Quarn::Serialization
