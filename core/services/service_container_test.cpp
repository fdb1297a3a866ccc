/*
 * Checks the service layer and the container against small fake services that write their calls to
 * a trace. Each test gets a fresh device, and with it an empty container, plus a free-standing
 * layer named "Test". The fakes differ in their bases: some share ProviderBase, some add an
 * interface of their own, and one implements IService directly, which produces the alias clashes
 * and lookups under test. Order of calls is read from the trace, and refusals from the device's
 * log.
 */
#include "core/services/service_container.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/services/service_base.h"
#include "platform/engine/device/device.h"

namespace Quarn::Service {
namespace {

using Trace = std::vector<std::string>;
Trace* g_trace = nullptr;  // set by the fixture for the test's duration
// Does nothing while no trace is set, so a service that outlives the test body cannot write to a
// trace that is gone.
void Note(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

class IScoreService : public virtual IService {
  SYSTEM_INTERFACE(IScoreService, "Halcyra.IScoreService", IService)
};
class IClassroomService : public virtual IService {
  SYSTEM_INTERFACE(IClassroomService, "Halcyra.IClassroomService", IService)
};

// A service base between the application's services and ServiceBase.
class ProviderBase : public ServiceBase {
  SYSTEM_CLASS(ProviderBase, "Halcyra.ProviderBase", ServiceBase)

 public:
  virtual std::string Kind() const = 0;
  void Initialize() override {
    // Noted before the hook runs, so a hook that throws still leaves its entry in the trace.
    Note(Kind() + ".Initialize");
    if (onInitialize) onInitialize();
  }
  // Empty by default; a test sets it to act on the layer in the middle of the layer's Initialize
  // walk.
  std::function<void()> onInitialize;

 protected:
  void OnDispose() override { Note(Kind() + ".Dispose"); }
};
class AppProvider : public ProviderBase, public virtual IScoreService {
  SYSTEM_CLASS(AppProvider, "Halcyra.AppProvider", ProviderBase, IScoreService)

 public:
  std::string Kind() const override { return "AppProvider"; }
};
class OtherProvider : public ProviderBase {
  SYSTEM_CLASS(OtherProvider, "Halcyra.OtherProvider", ProviderBase)

 public:
  std::string Kind() const override { return "OtherProvider"; }
};
class ClassroomService : public ServiceBase, public virtual IClassroomService {
  SYSTEM_CLASS(ClassroomService, "Halcyra.ClassroomService", ServiceBase, IClassroomService)

 public:
  // Only Initialize is noted, so this class leaves no dispose entry in the trace; tests check its
  // disposal by IsDisposed or by the error log.
  void Initialize() override { Note("ClassroomService.Initialize"); }
};
// A service implementing the interface itself.
class AccountService : public virtual IService {
  // Its only service base is IService, which is never an alias, so it can be added beside the
  // other fakes without a clash.
  SYSTEM_CLASS(AccountService, "Halcyra.AccountService", System::Object, IService)

 public:
  const std::optional<std::string>& Layer() const override { return _layer; }
  void SetLayer(std::optional<std::string> layer) override { _layer = std::move(layer); }
  void Initialize() override { Note("AccountService.Initialize"); }
  void Dispose() override { Note("AccountService.Dispose"); }
  std::optional<std::string> LogName() const override { return "Accounts"; }
  std::optional<Eng::Color> LogColor() const override { return std::nullopt; }

 private:
  std::optional<std::string> _layer;
};

class Probe : public ServiceBase {
  SYSTEM_CLASS(Probe, "Halcyra.Probe", ServiceBase)

 public:
  // Opens the protected accessors of ServiceBase to the tests.
  std::shared_ptr<ServiceContainerLayer> Own() const { return CurrentServices(); }
  std::shared_ptr<ServiceContainerLayer> Permanent() const { return PermanentServices(); }
};

void RegisterServiceTestTypes();
SYSTEM_TYPE_REGISTRATION(RegisterServiceTestTypes, "Tests.Services", module, RegisterCoreTypes) {
  module.Types<IScoreService, IClassroomService, ProviderBase, AppProvider, OtherProvider,
               ClassroomService, AccountService, Probe>();
}

class ServiceContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterServiceTestTypes();
    g_trace = &trace;
  }
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> Lines(Eng::LogType type) { return device.Log().Messages(type); }

  Eng::Device device;
  // Declared after the device, so it starts once the device exists and ends before the device is
  // destroyed.
  Eng::Device::Scope scope{device};
  Trace trace;
  // Belongs to no container, so tests that use it directly leave ServiceContainer untouched.
  ServiceContainerLayer layer{"Test"};
};

std::vector<std::string> Names(const std::vector<const System::TypeInfo*>& types) {
  std::vector<std::string> out;
  for (auto* t : types) out.push_back(t->Name());
  return out;
}

TEST_F(ServiceContainerTest, AliasesAreServiceInterfacesThenServiceBasesNearestFirst) {
  using L = ServiceContainerLayer;
  // ServiceBase and IService are bases of AppProvider too, but AliasesOf filters them out, which
  // leaves two names.
  EXPECT_EQ(Names(L::AliasesOf(System::TypeOf<AppProvider>())),
            (std::vector<std::string>{"IScoreService", "ProviderBase"}));
  EXPECT_EQ(Names(L::AliasesOf(System::TypeOf<OtherProvider>())),
            (std::vector<std::string>{"ProviderBase"}));
  // The registration type is not its own alias, and its one service base, IService, is filtered
  // out, so the list is empty.
  EXPECT_EQ(Names(L::AliasesOf(System::TypeOf<IClassroomService>())), (std::vector<std::string>{}));
  EXPECT_EQ(Names(L::AliasesOf(System::TypeOf<ClassroomService>())),
            (std::vector<std::string>{"IClassroomService"}));
}

TEST_F(ServiceContainerTest, AServiceIsFoundUnderItsClassBasesAndInterfaces) {
  auto app = std::make_shared<AppProvider>();
  EXPECT_EQ(layer.Add(app), app);
  EXPECT_EQ(app->Layer(), "Test");
  EXPECT_EQ(layer.GetService<AppProvider>(), app);
  EXPECT_EQ(layer.GetService<ProviderBase>(), app);
  EXPECT_EQ(layer.GetService<IScoreService>(), app);
  // The two filtered bases find nothing even though the service derives from both.
  EXPECT_EQ(layer.TryGetService<ServiceBase>(), nullptr);
  EXPECT_EQ(layer.TryGetService<IService>(), nullptr);
  EXPECT_TRUE(layer.ContainsService<ProviderBase>());
  EXPECT_FALSE(layer.ContainsService<IService>());
}

TEST_F(ServiceContainerTest, ARegistrationUnderAnInterfaceIsFoundOnlyThere) {
  auto classroom = std::make_shared<ClassroomService>();
  std::shared_ptr<IClassroomService> asInterface = classroom;
  // The key is the template argument, not the object's class. Aliases lead only to bases of that
  // key, so the derived ClassroomService stays unknown to the layer.
  layer.Add<IClassroomService>(asInterface);
  EXPECT_EQ(layer.GetService<IClassroomService>(), classroom);
  EXPECT_EQ(layer.TryGetService<ClassroomService>(), nullptr);
  // Caught by hand rather than with EXPECT_THROW because the message matters: it carries the short
  // type name, without the "Halcyra." prefix.
  try {
    layer.GetService<ClassroomService>();
    FAIL();
  } catch (const System::KeyNotFoundException& e) {
    EXPECT_EQ(e.Message(), "Service with type ClassroomService no found");
  }
}

TEST_F(ServiceContainerTest, ASharedServiceBaseIsADuplicateAlias) {
  auto app = std::make_shared<AppProvider>();
  auto other = std::make_shared<OtherProvider>();
  layer.Add(app);
  // OtherProvider is a new key and gets its entry; the throw comes afterwards, when its alias
  // ProviderBase turns out to be held by the first service.
  EXPECT_THROW(layer.Add(other), System::DuplicateKeyException);
  EXPECT_EQ(layer.GetService<OtherProvider>(), other);  // its own entry was made
  EXPECT_EQ(layer.GetService<ProviderBase>(), app);     // the alias stays the first's
  // Here the registration type itself is taken, so Add throws before it inserts anything.
  EXPECT_THROW(layer.Add(std::make_shared<AppProvider>()), System::DuplicateKeyException);
  EXPECT_EQ(layer.GetService<AppProvider>(), app);
}

TEST_F(ServiceContainerTest, AnExactRegistrationWinsOverAnAlias) {
  auto other = std::make_shared<OtherProvider>();
  auto app = std::make_shared<AppProvider>();
  std::shared_ptr<ProviderBase> asBase = other;
  // ProviderBase has no aliases of its own, so the alias map is still empty when AppProvider
  // claims ProviderBase in the next step. Add checks entries and aliases separately, hence no
  // exception, and Find reads the entries first.
  layer.Add<ProviderBase>(asBase);
  layer.Add(app);  // its alias ProviderBase is made beside the exact entry
  EXPECT_EQ(layer.GetService<ProviderBase>(), other);
  EXPECT_EQ(layer.GetService<IScoreService>(), app);
}

TEST_F(ServiceContainerTest, InitialiseAndDisposeFollowRegistrationOrderOncePerEntry) {
  auto account = std::make_shared<AccountService>();
  auto app = std::make_shared<AppProvider>();
  auto classroom = std::make_shared<ClassroomService>();
  layer.Add(account);
  layer.Add(app);
  layer.Add<IClassroomService>(std::shared_ptr<IClassroomService>(classroom));
  std::shared_ptr<IScoreService> seen;
  // The entries and aliases are complete before the walk starts, so a service can look up others,
  // or itself, from its Initialize.
  app->onInitialize = [&] { seen = layer.GetService<IScoreService>(); };
  layer.Initialize();
  EXPECT_TRUE(layer.IsInitialized());
  EXPECT_EQ(seen, app);
  layer.Dispose();
  // Three entries give three Initialize calls, although AppProvider is also reachable through two
  // aliases. ClassroomService is missing from the dispose part because it notes nothing there.
  EXPECT_EQ(trace, (Trace{"AccountService.Initialize", "AppProvider.Initialize",
                          "ClassroomService.Initialize", "AccountService.Dispose",
                          "AppProvider.Dispose"}));
  EXPECT_TRUE(classroom->IsDisposed());
  EXPECT_EQ(layer.TryGetService<AppProvider>(), nullptr);
  EXPECT_TRUE(layer.IsInitialized());  // the flag keeps its value
  EXPECT_TRUE(Lines(Eng::LogType::Error).empty());
}

TEST_F(ServiceContainerTest, AServiceUnderTwoTypesIsDisposedTwice) {
  auto shared = std::make_shared<ClassroomService>();
  // This makes the entry ClassroomService and the alias IClassroomService. The next Add makes an
  // exact entry for the interface, which does not clash with the alias, so the vector holds the
  // same object twice and the walk disposes it twice.
  layer.Add<ClassroomService>(shared);
  layer.Add<IClassroomService>(std::shared_ptr<IClassroomService>(shared));
  layer.Dispose();
  // The second disposal writes one line; the space at its end is part of the expected text.
  EXPECT_EQ(Lines(Eng::LogType::Error),
            (std::vector<std::string>{"Object already disposed Halcyra.ClassroomService "}));
}

TEST_F(ServiceContainerTest, AddingToAnInitialisedLayerIsRefusedWithOneLine) {
  layer.Add(std::make_shared<AccountService>());
  layer.Initialize();
  auto app = std::make_shared<AppProvider>();
  EXPECT_EQ(layer.Add(app), nullptr);
  EXPECT_EQ(layer.TryGetService<AppProvider>(), nullptr);
  // The refusal comes before SetLayer, so the service keeps no trace of the layer.
  EXPECT_EQ(app->Layer(), std::nullopt);
  EXPECT_EQ(Lines(Eng::LogType::Error),
            (std::vector<std::string>{
                "Попытка добавления сервиса в уже инициализированный слой 'Test'"}));
  layer.Initialize();  // no guard: initialises again
  EXPECT_EQ(trace, (Trace{"AccountService.Initialize", "AccountService.Initialize"}));
}

TEST_F(ServiceContainerTest, AFailingInitialiseLeavesTheLayerOpen) {
  auto app = std::make_shared<AppProvider>();
  // The first service throws, so the walk never reaches AccountService and the initialised flag is
  // not set.
  app->onInitialize = [] { throw System::InvalidOperationException("not ready"); };
  layer.Add(app);
  layer.Add(std::make_shared<AccountService>());
  EXPECT_THROW(layer.Initialize(), System::InvalidOperationException);
  EXPECT_FALSE(layer.IsInitialized());
  EXPECT_EQ(trace, (Trace{"AppProvider.Initialize"}));
}

TEST_F(ServiceContainerTest, AddingFromInitialiseIsAnErrorNotACorruption) {
  auto app = std::make_shared<AppProvider>();
  // The inner Add succeeds, as the layer is not yet marked initialised. It raises the version from
  // 1 to 2, and the walk throws when the hook returns.
  app->onInitialize = [&] { layer.Add(std::make_shared<AccountService>()); };
  layer.Add(app);
  EXPECT_THROW(layer.Initialize(), System::InvalidOperationException);
}

TEST_F(ServiceContainerTest, ContainerLayers) {
  EXPECT_TRUE(ServiceContainer::Instance().LayerIds().empty());
  auto permanent = ServiceContainer::PermanentServices();
  // Called only for its effect: asking for the layer creates it, so "Data" follows "Permanent" in
  // the ids.
  ServiceContainer::DataServices();
  EXPECT_EQ(ServiceContainer::Instance().LayerIds(), (std::vector<std::string>{"Permanent", "Data"}));
  EXPECT_EQ(ServiceContainer::PermanentServices(), permanent);
  EXPECT_FALSE(permanent->IsInitialized());
  EXPECT_THROW(ServiceContainer::GetLayer("VelmoraLayer"), System::KeyNotFoundException);

  auto app = std::make_shared<AppProvider>();
  // Add goes through GetLayerSafe and so creates the layer that GetLayer has just reported as
  // missing.
  ServiceContainer::Add<AppProvider>("VelmoraLayer", app);
  EXPECT_EQ(ServiceContainer::GetService<IScoreService>("VelmoraLayer"), app);
  ServiceContainer::InitializeLayer("VelmoraLayer");
  EXPECT_EQ(Lines(Eng::LogType::Log),
            (std::vector<std::string>{"[ServiceContainer] InitializeLayer VelmoraLayer"}));
  ServiceContainer::Dispose("VelmoraLayer");
  // The second call finds no layer: it writes the error line and disposes nothing, so the trace
  // holds a single Dispose.
  ServiceContainer::Dispose("VelmoraLayer");
  EXPECT_EQ(trace, (Trace{"AppProvider.Initialize", "AppProvider.Dispose"}));
  EXPECT_EQ(Lines(Eng::LogType::Error),
            (std::vector<std::string>{"Layer not found VelmoraLayer"}));
  // A later Add or GetLayerSafe makes a new, open layer.
  EXPECT_FALSE(ServiceContainer::GetLayerSafe("VelmoraLayer")->IsInitialized());
  EXPECT_EQ(ServiceContainer::GetLayerSafe("VelmoraLayer")->TryGetService<AppProvider>(), nullptr);
}

TEST_F(ServiceContainerTest, InitialisingAnUnknownLayerLogsThenFails) {
  // The exception comes from GetLayer, after the log line has been written.
  EXPECT_THROW(ServiceContainer::InitializeLayer("Nowhere"), System::KeyNotFoundException);
  EXPECT_EQ(Lines(Eng::LogType::Log),
            (std::vector<std::string>{"[ServiceContainer] InitializeLayer Nowhere"}));
}

TEST_F(ServiceContainerTest, ServicesReachTheirOwnLayer) {
  auto probe = std::make_shared<Probe>();
  // Before any Add the probe has no layer id, so CurrentServices throws. Adding it stores
  // "Permanent" in it, and the lookup by that id then succeeds.
  EXPECT_THROW(probe->Own(), System::ArgumentNullException);
  ServiceContainer::Add<Probe>(ServiceContainer::PermanentLayerId, probe);
  EXPECT_EQ(probe->Own(), ServiceContainer::PermanentServices());
  EXPECT_EQ(probe->Permanent(), ServiceContainer::PermanentServices());
  EXPECT_EQ(probe->LogName(), std::nullopt);
}

TEST_F(ServiceContainerTest, EachDeviceHasItsOwnContainer) {
  ServiceContainer::Add<AccountService>("Permanent", std::make_shared<AccountService>());
  Eng::Device other;
  {
    // Makes the second device current until the block ends; Instance then reads that device's
    // container, where "Permanent" is created empty. After the block the first device's container
    // answers again, with its service still there.
    Eng::Device::Scope otherScope(other);
    EXPECT_EQ(ServiceContainer::PermanentServices()->TryGetService<AccountService>(), nullptr);
  }
  EXPECT_NE(ServiceContainer::PermanentServices()->TryGetService<AccountService>(), nullptr);
}

}  // namespace
}  // namespace Quarn::Service
