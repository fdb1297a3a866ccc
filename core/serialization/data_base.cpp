/*
 * Leaves the filling of a data-asset record by name to the serializer, which receives the record
 * itself, and refuses to write one by throwing.
 */
#include "core/serialization/data_base.h"

#include "core/serialization/named_serializer.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Data {

void DataAssetDataBase::WriteParameters(Serialization::NamedSerializer&) {
  throw System::NotImplementedException();
}

void DataAssetDataBase::SetParameter(std::string_view name,
                                     Serialization::NamedSerializer& serializer) {
  serializer.SetParameter(*this, name);
}

}  // namespace Quarn::Data
