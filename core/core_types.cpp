#include "core/core_types.h"

#include "core/colors.h"
#include "core/log_util.h"
#include "core/logger_switch.h"
#include "core/numeric/fast_random.h"
#include "core/pooling/pooled.h"
#include "platform/engine/scene/engine_types.h"
#include "core/serialization/engine_stream_serializer.h"

namespace Quarn {

SYSTEM_TYPE_REGISTRATION(RegisterCoreTypes, "Quarn", module, Eng::RegisterEngineTypes) {
  module.GenericDefinition("Quarn.ChangedEventArgument`1");
  module.Enum<Colors>("Quarn.Colors",
                      {{"aqua", Colors::aqua},         {"black", Colors::black},
                       {"blue", Colors::blue},         {"brown", Colors::brown},
                       {"cyan", Colors::cyan},         {"darkblue", Colors::darkblue},
                       {"fuchsia", Colors::fuchsia},   {"green", Colors::green},
                       {"grey", Colors::grey},         {"lightblue", Colors::lightblue},
                       {"lime", Colors::lime},         {"magenta", Colors::magenta},
                       {"maroon", Colors::maroon},     {"navy", Colors::navy},
                       {"olive", Colors::olive},       {"purple", Colors::purple},
                       {"red", Colors::red},           {"silver", Colors::silver},
                       {"teal", Colors::teal},         {"white", Colors::white},
                       {"yellow", Colors::yellow}});
  module.Interface<ILogMessager>("Quarn.ILogMessager");
  module.Interface<ILoggerSwitch>("Quarn.ILoggerSwitch");
  Disposable::RegisterDisposableTypes(module);
  Service::RegisterServiceTypes(module);
  States::RegisterStateTypes(module);
  module.Interface<Pooling::IPool>("Quarn.Pooling.IPool");
  module.Interface<Pooling::IPoolable, System::IDisposable>("Quarn.Pooling.IPoolable");
  module.Class<Pooling::Pooled, System::Object, Pooling::IPoolable>(
      "Quarn.Pooling.Pooled", [](auto& t) { t.Abstract(); });
  RegisterNumericTypes(module);
  Grid::RegisterGridTypes(module);
  Serialization::RegisterNamedSerializationTypes(module);
  // Wire types (their ids are in core/serialization/wire_type_table.cpp).
  module.Class<FastRandom>("Quarn.FastRandom");
  Serialization::RegisterSerializationTypes(module);
  Network::RegisterPipeTypes(module);  // after the packets; the services are engine components
}

}  // namespace Quarn
