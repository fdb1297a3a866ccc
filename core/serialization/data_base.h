#pragma once
// The bases of data records filled by name: a plain record (DataBase, the
// records carried in lessons) and a data-asset record (DataAssetDataBase,
// created through the engine's data-asset factory).
#include <string_view>

#include "core/serialization/named_serializable.h"
#include "platform/engine/scene/data_asset.h"

namespace Quarn::Data {

class IData : public virtual Serialization::INamedSerializable {
  SYSTEM_INTERFACE(IData, "Quarn.Data.IData", Serialization::INamedSerializable)

 public:
  virtual void Initialize() = 0;
};

class DataBase : public Serialization::NamedSerializableBase, public virtual IData {
  SYSTEM_CLASS(DataBase, "Quarn.Data.DataBase", Serialization::NamedSerializableBase, IData)

 public:
  // Does nothing (no record overrides it and nothing calls it at present).
  void Initialize() override {}
};

class DataAssetDataBase : public Eng::DataAsset, public virtual IData {
  SYSTEM_CLASS(DataAssetDataBase, "Quarn.Data.DataAssetDataBase", Eng::DataAsset, IData)

 public:
  DataAssetDataBase() = default;
  // Not supported (NotImplementedException).
  void WriteParameters(Serialization::NamedSerializer& serializer) override;
  // Through the member table (NamedSerializer::SetParameter).
  void SetParameter(std::string_view name, Serialization::NamedSerializer& serializer) override;
  void Initialize() override {}
};

}  // namespace Quarn::Data
