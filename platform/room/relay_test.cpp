// The relay on its own (its hooks record): its flat index, the order of its
// deliveries, its timers and its creation cache after removals.
#include "platform/room/relay.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/room/relay_index.h"

namespace Net {
namespace {

TEST(RelayIndex, MatchesAMapThroughInsertsReplacesAndErasesWithCollidingKeys) {
  RelayIndex<int> index;
  std::map<std::uint32_t, int> truth;
  std::mt19937 rng(7);
  // Few distinct keys, some at the extremes, so probe runs collide and wrap.
  std::vector<std::uint32_t> keys = {0u, 0xFFFFFFFFu, 1u, 2u, 0x80000000u};
  for (std::uint32_t k = 0; k < 60; ++k) keys.push_back(k * 4096u + 3u);
  for (int step = 0; step < 20000; ++step) {
    const std::uint32_t key = keys[rng() % keys.size()];
    if (rng() % 3 == 0) {
      EXPECT_EQ(index.Erase(key), truth.erase(key) == 1) << step;
    } else {
      const int value = static_cast<int>(rng() % 1000);
      index.Set(key, value);
      truth[key] = value;
    }
    ASSERT_EQ(index.size(), truth.size()) << step;
    if (step % 97 == 0)
      for (auto k : keys) {
        auto it = truth.find(k);
        const int* found = index.Find(k);
        ASSERT_EQ(found != nullptr, it != truth.end()) << step << " key " << k;
        if (found) {
          ASSERT_EQ(*found, it->second);
        }
      }
  }
  std::map<std::uint32_t, int> seen;
  index.ForEach([&](std::uint32_t k, int v) { seen[k] = v; });
  EXPECT_EQ(seen, truth);
}

// A relay whose deliveries are recorded as (connection, message).
class RelayFixture : public ::testing::Test {
 protected:
  RelayFixture()
      : relay(log, {[this](ConnectionId c, const SharedFrame& f) { sent.emplace_back(c, DecodeR2C(*f)); },
                    [this](ConnectionId c, DisconnectCause) { closed.push_back(c); }, nullptr, nullptr, nullptr}) {}

  void Connect(ConnectionId id) {
    relay.Open(id);
    C2R::Hello hello;
    hello.ClientName = "c" + std::to_string(id);
    hello.NickName = "n" + std::to_string(id);
    Send(id, hello);
  }
  void Send(ConnectionId id, C2R::Message m) { relay.Receive(id, Encode(m)); }
  static RoomOptions Timed() {
    RoomOptions o;
    o.PlayerTtl = 1000;
    o.EmptyRoomTtl = 500;
    return o;
  }
  // Who got messages of type T since the last call, in delivery order.
  template <class T>
  std::vector<ConnectionId> Receivers() {
    std::vector<ConnectionId> out;
    for (auto& [c, m] : sent)
      if (std::holds_alternative<T>(m)) out.push_back(c);
    sent.clear();
    return out;
  }
  std::vector<std::int32_t> SerializedViews() {
    std::vector<std::int32_t> out;
    for (auto& [c, m] : sent)
      if (auto* s = std::get_if<R2C::Serialize>(&m))
        for (auto& e : s->Entries) out.push_back(e.ViewId);
    sent.clear();
    return out;
  }
  void Instantiate(ConnectionId id, std::int32_t viewId, bool roomObject = false) {
    CreationRecord r;
    r.TemplateName = "T";
    r.ViewId = viewId;
    Send(id, C2R::Instantiate{r, roomObject});
  }
  void Tick(ConnectionId id, std::int32_t viewId) {
    Send(id, C2R::Serialize{{TickEntry{viewId, ValueArray{Value(1)}}}});
  }

  Eng::LogSink log;
  std::vector<std::pair<ConnectionId, R2C::Message>> sent;
  std::vector<ConnectionId> closed;
  Relay relay;
};

TEST_F(RelayFixture, FanoutGoesInActorOrderSkippingInactiveAndLeftMembers) {
  // Connection ids far apart and out of actor order.
  const ConnectionId ids[] = {900, 5, 70000, 12, 0xFFFFFFF0u};
  for (auto id : ids) Connect(id);
  Send(ids[0], C2R::CreateRoom{"r", Timed()});
  for (int i = 1; i < 5; ++i) Send(ids[i], C2R::JoinRoom{"r"});
  sent.clear();
  Send(ids[0], C2R::RaiseEvent{1, Value(1), ReceiverGroup::All, {}, true});
  EXPECT_EQ(Receivers<R2C::Event>(), (std::vector<ConnectionId>{900, 5, 70000, 12, 0xFFFFFFF0u}));
  Send(ids[1], C2R::LeaveRoom{true});   // actor 2 inactive
  Send(ids[3], C2R::LeaveRoom{false});  // actor 4 gone
  sent.clear();
  Send(ids[2], C2R::RaiseEvent{1, Value(1), ReceiverGroup::Others, {}, true});
  EXPECT_EQ(Receivers<R2C::Event>(), (std::vector<ConnectionId>{900, 0xFFFFFFF0u}));
  // Targets: each once, in the order named; inactive and unknown actors get nothing.
  Send(ids[0], C2R::RaiseEvent{1, Value(1), ReceiverGroup::All, {5, 2, 3, 5, 1, 99}, true});
  EXPECT_EQ(Receivers<R2C::Event>(), (std::vector<ConnectionId>{0xFFFFFFF0u, 70000, 900}));
  // The master leaves: the first active member by actor takes over.
  Send(ids[0], C2R::LeaveRoom{false});
  auto view = relay.FindRoom("r");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->master, 3);
  ASSERT_EQ(view->players.size(), 3u);
  EXPECT_EQ(view->players[0].actor, 2);
  EXPECT_TRUE(view->players[0].inactive);
  EXPECT_EQ(view->players[1].actor, 3);
  EXPECT_EQ(view->players[2].actor, 5);
  EXPECT_EQ(relay.ConnectionCount(), 5u);
  relay.Closed(70000, DisconnectCause::Timeout);
  EXPECT_EQ(relay.ConnectionCount(), 4u);
  EXPECT_EQ(relay.FindRoom("r")->master, 5);
}

TEST_F(RelayFixture, TimersRunOnlyWhileSomethingIsTimedAndAJoinStopsTheEmptyRoomTimer) {
  Connect(1);
  Connect(2);
  Send(1, C2R::CreateRoom{"a", Timed()});
  Send(2, C2R::CreateRoom{"b", Timed()});
  Send(1, C2R::LeaveRoom{false});  // "a" empty at 0 ms: goes at 500
  relay.Advance(499);
  EXPECT_TRUE(relay.FindRoom("a"));
  Send(1, C2R::JoinRoom{"a"});  // back in: the timer stops
  relay.Advance(5000);
  EXPECT_TRUE(relay.FindRoom("a"));
  // The last active member leaves as inactive: the empty-room timer runs.
  Send(1, C2R::LeaveRoom{true});
  relay.Advance(5499);
  ASSERT_TRUE(relay.FindRoom("a"));
  EXPECT_TRUE(relay.FindRoom("a")->players[0].inactive);
  relay.Advance(5500);
  EXPECT_FALSE(relay.FindRoom("a"));
  // Beside an active member, an inactive one goes at its own time to live.
  Send(1, C2R::JoinRoom{"b"});
  Send(1, C2R::LeaveRoom{true});
  sent.clear();
  relay.Advance(6499);
  EXPECT_EQ(relay.FindRoom("b")->players.size(), 2u);
  relay.Advance(6500);
  EXPECT_EQ(relay.FindRoom("b")->players.size(), 1u);
  EXPECT_EQ(Receivers<R2C::PlayerRemoved>(), (std::vector<ConnectionId>{2}));
  EXPECT_EQ(relay.RoomCount(), 1u);
  // A room without time to live goes at once; one with -1 stays.
  RoomOptions forever;
  forever.EmptyRoomTtl = -1;
  forever.PlayerTtl = -1;
  Send(1, C2R::CreateRoom{"c", forever});
  Send(1, C2R::LeaveRoom{true});
  relay.Advance(1000000);
  ASSERT_TRUE(relay.FindRoom("c"));
  EXPECT_TRUE(relay.FindRoom("c")->players[0].inactive);
  Send(1, C2R::CreateRoom{"d", {}});
  Send(1, C2R::LeaveRoom{false});
  EXPECT_FALSE(relay.FindRoom("d"));
}

TEST_F(RelayFixture, TheCreationCacheStaysFindableAfterDestroysAndAPlayersObjectsGoing) {
  Connect(1);
  Connect(2);
  Send(1, C2R::CreateRoom{"r", Timed()});
  Send(2, C2R::JoinRoom{"r"});
  Instantiate(1, 1, true);
  Instantiate(2, 2001);
  Instantiate(1, 1001);
  Instantiate(2, 2002);
  Instantiate(1, 2, true);
  Instantiate(2, 2003);
  Instantiate(2, 2001);  // taken
  EXPECT_EQ(relay.FindRoom("r")->cachedViewIds, (std::vector<std::int32_t>{1, 2001, 1001, 2002, 2, 2003}));
  Send(2, C2R::Destroy{2002});
  Send(2, C2R::Destroy{1001});  // not its own
  EXPECT_EQ(relay.FindRoom("r")->cachedViewIds, (std::vector<std::int32_t>{1, 2001, 1001, 2, 2003}));
  sent.clear();
  for (std::int32_t v : {1, 2001, 1001, 2002, 2, 2003, -1, 0}) Tick(2, v);
  EXPECT_EQ(SerializedViews(), (std::vector<std::int32_t>{2001, 2003}));
  for (std::int32_t v : {1, 2001, 1001, 2, 2003}) Tick(1, v);
  EXPECT_EQ(SerializedViews(), (std::vector<std::int32_t>{1, 1001, 2}));
  // Actor 2 leaves: its objects go, the rest stay where they were.
  Send(2, C2R::LeaveRoom{false});
  EXPECT_EQ(relay.FindRoom("r")->cachedViewIds, (std::vector<std::int32_t>{1, 1001, 2}));
  Send(1, C2R::Destroy{1});
  EXPECT_EQ(relay.FindRoom("r")->cachedViewIds, (std::vector<std::int32_t>{1001, 2}));
  Send(1, C2R::Destroy{2003});  // gone already
  Instantiate(1, 1, true);      // free again
  EXPECT_EQ(relay.FindRoom("r")->cachedViewIds, (std::vector<std::int32_t>{1001, 2, 1}));
  // A joiner gets the cache in creation order.
  sent.clear();
  Send(2, C2R::JoinRoom{"r"});
  std::vector<std::int32_t> rebuilt;
  for (auto& [c, m] : sent)
    if (auto* i = std::get_if<R2C::Instantiate>(&m); i && c == 2) rebuilt.push_back(i->Record.ViewId);
  EXPECT_EQ(rebuilt, (std::vector<std::int32_t>{1001, 2, 1}));
}

}  // namespace
}  // namespace Net
