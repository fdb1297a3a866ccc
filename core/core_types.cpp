#include "core/core_types.h"

namespace Quarn {

SYSTEM_TYPE_REGISTRATION(RegisterCoreTypes, "Quarn", module) {
  Disposable::RegisterDisposableTypes(module);
  States::RegisterStateTypes(module);
}

}  // namespace Quarn
