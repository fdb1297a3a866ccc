#pragma once
// A catalogue item asset (the base of the video records): its id and order,
// its title and description keys (localization keys), cover picture and
// flags.
#include <cstdint>
#include <string>

#include "platform/engine/scene/data_asset.h"
#include "platform/engine/render/texture.h"

namespace Halcyra::Gamelib::Data {

class ItemData : public Eng::DataAsset {
 public:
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
