#pragma once
// Marks a read-write property of a class (component, data asset, nested
// class object) as serialised like a field: templates and data-asset files
// set it by name, and clones and data-asset copies copy it. Attach it to the
// property's row (MemberOptions attributes). Value records serialise their
// read-write properties without it.
#include "platform/runtime/type_info.h"

namespace Eng {

class SerializedPropertyAttribute : public System::Attribute {};

}  // namespace Eng
