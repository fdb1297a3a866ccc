// The 2-D button's press look, sounds and click rules, its replay on a
// watching device, and the pointer proxy.
#include "classroom/framework/widgets/button_2d.h"

#include <gtest/gtest.h>

#include "classroom/framework/testing/widgets_test_support.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities::UI2D {
namespace {

using Eng::SimulatedInput;
using Eng::Vector2;
using Eng::Vector3;
using Lines = std::vector<std::string>;
using Tests::Classroom::Widgets::Screen;

class Button2DTest : public ::testing::Test {
 protected:
  void SetUp() override { Tests::Classroom::Widgets::SetUpWidgetScene(); }

  // A button at the origin (a 1 x 1 collider) made inactive, set up, then
  // activated, so its creation step sees the settings.
  Eng::Handle<Button2D> Make(Button2D::Transition transition, bool draggable = false, bool withChild = true) {
    auto o = Eng::SceneObject::Create("Button");
    o->SetActive(false);
    o->AddComponent<Eng::BoxCollider2D>();
    // Neither white nor the pressed grey, so the tint test can tell a release that paints white
    // from one that restores the old colour.
    o->AddComponent<Eng::SpriteRenderer>()->SetColor(Eng::Color(0.2f, 0.3f, 0.4f, 1.0f));
    o->AddComponent<Eng::Animator>();
    if (withChild) {
      auto child = Eng::SceneObject::Create("Face");
      child->GetTransform()->SetParent(o->GetTransform(), false);
    }
    // This makes the button follow the pointer, so a drag still ends over it.
    if (draggable) o->AddComponent<Halcyra::Lib::Util::DraggableObjectForButton>();
    auto button = o->AddComponent<Button2D>();
    // Private fields are reached by the names registered in Button2D::Describe, so a name changed
    // there must change here too.
    System::DescribedField<Button2D::Transition>(*button, "_transition") = transition;
    System::DescribedField<bool>(*button, "_draggable") = draggable;
    // Awake runs on this activation. Had it run before the fields were written, it would have seen
    // Transition::None and looked up no animator, sprite or child.
    o->SetActive(true);
    // Subscribed in the reverse of the expected order, so the log shows the order Click raises
    // them in, not the order of subscription.
    button->OnButtonClicked.Subscribe([this](Button2D*) { clicks.push_back("clicked"); });
    button->onButtonClick().AddListener([this] { clicks.push_back("onButtonClick"); });
    return button;
  }
  // Steps a fixed number of frames instead of waiting for the input queue, so the count has to
  // outlast the whole gesture queued before it.
  void Run(int frames = 12) { device.StepFrames(frames); }

  // The scope refers to the device, so it is declared after it and destroyed before it. Both exist
  // before SetUp builds the scene.
  Eng::Device device{Tests::Classroom::Widgets::WidgetDeviceOptions("playing")};
  Eng::Device::Scope scope{device};
  Lines clicks;
};

TEST_F(Button2DTest, ClicksFollowTheDraggableFlag) {
  struct Case {
    const char* name;
    bool draggable;
    std::vector<Vector2> path;  // empty: a tap at the centre
    int clicks;
  };
  // In the second row the release is 3 units out, far beyond the collider's edge at 0.5, yet a
  // plain button still clicks on pointer up. In the last row the button is still under the pointer
  // at the release, so only the Dragging test in OnPointerClick stops the click.
  const Case cases[] = {
      {"tap", false, {}, 1},
      {"pressed, dragged off and released", false, {Screen(0, 0), Screen(3, 0)}, 1},
      {"draggable, tapped", true, {}, 1},
      {"draggable, dragged (it follows the pointer)", true, {Screen(0, 0), Screen(0.3f, 0), Screen(0.2f, 0)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = Make(Button2D::Transition::None, c.draggable);
    clicks.clear();
    if (c.path.empty()) SimulatedInput::Tap(Screen(0, 0).x, Screen(0, 0).y);
    else SimulatedInput::Drag(c.path, 2);
    Run();
    // Each click logs two entries, one per listener, so one click gives 2 and none gives 0.
    EXPECT_EQ(static_cast<int>(clicks.size()), 2 * c.clicks);
    if (c.clicks) {
      EXPECT_EQ(clicks, (Lines{"onButtonClick", "clicked"})) << "the editor event first";
    }
    // The next row puts its button at the same spot, so this one must be gone before the pointer
    // goes down again.
    Eng::Object::DestroyImmediate(button->Owner());
  }
}

TEST_F(Button2DTest, EachTransitionShowsThePressAndTakesItBack) {
  auto tint = Make(Button2D::Transition::SpriteColorTint);
  SimulatedInput::PointerDown(Screen(0, 0).x, Screen(0, 0).y);
  Run(1);
  EXPECT_EQ(tint->GetComponent<Eng::SpriteRenderer>()->Color(), Eng::Color(0.5f, 0.5f, 0.5f, 1.0f));
  SimulatedInput::PointerUp();
  Run(1);
  EXPECT_EQ(tint->GetComponent<Eng::SpriteRenderer>()->Color(), Eng::Color::White())
      << "white after the release, whatever the template's colour";
  Eng::Object::DestroyImmediate(tint->Owner());

  auto animated = Make(Button2D::Transition::Animation);
  SimulatedInput::Tap(Screen(0, 0).x, Screen(0, 0).y);
  Run();
  // The first False comes from Awake, before any input; the tap adds True on down and False on up.
  EXPECT_EQ(animated->GetComponent<Eng::Animator>()->History(),
            (Lines{"SetBool Pressed False", "SetBool Pressed True", "SetBool Pressed False"}));
  Eng::Object::DestroyImmediate(animated->Owner());

  // Moving: the first child when none is set, the offset added on down and
  // taken away on up.
  auto moving = Make(Button2D::Transition::Moving);
  ASSERT_TRUE(moving->Child());
  SimulatedInput::PointerDown(Screen(0, 0).x, Screen(0, 0).y);
  Run(1);
  EXPECT_TRUE(moving->Child()->LocalPosition().Equals(Vector3(-0.02f, -0.02f, -0.02f)));
  SimulatedInput::PointerUp();
  Run(1);
  EXPECT_TRUE(moving->Child()->LocalPosition().Equals(Vector3()));
  // The offset is read at each press and not cached by Awake, so a change on a live button takes
  // effect at once.
  System::DescribedField<Vector3>(*moving, "_childOffsetOnPress") = Vector3();
  SimulatedInput::PointerDown(Screen(0, 0).x, Screen(0, 0).y);
  Run(1);
  EXPECT_TRUE(moving->Child()->LocalPosition().Equals(Vector3())) << "a zero offset never moves it";
  SimulatedInput::PointerUp();
  Run(1);
  Eng::Object::DestroyImmediate(moving->Owner());

  // Without a child, press and release have nothing to move, but the release must still click.
  auto childless = Make(Button2D::Transition::Moving, false, false);
  EXPECT_FALSE(childless->Child());
  SimulatedInput::Tap(Screen(0, 0).x, Screen(0, 0).y);
  Run();
  // The log is not cleared in this test: tint 1, animated 1, moving 2 and childless 1 make 5
  // clicks, with two entries each.
  EXPECT_EQ(clicks.size(), 2u * 5u) << "one click per release (the moving button twice)";
}

TEST_F(Button2DTest, TheTemplateButtonSoundsOnPressAndClick) {
  auto button = Tests::Classroom::Widgets::Spawn("Tests/Classroom/Widgets/Button")->GetComponent<Button2D>();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Child()->Name(), "Face");
  Eng::AudioLog::Clear();
  SimulatedInput::PointerDown(Screen(0, 0).x, Screen(0, 0).y);
  Run(1);
  // The template carries its own offset: the class default would give -0.02 here.
  EXPECT_NEAR(button->Child()->LocalPosition().y, -0.1f, 1e-6f);
  EXPECT_EQ(Eng::AudioLog::Lines(), (Lines{"play WIDGET_PRESS"}));
  SimulatedInput::PointerUp();
  Run(1);
  // The log keeps the press sound from before, so this also shows that the release added the click
  // sound and nothing else.
  EXPECT_EQ(Eng::AudioLog::Lines(), (Lines{"play WIDGET_PRESS", "play WIDGET_CLICK"}));
}

// The playing device's clicks, replayed on a watcher whose button is
// disabled (so the child there cannot press it): the same clicks reach the
// watcher's listeners, with the click sound, and nothing shows a press.
TEST(Button2DReplayTest, AWatcherReplaysThePlayingDevicesClicks) {
  Eng::Device playing(Tests::Classroom::Widgets::WidgetDeviceOptions("playing"));
  Eng::Device watching(Tests::Classroom::Widgets::WidgetDeviceOptions("watching"));
  auto setUp = [](Lines& log) {
    Tests::Classroom::Widgets::SetUpWidgetScene();
    auto button = Tests::Classroom::Widgets::Spawn("Tests/Classroom/Widgets/Button")->GetComponent<Button2D>();
    // The sender's name goes into the log, so the final comparison covers who raised the click as
    // well as how often.
    button->OnButtonClicked.Subscribe([&log](Button2D* b) { log.push_back("clicked " + b->Name()); });
    return button;
  };
  Lines playingClicks, watchingClicks;
  int recorded = 0;  // what the button item counts on the playing device
  {
    Eng::Device::Scope scope(playing);
    auto button = setUp(playingClicks);
    button->OnButtonClicked.Subscribe([&recorded](Button2D*) { ++recorded; });
    for (int i = 0; i < 3; ++i) {
      SimulatedInput::Tap(Screen(0, 0).x, Screen(0, 0).y);
      // Lets each tap be read to its release before the next one is queued.
      playing.StepFrames(3);
    }
  }
  // Stops here on a wrong count, because with no clicks recorded both logs would be empty and the
  // last comparison would pass without testing anything.
  ASSERT_EQ(recorded, 3);
  {
    Eng::Device::Scope scope(watching);
    auto button = setUp(watchingClicks);
    button->SetEnabled(false);
    SimulatedInput::Tap(Screen(0, 0).x, Screen(0, 0).y);  // the watcher's own child
    watching.StepFrames(3);
    EXPECT_TRUE(watchingClicks.empty());
    Eng::AudioLog::Clear();
    for (int i = 0; i < recorded; ++i) button->CallClicked();
    watching.StepFrame();
    // CallClicked goes straight to Click and skips OnPointerDown, so there is no press sound and
    // the child stays at rest.
    EXPECT_EQ(Eng::AudioLog::Lines(), (Lines(3, "play WIDGET_CLICK")));
    EXPECT_TRUE(button->Child()->LocalPosition().Equals(Vector3()));
  }
  EXPECT_EQ(watchingClicks, playingClicks);
}

TEST(PointerEventProxyTest, RaisesTheEnginesCallbacksAsEvents) {
  Eng::Device device(Tests::Classroom::Widgets::WidgetDeviceOptions("playing"));
  Eng::Device::Scope scope(device);
  Tests::Classroom::Widgets::SetUpWidgetScene();
  auto zone = Eng::SceneObject::Create("Zone");
  // Reaches 2 units each way from the centre, so the drag from x = 0 to x = 1 stays inside the
  // zone.
  zone->AddComponent<Eng::BoxCollider2D>()->SetSize({4, 4});
  auto proxy = zone->AddComponent<PointerEventProxyComponent>();
  Lines events;
  auto watch = [&events](System::Event<Eng::PointerEventDataPtr>& e, const char* name) {
    // Logs the pixel x of the event data, or the bare name if the data is null, so the test also
    // checks that the data is passed on.
    e.Subscribe([&events, name](Eng::PointerEventDataPtr d) {
      events.push_back(std::string(name) + (d ? " " + std::to_string(static_cast<int>(d->Position().x)) : ""));
    });
  };
  watch(proxy->InitializePotentialDrag, "InitializePotentialDrag");
  watch(proxy->PointerDown, "PointerDown");
  watch(proxy->BeginDrag, "BeginDrag");
  watch(proxy->Drag, "Drag");
  watch(proxy->PointerUp, "PointerUp");
  // EndDrag has no subscriber: the callback is ignored.
  SimulatedInput::Drag({Screen(0, 0), Screen(1, 0)}, 1);
  device.StepFrames(5);
  // World x = 0 is pixel 500 and x = 1 is pixel 600. The drag moves in a single step, so BeginDrag
  // and Drag both report 600.
  EXPECT_EQ(events, (Lines{"PointerDown 500", "InitializePotentialDrag 500", "BeginDrag 600", "Drag 600",
                           "PointerUp 600"}));
  watch(proxy->EndDrag, "EndDrag");
  events.clear();
  SimulatedInput::Drag({Screen(0, 0), Screen(1, 0)}, 1);
  device.StepFrames(5);
  // The same gesture now ends with EndDrag, which the engine sends after PointerUp.
  EXPECT_EQ(events.back(), "EndDrag 600");
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities::UI2D
