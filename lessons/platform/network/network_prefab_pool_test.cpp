#include "lessons/platform/network/network_prefab_pool.h"

#include <gtest/gtest.h>

#include "lessons/platform/network/network_test_support.h"

namespace Dedoreruz::Lessons {
namespace {

// A remote-call pipe component that records what its creation saw.
class ProbeLesson final : public Quarn::Network::NetworkPipeRoomRPCServiceBehaviour {
  SYSTEM_CLASS(ProbeLesson, "Tests.Lessons.ProbeLesson", Quarn::Network::NetworkPipeRoomRPCServiceBehaviour)

 public:
  std::int32_t viewIdAtAwake = -1;
  bool viewMineAtAwake = false;

 protected:
  void Awake() override {
    NetworkPipeRoomRPCServiceBehaviour::Awake();
    if (GetNetworkView()) {
      viewIdAtAwake = GetNetworkView()->ViewID();
      viewMineAtAwake = GetNetworkView()->IsMine();
    }
  }
};

void RegisterProbeTypes();
SYSTEM_TYPE_REGISTRATION(RegisterProbeTypes, "Tests.Lessons", module, RegisterLessonsPlatformTypes) {
  module.Types<ProbeLesson>();
}

class NetworkPrefabPoolTest : public Testing::NetworkServiceRig {
 protected:
  void SetUp() override {
    RegisterProbeTypes();
    for (const char* name : {"teacher", "pupil"}) {
      auto& device = Add(name);
      Eng::Device::Scope scope(device);
      auto& templ = templates.emplace_back(Eng::SceneObject::Create("ClassroomLesson"));
      templ->SetActive(false);
      templ->AddComponent<ProbeLesson>();
      NetworkPrefabPool::SetCustomPool(pools.emplace_back());
      pools.back()->Add("Lesson", templ);
    }
    for (std::size_t i = 0; i < 2; ++i) ASSERT_TRUE(C(i).Connect());
    ASSERT_TRUE(Run([&] { return C(0).IsInLobby() && C(1).IsInLobby(); }));
    ASSERT_TRUE(C(0).CreateRoom("Room", Net::RoomOptions{}));
    ASSERT_TRUE(Run([&] { return C(0).IsInRoom(); }));
    ASSERT_TRUE(C(1).JoinRoom("Room"));
    ASSERT_TRUE(Run([&] { return C(1).IsInRoom(); }));
  }
  std::vector<Eng::Handle<Eng::SceneObject>> templates;
  std::vector<std::shared_ptr<NetworkPrefabPool>> pools;
};

TEST_F(NetworkPrefabPoolTest, TheCustomPoolIsInstalledOnceAndTheDefaultComesBack) {
  Eng::Device::Scope scope(D(0));
  EXPECT_EQ(C(0).PrefabPool(), pools[0]);
  EXPECT_EQ(pools[0]->DefaultPool, C(0).DefaultPool());
  auto kept = pools[0];
  NetworkPrefabPool::SetCustomPool(pools[0]);  // holds a pool: nothing
  EXPECT_EQ(pools[0], kept);
  EXPECT_EQ(C(0).PrefabPool(), kept);

  // A second custom pool falls back on the remembered default, not on the first.
  std::shared_ptr<NetworkPrefabPool> other;
  NetworkPrefabPool::SetCustomPool(other);
  EXPECT_EQ(C(0).PrefabPool(), other);
  EXPECT_EQ(other->DefaultPool, C(0).DefaultPool());
  NetworkPrefabPool::SetToDefault();
  EXPECT_EQ(C(0).PrefabPool(), C(0).DefaultPool());
}

TEST(NetworkPrefabPoolDefault, SetToDefaultBeforeAnyCustomPoolChangesNothing) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  auto mine = std::make_shared<NetworkPrefabPool>();
  Net::RoomClient::Current().SetPrefabPool(mine);
  NetworkPrefabPool::SetToDefault();
  EXPECT_EQ(Net::RoomClient::Current().PrefabPool(), mine);
  EXPECT_EQ(NetworkPrefabPool::RememberedDefaultPool(), nullptr);
}

TEST_F(NetworkPrefabPoolTest, ARoomObjectIsClonedFromItsTemplateOnEveryDeviceWithItsViewReady) {
  Net::NetworkObjectPtr created;
  {
    Eng::Device::Scope scope(D(0));
    created = C(0).CreateRoomObject("Lesson", Net::Vec3{1, 2, 3});
  }
  ASSERT_TRUE(created) << ::testing::PrintToString(Log(0));
  auto* teacherObject = dynamic_cast<NetworkSceneObject*>(created.get());
  ASSERT_NE(teacherObject, nullptr);
  auto teacherLesson = teacherObject->SceneObject()->GetComponent<ProbeLesson>();
  ASSERT_TRUE(teacherLesson);
  EXPECT_EQ(teacherLesson->viewIdAtAwake, 1);
  EXPECT_TRUE(teacherLesson->viewMineAtAwake);
  EXPECT_EQ(teacherObject->SceneObject()->GetTransform()->Position(), Eng::Vector3(1, 2, 3));
  EXPECT_EQ(teacherObject->SceneObject()->Name(), "ClassroomLesson");
  EXPECT_FALSE(templates[0]->ActiveSelf());  // the template stays as it was

  ASSERT_TRUE(Run([&] { return C(1).FindObject(1) != nullptr; }));
  auto* pupilObject = dynamic_cast<NetworkSceneObject*>(C(1).FindObject(1).get());
  ASSERT_NE(pupilObject, nullptr);
  auto pupilLesson = pupilObject->SceneObject()->GetComponent<ProbeLesson>();
  EXPECT_EQ(pupilLesson->viewIdAtAwake, 1);
  EXPECT_FALSE(pupilLesson->viewMineAtAwake);
  EXPECT_EQ(pupilLesson->GetNetworkView(), pupilObject->GetNetworkView());

  // Destroyed by the master: gone on both devices, the components no longer
  // hold the view.
  auto teacherScene = teacherObject->SceneObject();
  auto pupilScene = pupilObject->SceneObject();
  {
    Eng::Device::Scope scope(D(0));
    ASSERT_TRUE(C(0).Destroy(created));
  }
  created.reset();
  ASSERT_TRUE(Run([&] { return !teacherScene && !pupilScene; }));
  EXPECT_EQ(C(1).FindObject(1), nullptr);
}

TEST_F(NetworkPrefabPoolTest, UnknownNamesFallThroughToTheDefaultPool) {
  Eng::Device::Scope scope(D(0));
  EXPECT_EQ(C(0).CreateRoomObject("Unknown"), nullptr);
  EXPECT_TRUE(Logged(0, "Template 'Unknown' not found"));
  pools[0]->Clear();
  EXPECT_EQ(C(0).CreateRoomObject("Lesson"), nullptr);
}

}  // namespace
}  // namespace Dedoreruz::Lessons
