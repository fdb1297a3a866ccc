#include "appservices/data/data_types.h"

#include "appservices/data/item_data.h"
#include "appservices/data/level_data.h"
#include "platform/engine/scene/engine_value_kinds.h"

namespace Halcyra::Gamelib::Data::detail {

void RegisterDataTypes(System::ModuleBuilder& module) {
  using namespace Halcyra::Gamelib::ChildProfile;
  module.Class<DataBase>("Halcyra.Gamelib.Data.DataBase");
  module.Class<LevelDataBase>("Halcyra.Gamelib.ChildProfile.LevelDataBase", [](auto& t) {
    t.Field("Complited", &LevelDataBase::Complited)
        .Field("LevelStartCount", &LevelDataBase::LevelStartCount)
        .Field("LevelSeen", &LevelDataBase::LevelSeen);
  });
  module.GenericDefinition("Halcyra.Gamelib.ChildProfile.LevelDataRecord`1");
  module.GenericDefinition("Halcyra.Gamelib.ChildProfile.LevelDataContainer`1");
  module.GenericDefinition("Halcyra.Gamelib.ChildProfile.LevelIndexedData`2");
  module.GenericDefinition("Halcyra.Gamelib.ChildProfile.LevelListDataContainer`2");
  module.Enum<ItemData::ItemType>("Halcyra.Gamelib.Data.ItemData+ItemType",
                                  {{"None", ItemData::ItemType::None},
                                   {"Story", ItemData::ItemType::Story},
                                   {"Cartoon", ItemData::ItemType::Cartoon},
                                   {"Song", ItemData::ItemType::Song}});
  module.Class<ItemData, Eng::DataAsset>("Halcyra.Gamelib.Data.ItemData", [](auto& t) {
    t.Abstract()
        .Field("Id", &ItemData::Id)
        .Field("Order", &ItemData::Order)
        .Field("TitleKey", &ItemData::TitleKey)
        .Field("DescriptionKey", &ItemData::DescriptionKey)
        .Field("Cover", &ItemData::Cover)
        .Field("ComingSoon", &ItemData::ComingSoon)
        .Field("IsNew", &ItemData::IsNew);
  });
}

}  // namespace Halcyra::Gamelib::Data::detail
