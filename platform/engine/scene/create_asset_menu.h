#pragma once
// The asset-creation entry of a data-asset class: the default file name of a
// new asset ("Configs/Config") and its menu entry. Attach it in the class's
// registration (TypeBuilder::AddAttribute). Data-asset singletons load their
// asset from the resource path the file name gives.
#include <string>
#include <utility>

#include "platform/runtime/type_info.h"

namespace Eng {

class CreateAssetMenuAttribute : public System::Attribute {
 public:
  CreateAssetMenuAttribute() = default;
  CreateAssetMenuAttribute(std::string fileNameValue, std::string menuNameValue, int orderValue = 0)
      : fileName(std::move(fileNameValue)), menuName(std::move(menuNameValue)), order(orderValue) {}
  std::string fileName;
  std::string menuName;
  int order = 0;
};

}  // namespace Eng
