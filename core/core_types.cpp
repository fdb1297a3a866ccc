/*
 * Fills the type registry's "Quarn" module in one function that runs from top to bottom, so the
 * order of the calls is the order of the entries. Types takes classes and interfaces that describe
 * themselves, Enum takes hand-written pairs of name and value, and GenericDefinition takes the
 * name of a template. The groups go by area, from disposables to the network packets, and the pipe
 * types are added last through a separate function that receives the same module. One call sets a
 * static id on a grid class instead of adding an entry.
 */
#include "core/core_types.h"

#include "core/colors.h"
#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "core/event_arguments.h"
#include "core/grid/grid_types.h"
#include "core/log_util.h"
#include "core/logger_switch.h"
#include "core/numeric/fast_random.h"
#include "core/numeric/integer2.h"
#include "core/numeric/modifiable_property_single.h"
#include "core/numeric/scalar2.h"
#include "core/numeric/side.h"
#include "core/pooling/pooled.h"
#include "core/serialization/binary_serializer.h"
#include "core/serialization/csv_serializer.h"
#include "core/serialization/data_base.h"
#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/fon_serializer.h"
#include "core/serialization/named_serializer.h"
#include "core/serialization/named_type_creator.h"
#include "core/serialization/pipe_packets.h"
#include "core/serialization/serialization_attributes.h"
#include "core/services/service_base.h"
#include "core/states/simple_state_machine.h"
#include "core/states/state.h"
#include "core/states/state_machine.h"
#include "platform/engine/scene/engine_types.h"

namespace Quarn {

// The core library's types in module "Quarn", in the order scans find them
// (a base or an interface before the classes that use it). Each class names
// its identity and members in its own body; enumerations and generic
// definitions are listed here.
SYSTEM_TYPE_REGISTRATION(RegisterCoreTypes, "Quarn", module, Eng::RegisterEngineTypes) {
  // A template without its arguments is not a C++ type and cannot be passed to Types, so it is
  // entered by name. The number after the backtick is the count of type parameters, here one.
  module.GenericDefinition("Quarn.ChangedEventArgument`1");
  // The names are plain strings that the compiler does not compare with the enumeration. A new
  // colour has to be added here as well as in the enumeration and in the name table of
  // ToString(Colors).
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
  module.Types<ILogMessager, ILoggerSwitch>();

  // Disposables.
  using namespace Disposable;
  module.Types<IObservableDisposable, CompositeDisposable>();
  // The "+" marks a type nested in CompositeDisposable. The text has to equal the name given in
  // the template's own SYSTEM_GENERIC_CLASS, and the entry comes before DisposableAction, which
  // derives from the template. Since no type is passed, being abstract has to be stated by hand.
  module.GenericDefinition("Quarn.Disposable.CompositeDisposable+DisposableBase`1",
                           {.isAbstract = true});
  // DisposableBase here is not the template nested in CompositeDisposable, which would need that
  // class as a qualifier. The scene object and tween wrappers declare no SYSTEM_CLASS of their own
  // and are not in the list.
  module.Types<CompositeDisposable::DisposableAction, DisposableBase>();
  module.GenericDefinition("Quarn.Disposable.DisposableToken`1");

  // Services.
  module.Types<Service::IService, Service::IResettableService, Service::ServiceBase,
               Service::ServiceContainerLayer, Service::ServiceContainer>();

  // States.
  using namespace States;
  // The trailing true is also passed for SideFlags and SideFlags8 but for no other enumeration
  // here, so keep it when the list of names changes.
  module.Enum<StateStatus>("Quarn.States.StateStatus",
                           {{"None", StateStatus::None},
                            {"Beginning", StateStatus::Beginning},
                            {"Active", StateStatus::Active},
                            {"BeginningOrActive", StateStatus::BeginningOrActive},
                            {"Ending", StateStatus::Ending},
                            {"NotEnded", StateStatus::NotEnded},
                            {"Ended", StateStatus::Ended}},
                           true);
  module.Enum<CanEnd>("Quarn.States.CanEnd",
                      {{"No", CanEnd::No}, {"Yes", CanEnd::Yes}, {"YesInstant", CanEnd::YesInstant}});
  module.Enum<LoggingLevel>(
      "Quarn.States.LoggingLevel",
      {{"None", LoggingLevel::None}, {"Basic", LoggingLevel::Basic}, {"Full", LoggingLevel::Full}});
  // The interfaces go in before the generic state and machine definitions that follow;
  // ISimpleState likewise precedes SimpleStateMachine.
  module.Types<IState, IStateMachine>();
  module.GenericDefinition("Quarn.States.StateMachine`1");
  module.GenericDefinition("Quarn.States.State`1", {.isAbstract = true});
  module.GenericDefinition("Quarn.States.StateSOBase`1", {.isAbstract = true});
  module.Types<ISimpleState>();
  module.GenericDefinition("Quarn.States.SimpleStateMachine`1");

  // Pools.
  module.Types<Pooling::IPool, Pooling::IPoolable, Pooling::Pooled>();

  // Numerics.
  module.Enum<Side>("Quarn.Side", {{"None", Side::None},
                                   {"Top", Side::Top},
                                   {"Right", Side::Right},
                                   {"Bottom", Side::Bottom},
                                   {"Left", Side::Left}});
  module.Enum<SideFlags>("Quarn.SideFlags",
                         {{"None", SideFlags::None},
                          {"Top", SideFlags::Top},
                          {"Right", SideFlags::Right},
                          {"Bottom", SideFlags::Bottom},
                          {"Left", SideFlags::Left},
                          {"TopLeft", SideFlags::TopLeft},
                          {"BottomLeft", SideFlags::BottomLeft},
                          {"TopRight", SideFlags::TopRight},
                          {"BottomRight", SideFlags::BottomRight},
                          {"All", SideFlags::All}},
                         true);
  // Sides and corners run clockwise from Top, followed by the group names. Unlike SideFlags there
  // is no None entry, so the two lists are not interchangeable.
  module.Enum<SideFlags8>("Quarn.SideFlags8",
                          {{"Top", SideFlags8::Top},
                           {"TopRight", SideFlags8::TopRight},
                           {"Right", SideFlags8::Right},
                           {"BottomRight", SideFlags8::BottomRight},
                           {"Bottom", SideFlags8::Bottom},
                           {"BottomLeft", SideFlags8::BottomLeft},
                           {"Left", SideFlags8::Left},
                           {"TopLeft", SideFlags8::TopLeft},
                           {"Diagonal", SideFlags8::Diagonal},
                           {"Orthogonal", SideFlags8::Orthogonal},
                           {"Auto", SideFlags8::Auto}},
                          true);
  module.Types<Integer2, Scalar2, Scalar3>();
  module.Enum<ModifyMode>("Quarn.ModifyMode", {{"OneBasedCoef", ModifyMode::OneBasedCoef},
                                               {"ZeroBasedCoef", ModifyMode::ZeroBasedCoef},
                                               {"Value", ModifyMode::Value}});
  module.Enum<ReplaceMode>("Quarn.ReplaceMode", {{"Auto", ReplaceMode::Auto},
                                                 {"Higher", ReplaceMode::Higher},
                                                 {"Lower", ReplaceMode::Lower},
                                                 {"HigherAndLower", ReplaceMode::HigherAndLower}});
  // IModifier precedes the property class, and the nested ModifierInfo follows the class that
  // encloses it.
  module.Types<IModifier, ModifiablePropertySingle, ModifiablePropertySingle::ModifierInfo>();

  // Grids: the definition, and the stream type id of the generator grid.
  module.GenericDefinition("Quarn.Grid.Grid`1");
  // Acts on RandomGrid itself and adds nothing to the module. The id is assigned when this
  // function runs, not at static initialization, so code that relies on it has to run after
  // RegisterCoreTypes().
  Grid::RandomGrid::SetStaticTypeID(Grid::kRandomGridTypeID);

  // Named serialization.
  using namespace Serialization;
  // The using directives for Disposable, States and Serialization all stay in force to the end of
  // the function. A type name that two of these namespaces share would be ambiguous from here on
  // and needs its qualifier.
  module.Enum<SerializationStyle>("Quarn.Serialization.SerializationStyle",
                                  {{"State", SerializationStyle::State},
                                   {"Template", SerializationStyle::Template}});
  // When adding a class, place it after its interface or base: IData, DataBase and
  // DataAssetDataBase show the pattern, as do INameTypeCreator with its two creators and
  // ISerializer with BinarySerializer.
  module.Types<INamedSerializable, IIndexedSerializable, NamedSerializableBase, Data::IData,
               Data::DataBase, Data::DataAssetDataBase, NamedSerializer, NamedStringValueSerializer,
               Fon::CsvSerializer, Fon::FonSerializer, Fon::IFonContainer, INameTypeCreator,
               DefaultNamedTypeCreator, CallbackNamedTypeCreator, INamedSerializerReadCallback,
               NamedSerializerReadCallback, ISerializer, BinarySerializer>();

  // Wire types (their ids are in core/serialization/wire_type_table.cpp).
  module.Types<FastRandom, EngineStreamSerializer>();
  module.GenericDefinition("Quarn.Serialization.StreamSerializerService`1");
  using Network::ArrayChange;
  module.Enum<ArrayChange>("Quarn.Network.ArrayChange", {{"Add", ArrayChange::Add},
                                                         {"Remove", ArrayChange::Remove},
                                                         {"Set", ArrayChange::Set},
                                                         {"Clear", ArrayChange::Clear}});
  module.Types<Network::SignalPacket, Network::DataPacket>();
  module.GenericDefinition("Quarn.Network.ValuePacket`1");
  // Two definitions share the name ValuesPacket and differ just in the number of type parameters,
  // so the suffixes `2 and `3 are what keeps the entries apart.
  module.GenericDefinition("Quarn.Network.ValuesPacket`2");
  module.GenericDefinition("Quarn.Network.ValuesPacket`3");
  module.GenericDefinition("Quarn.Network.ArrayPacket`1");
  module.GenericDefinition("Quarn.Network.ArrayChangePacket`1");
  Network::RegisterPipeTypes(module);  // after the packets; the services are engine components
}

}  // namespace Quarn
