/*
 * Maps a C++ exception object to a runtime type name by trying casts in turn.
 */
#include "platform/runtime/exceptions.h"

#include <new>
#include <stdexcept>
#include <typeinfo>

namespace System {

std::string ExceptionTypeName(const std::exception& e) {
  if (auto* own = dynamic_cast<const Exception*>(&e)) return own->TypeName();
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "System.OutOfMemoryException";
  if (dynamic_cast<const std::out_of_range*>(&e)) return "System.IndexOutOfRangeException";
  if (dynamic_cast<const std::invalid_argument*>(&e)) return "System.ArgumentException";
  if (dynamic_cast<const std::bad_cast*>(&e)) return "System.InvalidCastException";
  // Reached by standard exceptions that match no cast above, such as std::runtime_error.
  return "System.Exception";
}

}  // namespace System
