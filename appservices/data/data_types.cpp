/*
 * Fills a module's type registry with the progress base classes, the open record templates and the
 * catalogue item; closed templates join later through their DescribeType.
 */
#include "appservices/data/data_types.h"

#include "appservices/data/item_data.h"
#include "appservices/data/level_data.h"
#include "platform/engine/scene/engine_value_kinds.h"

namespace Halcyra::Gamelib::Data::detail {

void RegisterDataTypes(System::ModuleBuilder& module) {
  using namespace Halcyra::Gamelib::ChildProfile;
  module.Types<DataBase, LevelDataBase>();
  // The digit after the backtick is the number of type parameters, and the string is the same one
  // DescribeType uses.
  module.GenericDefinition("Halcyra.Gamelib.ChildProfile.LevelDataRecord`1");
  module.GenericDefinition("Halcyra.Gamelib.ChildProfile.LevelDataContainer`1");
  module.GenericDefinition("Halcyra.Gamelib.ChildProfile.LevelIndexedData`2");
  module.GenericDefinition("Halcyra.Gamelib.ChildProfile.LevelListDataContainer`2");
  // The labels are listed by hand, so a new ItemType value needs its own pair here.
  module.Enum<ItemData::ItemType>("Halcyra.Gamelib.Data.ItemData+ItemType",
                                  {{"None", ItemData::ItemType::None},
                                   {"Story", ItemData::ItemType::Story},
                                   {"Cartoon", ItemData::ItemType::Cartoon},
                                   {"Song", ItemData::ItemType::Song}});
  module.Types<ItemData>();
}

}  // namespace Halcyra::Gamelib::Data::detail
