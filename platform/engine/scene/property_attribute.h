#pragma once
// The base of the editor-display hints that classes and fields of components
// and data assets carry (names, categories, adornments, field kinds). The
// engine gives them no behaviour at run time: they are type-registry
// attributes that authoring tools may read.
#include "platform/runtime/type_info.h"

namespace Eng {

class PropertyAttribute : public System::Attribute {
 protected:
  PropertyAttribute() = default;
};

}  // namespace Eng
