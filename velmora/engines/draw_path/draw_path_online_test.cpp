// The path drawing engine on two devices of one room through the partner
// synchroniser: a path drawn with the pupil's pointer is drawn alike, dot for
// dot, on the teacher's watching device, whose own input is off.
#include <gtest/gtest.h>

#include "core/services/service_container.h"
#include "lessons/games/lessons_games_types.h"
#include "lessons/games/partner/velmora_online_synchronizer.h"
#include "lessons/platform/sync/sync_test_support.h"
#include "platform/engine/input/input.h"
#include "velmora/engines/draw_path/draw_path_test_support.h"
#include "velmora/engines/velmora_engines_types.h"

namespace Halcyra::Velmora::Core::Activities::DrawPath {
namespace {

using Testing::Controller;
using Testing::DrawScene;
using Vec = Eng::Vector3;

// The engines and the lesson games above them (the partner synchroniser).
void RegisterTypes() {
  RegisterVelmoraEnginesTypes();
  ::Lessons::Games::RegisterLessonsGamesTypes();
}

// The course context without content: no scratching sound.
std::shared_ptr<VelmoraContextProvider> BareContext() {
  return std::shared_ptr<VelmoraContextProvider>(new VelmoraContextProvider(std::nullopt, nullptr));
}

TEST(DrawPathOnlineTest, APathDrawnWithThePupilsPointerIsDrawnAlikeOnTheTeachersDevice) {
  constexpr std::size_t kWatcher = 0, kPlayer = 1;
  using Rig = Dedoreruz::Testing::SyncRig<Dedoreruz::Velmora::VelmoraOnlineSynchronizer>;
  Rig::Options options;
  options.registerTypes = RegisterTypes;
  Rig rig(options);
  ASSERT_TRUE(rig.Start());
  std::vector<std::unique_ptr<DrawScene>> scenes;
  std::vector<std::shared_ptr<Controller>> controllers;
  rig.OnEach([&](std::size_t i) {
    Quarn::Service::ServiceContainer::Add<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer, BareContext());
    scenes.push_back(std::make_unique<DrawScene>());
    controllers.push_back(scenes.back()->Make());
    auto& sync = rig.Sync(i);
    sync.OnBeforeActivityReset(rig.State(i), nullptr);
    sync.AddToSync(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(controllers.back())));
    sync.OnAfterActivityReset();
  });
  EXPECT_TRUE(controllers[kWatcher]->IsDragDisabled());

  // The teacher's finger on its own screen does nothing.
  rig.On(kWatcher, [&] {
    Eng::SimulatedInput::Drag({{500, 500}, {560, 500}}, 6);
  });
  rig.Step(20);
  EXPECT_FALSE(controllers[kWatcher]->CurrentPath()) << "the watcher's input is off";

  // The pupil draws from (-1, 0) through (-0.5, 0.5) to (0.5, 0.5).
  rig.On(kPlayer, [&] {
    Eng::SimulatedInput::Drag({{400, 500}, {450, 550}, {550, 550}}, 8);
  });
  rig.StepTicks(8);
  auto played = controllers[kPlayer]->CurrentPath();
  auto mirrored = controllers[kWatcher]->CurrentPath();
  ASSERT_TRUE(played);
  ASSERT_TRUE(mirrored);
  ASSERT_GT(played->Points.size(), 20u);
  ASSERT_EQ(mirrored->Points.size(), played->Points.size());
  for (std::size_t j = 0; j < played->Points.size(); ++j)
    EXPECT_EQ(mirrored->Points[j]->GetTransform()->Position(), played->Points[j]->GetTransform()->Position())
        << "dot " << j;
  EXPECT_EQ(scenes[kWatcher]->events, scenes[kPlayer]->events);
  EXPECT_EQ(scenes[kPlayer]->events.front(), "BeginDraw");
  EXPECT_EQ(scenes[kPlayer]->events.back(), "EndDraw");
  // Each dot is at least the spacing from the one before.
  for (std::size_t j = 1; j < played->Points.size(); ++j)
    EXPECT_GE(Vec::Distance(played->Points[j]->GetTransform()->Position(),
                            played->Points[j - 1]->GetTransform()->Position()),
              0.05f - 1e-6f);
}

}  // namespace
}  // namespace Halcyra::Velmora::Core::Activities::DrawPath
