/*
 * Checks the outbox's sending, removal, retry and lifetime rules against a real stored setting on
 * a simulated device. Most tests use a recording send operation and answer it by hand, so they can
 * change the stored list while a batch is in flight; device.Advance moves the time that the retry
 * pauses wait on.
 */
#include "classroom/framework/results/classroom_saves_messenger.h"

#include <gtest/gtest.h>

#include "classroom/framework/classroom_framework_types.h"
#include "engine/storage/storage_service.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Halcyra::App::Classroom {
namespace {

using Outbox = ClassroomSavesMessenger<std::string>;
using List = std::vector<std::string>;

class ResultsOutboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClassroomFrameworkTypes();
    storage = std::make_shared<Quarn::Storage::StorageService>();
    setting = std::make_shared<Outbox::Setting>("Classroom.Results", List{}, storage);
  }
  // The send operation: records each batch and keeps its completion for
  // the test to answer later.
  Outbox::DataSendDelegate Recorder() {
    return [this](List& data, std::function<void(bool)> onComplete) {
      batches.push_back(data);
      batchAddress = &data;
      pending = std::move(onComplete);
    };
  }
  void Answer(bool done) {
    // Taken out before the call because a delivery with records left starts the next batch inside
    // it, and that batch stores its own completion in pending.
    auto complete = std::move(pending);
    pending = nullptr;
    complete(done);
  }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Quarn::Storage::StorageService> storage;
  std::shared_ptr<Outbox::Setting> setting;
  std::vector<List> batches;
  const List* batchAddress = nullptr;
  std::function<void(bool)> pending;
  // Declared last so that it is destroyed first: its destructor cancels a waiting retry while the
  // device still exists.
  Outbox outbox;
};

TEST_F(ResultsOutboxTest, ABatchOfEveryStoredRecordIsInFlightAtATime) {
  outbox.Init(setting, Recorder());
  EXPECT_TRUE(batches.empty()) << "nothing stored, nothing sent";
  setting->SetValue({"a", "b"});
  outbox.TryToSend();
  ASSERT_EQ(batches, (std::vector<List>{{"a", "b"}}));
  EXPECT_EQ(batchAddress, &outbox.SendingData()) << "the batch list itself is handed over";
  outbox.TryToSend();
  EXPECT_EQ(batches.size(), 1u) << "a batch is in flight";
  // A record added during the flight goes in the next batch, right after.
  setting->SetValue({"a", "b", "c"});
  Answer(true);
  EXPECT_EQ(setting->Value(), (List{"c"}));
  EXPECT_EQ(storage->Get("Classroom.Results"), "[\"c\"]") << "saved";
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[1], (List{"c"}));
  Answer(true);
  EXPECT_TRUE(setting->Value().empty());
  EXPECT_FALSE(outbox.IsSending());
}

TEST_F(ResultsOutboxTest, ADeliveredBatchRemovesTheFirstEqualOccurrenceOfEachOfItsRecords) {
  setting->SetValue({"a", "b", "a"});
  outbox.Init(setting, Recorder());
  // Delivering a, b, a removes one equal record for each, so one of the three stored "a" records
  // stays and is sent next.
  setting->SetValue({"a", "b", "a", "a"});
  Answer(true);
  EXPECT_EQ(batches.back(), (List{"a"})) << "the record added during the flight";
}

// A failed send is retried on a later frame, with a growing pause; never
// inside the completion call.
TEST_F(ResultsOutboxTest, AFailedSendIsRetriedLaterWithBackOff) {
  setting->SetValue({"a"});
  int attempts = 0;
  outbox.Init(setting, [&](List&, std::function<void(bool)> onComplete) {
    ++attempts;
    onComplete(false);  // fails at once, within the call
  });
  EXPECT_EQ(attempts, 1);
  EXPECT_FALSE(outbox.IsSending());
  EXPECT_TRUE(outbox.RetryPending());
  EXPECT_EQ(setting->Value(), (List{"a"})) << "unchanged";
  device.Advance(0.9f);
  EXPECT_EQ(attempts, 1);
  device.Advance(0.2f);
  EXPECT_EQ(attempts, 2) << "after 1 s";
  device.Advance(1.9f);
  EXPECT_EQ(attempts, 2);
  device.Advance(0.2f);
  EXPECT_EQ(attempts, 3) << "after 2 s more";
  // The third failure waits 4 s, and later ones 8, 16 and 32 s; doubling 32 gives 64, which is cut
  // to 60.
  device.Advance(300.0f);
  EXPECT_EQ(outbox.NextRetryDelay(), 60.0f) << "the pause stops growing at 60 s";
}

TEST_F(ResultsOutboxTest, AFailedBatchIsSentAgainWithTheRecordsAddedSince) {
  setting->SetValue({"a"});
  outbox.Init(setting, Recorder());
  setting->SetValue({"a", "b"});
  // A failure leaves the stored list alone, and the retry copies that list afresh, so "b" joins
  // the second batch.
  Answer(false);
  EXPECT_EQ(batches.size(), 1u);
  device.Advance(1.1f);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[1], (List{"a", "b"}));
  Answer(true);
  EXPECT_TRUE(setting->Value().empty());
  EXPECT_EQ(outbox.NextRetryDelay(), 1.0f);
}

TEST_F(ResultsOutboxTest, ClearForgetsTheFlightAndALateAnswerWorksOnTheNewBatch) {
  setting->SetValue({"a"});
  outbox.Init(setting, Recorder());
  auto first = std::move(pending);
  outbox.Clear();
  EXPECT_FALSE(outbox.IsSending());
  outbox.TryToSend();
  ASSERT_EQ(batches.size(), 2u);
  // Each batch has its own answered flag, and Clear does not set it, so this answer is still
  // accepted and removes the records of whatever batch is in flight now.
  first(true);  // the first batch's late answer: the new batch holds "a"
  EXPECT_TRUE(setting->Value().empty());
  Answer(true);  // nothing left; a second answer changes nothing
  EXPECT_TRUE(setting->Value().empty());
}

TEST_F(ResultsOutboxTest, AnAnswerAfterTheOutboxIsGoneDoesNothing) {
  setting->SetValue({"a"});
  {
    Outbox shortLived;
    shortLived.Init(setting, Recorder());
  }
  // The completion shares the alive flag with the outbox, whose destructor set it to false, so the
  // call returns before it touches the destroyed object.
  Answer(true);
  EXPECT_EQ(setting->Value(), (List{"a"}));
}

}  // namespace
}  // namespace Halcyra::App::Classroom
