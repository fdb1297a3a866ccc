// Registration of the named serialization types (module "Quarn"), called by
// RegisterCoreTypes.
#include "core/core_types.h"
#include "core/serialization/binary_serializer.h"
#include "core/serialization/csv_serializer.h"
#include "core/serialization/data_base.h"
#include "core/serialization/fon_serializer.h"
#include "core/serialization/named_serializer.h"
#include "core/serialization/named_type_creator.h"
#include "core/serialization/serialization_attributes.h"

namespace Quarn::Serialization {

namespace {

// Options for one public method carrying one mark. Both parts matter to the reader table, which
// skips methods that are not public or have no mark. The default kind suits the plain value
// methods.
System::MemberOptions Marked(SerializationMethodType kind = SerializationMethodType::Simple) {
  return {System::MemberAccess::Public, {System::MakeAttribute<SerializationMethodAttribute>(kind)}};
}

// Picks one overload of Write by its value parameter, since &S::Write alone is ambiguous. V must
// match the declaration exactly, with const and reference: the Integer2 overload needs const
// Integer2&, and plain Integer2 would not compile.
template <class V>
using WriteOf = void (NamedSerializer::*)(V, std::string_view);

// The typed writes and reads in slot order; the reader table is built from
// these marks (the generic forms of the model have no row).
void DescribeNamedSerializer(System::TypeBuilder<NamedSerializer>& t) {
  using S = NamedSerializer;
  using Kind = SerializationMethodType;
  t.AddAttribute(System::MakeAttribute<NamedSerializerAttribute>());
  // The reader table sorts these rows by signature as well as by mark. Writes return void and are
  // left out. ReadEnum and ReadArray take a parameter, so they fill the enumeration and array
  // slots; the reads without parameters are keyed by result type, for example std::int32_t for
  // ReadInt. Two such reads with the same result type would share one entry, the later replacing
  // the earlier. ReadObjectValue has no row, so the table has no reader for objects. The cast on
  // ReadArray selects the virtual form over the templates of that name.
  t.Method("WriteObject", &S::WriteObjectValue, Marked(Kind::Object))
      .Method("WriteArray", &S::WriteArrayValue, Marked(Kind::Array))
      .Method("ReadArray", static_cast<std::any (S::*)(ValueTypeRef)>(&S::ReadArray),
              Marked(Kind::Array))
      .Method("WriteEnum", &S::WriteEnumValue, Marked(Kind::Enum))
      .Method("ReadEnum", &S::ReadEnum, Marked(Kind::Enum))
      .Method("Write", static_cast<WriteOf<const std::optional<std::string>&>>(&S::Write), Marked())
      .Method("ReadString", &S::ReadString, Marked())
      .Method("Write", static_cast<WriteOf<bool>>(&S::Write), Marked())
      .Method("ReadBool", &S::ReadBool, Marked())
      .Method("Write", static_cast<WriteOf<std::uint8_t>>(&S::Write), Marked())
      .Method("ReadByte", &S::ReadByte, Marked())
      .Method("Write", static_cast<WriteOf<std::uint16_t>>(&S::Write), Marked())
      .Method("ReadUShort", &S::ReadUShort, Marked())
      .Method("Write", static_cast<WriteOf<std::int32_t>>(&S::Write), Marked())
      .Method("ReadInt", &S::ReadInt, Marked())
      .Method("Write", static_cast<WriteOf<float>>(&S::Write), Marked())
      .Method("ReadFloat", &S::ReadFloat, Marked())
      .Method("Write", static_cast<WriteOf<std::uint32_t>>(&S::Write), Marked())
      .Method("ReadUInt", &S::ReadUInt, Marked())
      .Method("Write", static_cast<WriteOf<std::int64_t>>(&S::Write), Marked())
      .Method("ReadLong", &S::ReadLong, Marked())
      .Method("Write", static_cast<WriteOf<FInt>>(&S::Write), Marked())
      .Method("ReadScalar", &S::ReadScalar, Marked())
      .Method("Write", static_cast<WriteOf<const Integer2&>>(&S::Write), Marked())
      .Method("ReadInteger2", &S::ReadInteger2, Marked())
      .Method("Write", static_cast<WriteOf<const Scalar2&>>(&S::Write), Marked())
      .Method("ReadScalar2", &S::ReadScalar2, Marked())
      .Method("Write", static_cast<WriteOf<const RangedProperty&>>(&S::Write), Marked())
      .Method("ReadRangedProperty", &S::ReadRangedProperty, Marked())
      .Method("Write", static_cast<WriteOf<const ModifiablePropertyScalar&>>(&S::Write), Marked())
      .Method("ReadModifiedProperty", &S::ReadModifiedProperty, Marked())
      .Method("Write", static_cast<WriteOf<const ScalarChecker&>>(&S::Write), Marked())
      .Method("ReadScalarCheckerProperty", &S::ReadScalarCheckerProperty, Marked())
      .Method("Write", static_cast<WriteOf<const RangeFloat&>>(&S::Write), Marked())
      .Method("ReadRangeSingle", &S::ReadRangeSingle, Marked())
      .Method("Write", static_cast<WriteOf<const RangeInt&>>(&S::Write), Marked())
      .Method("ReadRangeInt", &S::ReadRangeInt, Marked())
      .Method("Write", static_cast<WriteOf<const System::Guid&>>(&S::Write), Marked())
      .Method("ReadGuid", &S::ReadGuid, Marked());
}

}  // namespace

// Must run before the first typed read: the reader table is built once from the NamedSerializer
// row and does not pick up methods registered later. Where a row names a base or interface that is
// also registered here, that type's own row stands above it; keep this order when adding types.
void RegisterNamedSerializationTypes(System::ModuleBuilder& module) {
  module.Enum<SerializationStyle>("Quarn.Serialization.SerializationStyle",
                                  {{"State", SerializationStyle::State},
                                   {"Template", SerializationStyle::Template}});
  module.Interface<INamedSerializable>("Quarn.Serialization.INamedSerializable");
  module.Interface<IIndexedSerializable>("Quarn.Serialization.IIndexedSerializable");
  // The name repeats the one in the class's SYSTEM_CLASS declaration, so a rename has to change
  // both.
  module.Class<NamedSerializableBase, System::Object, INamedSerializable>(
      "Quarn.Serialization.NamedSerializableBase");
  // The types after the first are the bases and interfaces, so data objects count as
  // INamedSerializable through IData.
  module.Interface<Data::IData, INamedSerializable>("Quarn.Data.IData");
  module.Class<Data::DataBase, NamedSerializableBase, Data::IData>("Quarn.Data.DataBase");
  // Its base is Eng::DataAsset, not NamedSerializableBase, so it shares only the IData interface
  // with DataBase.
  module.Class<Data::DataAssetDataBase, Eng::DataAsset, Data::IData>(
      "Quarn.Data.DataAssetDataBase");
  // The one row here with a describing function. Without the marked methods it adds, the reader
  // table would be empty and typed reads would end in WrongValue.
  module.Class<NamedSerializer>("Quarn.Serialization.NamedSerializer", DescribeNamedSerializer);
  // The derived serializers need no method rows of their own: the rows of NamedSerializer point at
  // virtual methods, so invoking one on a CsvSerializer or FonSerializer reaches its override.
  module.Class<NamedStringValueSerializer, NamedSerializer>(
      "Quarn.Serialization.NamedStringValueSerializer");
  module.Class<Fon::CsvSerializer, NamedStringValueSerializer>(
      "Quarn.Serialization.Fon.CsvSerializer");
  module.Class<Fon::FonSerializer, NamedStringValueSerializer>(
      "Quarn.Serialization.Fon.FonSerializer");
  module.Interface<Fon::IFonContainer>("Quarn.Serialization.Fon.IFonContainer");
  module.Interface<INameTypeCreator>("Quarn.Serialization.INameTypeCreator");
  // The interface is spelled INameTypeCreator while the classes say NamedTypeCreator; the
  // registered strings keep the same difference.
  module.Class<DefaultNamedTypeCreator, System::Object, INameTypeCreator>(
      "Quarn.Serialization.DefaultNamedTypeCreator");
  module.Class<CallbackNamedTypeCreator, System::Object, INameTypeCreator>(
      "Quarn.Serialization.CallbackNamedTypeCreator");
  module.Interface<INamedSerializerReadCallback>("Quarn.Serialization.INamedSerializerReadCallback");
  // Registered against its interface, as serializers hold callbacks through ReadCallbackPtr, a
  // pointer to INamedSerializerReadCallback.
  module.Class<NamedSerializerReadCallback, System::Object, INamedSerializerReadCallback>(
      "Quarn.Serialization.NamedSerializerReadCallback");
  module.Interface<ISerializer>("Quarn.Serialization.ISerializer");
  // Stands apart from the family above: it implements ISerializer and does not derive from
  // NamedSerializer, so the reader table does not apply to it.
  module.Class<BinarySerializer, System::Object, ISerializer>(
      "Quarn.Serialization.BinarySerializer");
}

}  // namespace Quarn::Serialization
