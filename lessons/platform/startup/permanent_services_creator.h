#pragma once
// Fills the "Permanent" layer of the service container in its fixed order
// and initialises it (the layer initialises its services in registration
// order; afterwards it refuses additions):
//    1 storage service
//    2 (not a service) the check-connection errors' button: the connect command
//    3 the lesson application's controller
//    4 authentication info provider
//    5 internet reachability checker
//    6 localisations service
//    7 developer debug menu (template "DebugPanel"; shown while
//      DebugMenuVisible() holds)
//    8 engine event proxy
//    9 account
//   10 asset catalogue loader
//   11 lesson catalogue service
//   12 classroom service, under its interface     [classroom library]
//   13 partner course service, 14 its data provider [partner course]
//   15 UI controller
//   16 debug summary, 17 room debug info, 18 lesson debug info
//   19 stream serializer service over the wire table (core, classroom,
//      classroom-common, then the lesson types)
//   20 the puzzles lesson's theme table as permanent links [lesson kinds]
//   21 the layer is initialised
// The libraries above this one (marked in brackets) give their services,
// wire types and themes through Extensions(), filled for the device before
// its start-up runs; an empty entry leaves its place out.
#include <functional>
#include <memory>
#include <vector>

#include "core/serialization/stream_contract.h"
#include "core/serialization/wire_type_table.h"
#include "core/services/service_container.h"

namespace Dedoreruz {

class PermanentServicesCreator {
 public:
  struct ExtensionPoints {
    // Adds the classroom content service (filed under its interface).
    std::function<void(Quarn::Service::ServiceContainerLayer&)> AddClassroomService;
    // Adds the partner course's service and data provider, in that order.
    std::function<void(Quarn::Service::ServiceContainerLayer&)> AddPartnerCourseServices;
    // Wire ids 10-12 and 13 (reserved when absent), and the lesson ids
    // 14-40 when a library fills more of them than this one does.
    Quarn::Serialization::FillTypesFunction ClassroomWireTypes = nullptr;
    Quarn::Serialization::FillTypesFunction ClassroomCommonWireTypes = nullptr;
    Quarn::Serialization::FillTypesFunction MainWireTypes = nullptr;
    // The puzzles lesson's theme table (this device's objects).
    std::function<std::vector<Quarn::Serialization::IStreamSerializer::Pointer>()> PuzzlesThemes;
  };
  // This device's extension points.
  static ExtensionPoints& Extensions();

  static void CreatePermanentServices();
  // The debug menu's visibility test, asked at each refresh: what the last
  // launch address or deep link asked with "debugPanel", else the main
  // configuration's EnableDebugButtons (false without a configuration).
  static bool DebugMenuVisible();
  static constexpr const char* DebugMenuTemplate = "DebugPanel";
  // Adds one service to the permanent layer under T.
  template <class T>
  static std::shared_ptr<T> Add(std::shared_ptr<T> service) {
    return Quarn::Service::ServiceContainer::PermanentServices()->Add<T>(std::move(service));
  }

  // The wire table with the extension points' libraries.
  static Quarn::Serialization::WireTypeLibraries WireTypes();
};

}  // namespace Dedoreruz
