/*
 * Checks how thrown values become log entries, first written directly and then through Guard,
 * which turns a throw into an entry and a false result. Entries are read back from the device's
 * own log.
 */
#include "platform/engine/device/engine_log.h"

#include <gtest/gtest.h>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

TEST(EngineLogTest, ExceptionEntriesNameTheTypeAndCarryContextAndTrace) {
  Device device;
  Device::Scope scope(device);
  auto object = SceneObject::Create("Holder");
  auto& log = device.Log();
  log.WriteException(System::ArgumentNullException("value"), object.Get(), "at A");
  log.WriteException(std::make_exception_ptr(System::InvalidOperationException("late")));
  // An int carries no message or type name, so it gets the fixed unknown-error text.
  log.WriteException(std::make_exception_ptr(42));
  log.WriteException(std::exception_ptr{});  // nothing
  const auto entries = log.Entries();
  // Four writes give three entries, because the null pointer adds none.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].type, LogType::Exception);
  // Taken from what() instead of spelt out, as the exception may build more text around "value".
  EXPECT_EQ(entries[0].message, "System.ArgumentNullException: " +
                                    std::string(System::ArgumentNullException("value").what()));
  EXPECT_EQ(entries[0].contextId, object->GetInstanceID());
  EXPECT_EQ(entries[0].stackTrace, "at A");
  EXPECT_EQ(entries[1].message, "System.InvalidOperationException: late");
  EXPECT_EQ(entries[1].contextId, 0);
  EXPECT_EQ(entries[2].message, "System.Exception: unknown error");
  EXPECT_EQ(ExceptionEntryText(System::FormatException("bad")), "System.FormatException: bad");
}

TEST(EngineLogTest, GuardReportsFailureAndKeepsTheFaultInTheLog) {
  Device device;
  Device::Scope scope(device);
  auto object = SceneObject::Create("Holder");
  int ran = 0;
  EXPECT_TRUE(Guard(device.Log(), [&] { ++ran; }));
  EXPECT_FALSE(Guard(
      device.Log(), [&] { throw System::InvalidOperationException("boom"); }, object.Get()));
  // Debug::Guard has no log argument and writes to the current device's log, which is why the test
  // opens a scope.
  EXPECT_FALSE(Debug::Guard([] { throw 7; }));
  EXPECT_TRUE(Debug::Guard([&] { ++ran; }, object.Get()));
  EXPECT_EQ(ran, 2);
  const auto entries = device.Log().Entries();
  // Only the two failing calls leave an entry; a successful Guard writes nothing.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].message, "System.InvalidOperationException: boom");
  EXPECT_EQ(entries[0].contextId, object->GetInstanceID());
  EXPECT_EQ(entries[1].message, "System.Exception: unknown error");
  EXPECT_EQ(entries[1].contextId, 0);
}

}  // namespace
}  // namespace Eng
