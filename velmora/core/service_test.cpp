/*
 * Runs the service on simulated devices and compares its level list, as plain text, with one fixed
 * expectation. Loads are asynchronous, so a helper steps the device until a callback arrives. The
 * tests cover repeated loads, recovery after a failure, equal indexes on two devices, and the life
 * of the context layer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/services/service_container.h"
#include "platform/engine/assets/asset_catalog.h"
#include "velmora/core/testing/velmora_test_support.h"

namespace Halcyra::Velmora {
namespace {

using Quarn::Service::ServiceContainer;

// Gives one row per entry, as "description/section: level level", so that a difference in order or
// filtering shows up in the comparison. Description, section and levels are dereferenced unchecked
// and must not be null.
std::vector<std::string> Listing(const VelmoraService& service) {
  std::vector<std::string> rows;
  for (const auto& entry : service.Levels()) {
    std::string row = entry.Description->Name() + "/" + entry.Section->Name + ":";
    for (const auto& level : entry.Levels) row += " " + level->Name();
    rows.push_back(row);
  }
  return rows;
}

const std::vector<std::string> kExpected{
    "VelmoraDescription_Math/Counting: Counting_1 Counting_2",
    "VelmoraDescription_Math/Shapes: Shapes_1",
    "VelmoraDescription_English/Letters: Letters_1 Letters_2",
};

// Returns true only if onComplete ran. A load that reports an error and one that calls nothing
// back within the limit both give false; the error text is filled in just in the first case.
bool LoadNow(Testing::VelmoraDevice& d, std::string* error = nullptr) {
  bool done = false, failed = false;
  d.service->Load([&] { done = true; }, [&](const std::string& e) {
    failed = true;
    if (error) *error = e;
  });
  d.device.RunUntil([&] { return done || failed; }, 60);
  return done;
}

TEST(VelmoraServiceTest, LoadsBothCoursesMathFirstWithoutVideoLevels) {
  Testing::VelmoraDevice d;
  EXPECT_EQ(VelmoraService::Instance(), d.service);
  EXPECT_FALSE(d.service->IsLoaded());
  ASSERT_TRUE(LoadNow(d));
  EXPECT_TRUE(d.service->IsLoaded());
  EXPECT_EQ(Listing(*d.service), kExpected);

  int calls = 0;
  // No frame is stepped between this call and the check, so the callback must run inside Load
  // itself. The error callback may be null here because the loaded branch does not use it.
  d.service->Load([&] { ++calls; }, nullptr);
  EXPECT_EQ(calls, 1) << "loaded: the callback runs at once";

  d.service->Unload();
  EXPECT_FALSE(d.service->IsLoaded());
  EXPECT_TRUE(d.service->Levels().empty());
  // A count of zero shows that Unload released the asset itself and did not merely clear the list.
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("VelmoraDescription_Math"), 0) << "the descriptions are released";
  ASSERT_TRUE(LoadNow(d));
  EXPECT_EQ(Listing(*d.service), kExpected) << "a second load lists the same levels";
}

TEST(VelmoraServiceTest, AFailedLoadListsNothingAndARetryListsTheSame) {
  Testing::VelmoraDevice d;
  // English is second in the config order, so the math description has already loaded when this
  // failure comes. That makes the hold count below a real check of the clean-up.
  Eng::AssetCatalog::SetFailure("VelmoraDescription_English", "Engine.InvalidKeyException: offline");
  std::string error;
  EXPECT_FALSE(LoadNow(d, &error));
  EXPECT_EQ(error, "Engine.InvalidKeyException: offline");
  EXPECT_FALSE(d.service->IsLoaded());
  EXPECT_TRUE(d.service->Levels().empty());
  EXPECT_EQ(Eng::AssetCatalog::HoldCount("VelmoraDescription_Math"), 0) << "nothing of a failed load is held";
  // Clearing the failure lets the same service try again; the failed attempt must leave nothing
  // behind that would duplicate rows.
  Eng::AssetCatalog::SetFailure("VelmoraDescription_English", std::nullopt);
  ASSERT_TRUE(LoadNow(d));
  EXPECT_EQ(Listing(*d.service), kExpected);
}

// Section and level indexes travel between devices, so both must list the same entries in the same
// order.
TEST(VelmoraServiceTest, TwoDevicesListTheSameIndexSpace) {
  Testing::VelmoraDevice teacher("teacher");
  Testing::VelmoraDevice pupil("pupil");
  std::vector<std::string> listings[2];
  int i = 0;
  for (auto* d : {&teacher, &pupil}) {
    // The service looks up per-device state through the current device, so each load runs inside
    // its own device's scope.
    Eng::Device::Scope scope(d->device);
    ASSERT_TRUE(LoadNow(*d));
    listings[i++] = Listing(*d->service);
  }
  EXPECT_EQ(listings[0], listings[1]);
  EXPECT_EQ(listings[0], kExpected);
}

TEST(VelmoraServiceTest, TheContextLivesInItsOwnLayer) {
  Testing::VelmoraDevice d;
  ASSERT_TRUE(LoadNow(d));
  // Emptied so that the error check below sees messages from UnloadContext alone.
  d.device.Log().Clear();
  d.service->UnloadContext();
  EXPECT_TRUE(d.device.Log().Messages(Eng::LogType::Error).empty()) << "no context: no layer to dispose";

  // The last entry belongs to the English course, which is why the log line expected below names
  // VelmoraDescription_English. The handle is copied, so it does not depend on the level list.
  const auto description = d.service->Levels().back().Description;
  bool ready = false;
  d.service->LoadDescriptionContext(nullptr, description, [&] { ready = true; });
  // Available without stepping a frame, because the routine stores the provider before its first
  // wait.
  auto provider = d.service->CurrentContext();
  ASSERT_TRUE(provider);
  EXPECT_FALSE(ready);
  EXPECT_FALSE(provider->SoundPlayer()) << "the common pack is still loading";
  ASSERT_TRUE(d.device.RunUntil([&] { return ready; }, 60));
  EXPECT_TRUE(provider->SoundPlayer() && provider->ConversationPlayer() && provider->Camera())
      << "the provider has built its players before the service calls back";
  const auto messages = d.device.Log().Messages(Eng::LogType::Log);
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "[VelmoraService] VelmoraDescription_English CommonResources.Loaded"),
            messages.end());
  auto layer = ServiceContainer::GetLayer(VelmoraConstants::VelmoraLayer);
  EXPECT_TRUE(layer->ContainsService<Halcyra::Gamelib::Core::EngineEventProxy>());
  EXPECT_EQ(ServiceContainer::GetService<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer), provider);

  // Unload also drops the context. The local provider pointer keeps the object alive, so its
  // disposed state can still be read afterwards.
  d.service->Unload();
  EXPECT_FALSE(d.service->CurrentContext());
  EXPECT_TRUE(provider->IsDisposed()) << "unloading drops the context and its layer";
  const auto ids = ServiceContainer::Instance().LayerIds();
  EXPECT_EQ(std::find(ids.begin(), ids.end(), VelmoraConstants::VelmoraLayer), ids.end());
}

}  // namespace
}  // namespace Halcyra::Velmora
