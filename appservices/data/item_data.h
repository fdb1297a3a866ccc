#pragma once
// A catalogue item asset (the base of the video records): its id and order,
// its title and description keys (localization keys), cover picture and
// flags.
#include <cstdint>
#include <string>

#include "platform/engine/scene/data_asset.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Data {

class ItemData : public Eng::DataAsset {
  SYSTEM_CLASS(ItemData, "Halcyra.Gamelib.Data.ItemData", Eng::DataAsset)

 public:
  static void Describe(auto& t) {
    t.Abstract()
        .Field("Id", &ItemData::Id)
        .Field("Order", &ItemData::Order)
        .Field("TitleKey", &ItemData::TitleKey)
        .Field("DescriptionKey", &ItemData::DescriptionKey)
        .Field("Cover", &ItemData::Cover)
        .Field("ComingSoon", &ItemData::ComingSoon)
        .Field("IsNew", &ItemData::IsNew);
  }

  enum class ItemType : std::int32_t { None = -1, Story = 0, Cartoon = 1, Song = 2 };

  virtual ItemType Type() const { return ItemType::None; }

  // Serialised fields.
  std::int32_t Id = 0;
  std::int32_t Order = 0;
  std::string TitleKey;
  std::string DescriptionKey;
  Eng::Handle<Eng::Sprite> Cover;
  bool ComingSoon = false;
  bool IsNew = false;

 protected:
  ItemData() = default;
};

}  // namespace Halcyra::Gamelib::Data
