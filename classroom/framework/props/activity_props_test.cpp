/*
 * Checks the props on a simulated device, with scene objects assembled by hand in place of view
 * templates. Each prop is added to an inactive object, its fields are filled by their registered
 * names, and then the object is activated so that waking sees the finished setup. Animations and
 * routines advance when a test steps the fixture's device, which uses a fixed step. Several tests
 * plant a value by hand and check that it survives, to prove that a repeated call did no work.
 */
#include "classroom/framework/props/activity_props.h"

#include <gtest/gtest.h>

#include "classroom/framework/classroom_framework_types.h"
#include "platform/engine/animation/animator_controller.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

// Gives a writable reference to a described field, which reaches protected and private members
// without friend access. V cannot be deduced and has to be named as the field's declared type,
// handle included. The name is a plain string, so a misspelling is not caught when compiling.
template <class V, class O>
V& F(O& object, std::string_view name) {
  return System::DescribedField<V>(object, name);
}

class PropsTest : public ::testing::Test {
 protected:
  // The types have to be registered before fields can be looked up by name. This runs before each
  // test, so registration has to stand being repeated.
  void SetUp() override { RegisterClassroomFrameworkTypes(); }

  // An inactive object with a child component, for fields set before waking.
  template <class C>
  Eng::Handle<C> Child(const Eng::Handle<Eng::SceneObject>& parent, const char* name) {
    auto child = Eng::SceneObject::Create(name);
    child->GetTransform()->SetParent(parent->TransformPtr(), false);
    return child->AddComponent<C>();
  }
  Eng::Handle<Eng::Animator> Animated(const Eng::Handle<Eng::SceneObject>& object, const std::string& controller) {
    auto animator = object->AddComponent<Eng::Animator>();
    // The state names the tests compare, such as "Action" or "Tap", come from these test
    // controllers, so changing an asset can fail a test without any change in the code.
    animator->SetRuntimeAnimatorController(
        Eng::Resources::Load<Eng::AnimatorController>("Tests/Classroom/Props/" + controller));
    return animator;
  }

  // Declared before the scope that refers to it: members are built in this order and destroyed in
  // reverse, so the scope ends while the device still exists.
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

// Uses orders far enough apart (3 on waking, 10 later, 0 as a marker) that each expectation can be
// met by one code path alone.
TEST_F(PropsTest, AStonesSortingOrderPutsItsLabelAboveAndItsOutlineBelow) {
  auto object = Eng::SceneObject::Create("Stone");
  object->SetActive(false);
  auto body = Child<Eng::SpriteRenderer>(object, "Body");
  // Set before activation because this is the value that becomes the default order.
  body->SetSortingOrder(3);
  auto outline = Child<Eng::SpriteRenderer>(object, "Outline");
  auto label = Child<Eng::SceneRichTextLabel>(object, "Label");
  // The label's order is read from a mesh renderer on the label's own object, so that component
  // has to be there.
  auto labelRenderer = label->Owner()->AddComponent<Eng::MeshRenderer>();
  auto stone = object->AddComponent<Stone>();
  F<Eng::Handle<Eng::SpriteRenderer>>(*stone, "_stone") = body;
  F<Eng::Handle<Eng::SpriteRenderer>>(*stone, "_outline") = outline;
  // Declared by a base class of Stone, yet found through the stone.
  F<Eng::Handle<Eng::SceneRichTextLabel>>(*stone, "_text") = label;
  object->SetActive(true);
  stone->SetSortingOrder(10);
  EXPECT_EQ(body->SortingOrder(), 10);
  EXPECT_EQ(labelRenderer->SortingOrder(), 11);
  EXPECT_EQ(outline->SortingOrder(), 9);
  // A marker: if the next call did its work again, the outline would return to 9.
  outline->SetSortingOrder(0);
  stone->SetSortingOrder(10);
  EXPECT_EQ(outline->SortingOrder(), 0) << "the same order changes nothing";
  stone->ResetSortingOrder();
  EXPECT_EQ(body->SortingOrder(), 3) << "the order on creation";
}

// Walks through all four combinations of the two flags after waking: drop point while inactive,
// drop point while active, body while active, and neither flag set.
TEST_F(PropsTest, ADropPointBuoyShowsItsBodyOrItsDropPointOnlyWhileActive) {
  auto object = Eng::SceneObject::Create("PathBuoy");
  object->SetActive(false);
  // Three different coordinates, so a swapped axis or a wrongly kept z would show.
  object->GetTransform()->SetPosition({2, 3, 4});
  auto body = Child<Eng::MeshRenderer>(object, "Body");
  auto drop = Child<Eng::SpriteRenderer>(object, "Drop");
  auto animatorObject = Eng::SceneObject::Create("Animator");
  auto animator = animatorObject->AddComponent<Eng::Animator>();
  auto buoy = object->AddComponent<PathBuoy>();
  F<Eng::Handle<Eng::MeshRenderer>>(*buoy, "_buoy") = body;
  F<Eng::Handle<Eng::SpriteRenderer>>(*buoy, "_dropPoint") = drop;
  F<Eng::Handle<Eng::Animator>>(*buoy, "_animator") = animator;
  object->SetActive(true);
  EXPECT_TRUE(buoy->Position().Equals(Eng::Vector2(2, 3)));
  // With the active flag still false, the drop point flag alone must not reveal anything.
  buoy->SetIsDropPoint(true);
  EXPECT_FALSE(body->Enabled());
  EXPECT_FALSE(drop->Enabled()) << "inactive: neither";
  buoy->SetIsActive(true);
  EXPECT_FALSE(body->Enabled());
  EXPECT_TRUE(drop->Enabled());
  buoy->SetIsDropPoint(false);
  EXPECT_TRUE(body->Enabled());
  EXPECT_FALSE(drop->Enabled());
  // The drop point flag is already false here, so this shows that the active flag hides the body
  // too.
  buoy->SetIsActive(false);
  EXPECT_FALSE(body->Enabled());
  EXPECT_FALSE(drop->Enabled());
}

// Runs stick and wagon through one body, since both take their number on waking and derive sprite
// and collider width from it.
TEST_F(PropsTest, RodsSizeTheirCollidersByTheirNumber) {
  struct Case {
    bool wagon;
    int number;
    float width;
  };
  // Expected widths are number times width per unit: 4 x 1.2 = 4.8, 3 x 2.6 = 7.8 and 1 x 1.2 =
  // 1.2.
  for (const Case c : {Case{false, 4, 4.8f}, Case{true, 3, 7.8f}, Case{false, 1, 1.2f}}) {
    auto object = Eng::SceneObject::Create("Rod");
    object->SetActive(false);
    auto sprite = object->AddComponent<Eng::SpriteRenderer>();
    auto collider = object->AddComponent<Eng::BoxCollider2D>();
    // Width 1 matches none of the expected results, so an untouched collider fails the test.
    // Height 0.8 has to survive the resize.
    collider->SetSize({1, 0.8f});
    const std::vector<std::string> sprites = {"1", "2", "3", "4", "5"};
    // A pointer to the common base, so the fields both kinds share can be filled once after the
    // branches.
    Numbers::Number* rod = nullptr;
    Eng::Handle<Wagon> wagon;
    Eng::Handle<Numbers::Number> back;
    if (c.wagon) {
      wagon = object->AddComponent<Wagon>();
      auto backObject = Eng::SceneObject::Create("Back");
      backObject->SetActive(false);
      backObject->AddComponent<Eng::SpriteRenderer>();
      back = backObject->AddComponent<Numbers::Number>();
      F<std::vector<std::string>>(*back, "_numbers") = sprites;
      F<Eng::Handle<Eng::SpriteRenderer>>(*back, "_sprite") = backObject->GetComponent<Eng::SpriteRenderer>();
      // The back is woken before the wagon, so it is ready to take a number when the wagon applies
      // its default.
      backObject->SetActive(true);
      // Filled inside each branch because Stick and Wagon each register their own "_collider" and
      // "_defaultNumber".
      F<Eng::Handle<Eng::BoxCollider2D>>(*wagon, "_collider") = collider;
      F<int>(*wagon, "_defaultNumber") = c.number;
      F<Eng::Handle<Numbers::Number>>(*wagon, "_back") = back;
      rod = wagon.Get();
    } else {
      auto stick = object->AddComponent<Stick>();
      F<Eng::Handle<Eng::BoxCollider2D>>(*stick, "_collider") = collider;
      F<int>(*stick, "_defaultNumber") = c.number;
      rod = stick.Get();
    }
    F<std::vector<std::string>>(*rod, "_numbers") = sprites;
    F<Eng::Handle<Eng::SpriteRenderer>>(*rod, "_sprite") = sprite;
    object->SetActive(true);
    EXPECT_EQ(rod->CurrentNumber(), c.number) << "the default number on creation";
    EXPECT_FLOAT_EQ(collider->Size().x, c.width);
    EXPECT_FLOAT_EQ(collider->Size().y, 0.8f);
    // Numbers start at 1 and the list at 0, so number 4 uses sprites[3], which is "4".
    EXPECT_EQ(sprite->Sprite(), sprites[static_cast<std::size_t>(c.number - 1)]);
    if (c.wagon) {
      EXPECT_EQ(back->CurrentNumber(), c.number);
      int clicks = 0;
      // Counts a click only if the event carries this very wagon. The subscription is held in a
      // variable while the event is raised.
      auto s = wagon->OnNumberClick.Subscribe([&](Wagon* w) { clicks += w == wagon.Get(); });
      wagon->ButtonClickHandler();
      EXPECT_EQ(clicks, 1);
    }
  }
}

// Covers the sum first and the parrot second; the window has been reset in between, so no sash is
// selected when the parrot part begins.
TEST_F(PropsTest, AWindowIsCompletedWhenItsSashesAddUpAndItsParrotAnswersTapsOnlyWhenIdle) {
  auto object = Eng::SceneObject::Create("Window");
  object->SetActive(false);
  auto left = Child<Numbers::TextNumberWithOutline>(object, "Left");
  F<Eng::Handle<Eng::SceneRichTextLabel>>(*left, "_text") = left->Owner()->AddComponent<Eng::SceneRichTextLabel>();
  auto drop = Child<Eng::SpriteRenderer>(object, "Drop");
  auto parrotObject = Eng::SceneObject::Create("Parrot");
  auto parrot = Animated(parrotObject, "ParrotAnimator");
  auto window = object->AddComponent<Window>();
  F<Eng::Handle<Numbers::TextNumberWithOutline>>(*window, "_leftSash") = left;
  F<Eng::Handle<Eng::SpriteRenderer>>(*window, "_dropPoint") = drop;
  F<Eng::Handle<Eng::Animator>>(*window, "_parrot") = parrot;
  object->SetActive(true);
  window->SetCurrentNumber(0);
  EXPECT_EQ(window->CurrentNumber(), 0) << "a window takes 0";
  window->SetCurrentNumber(3);
  EXPECT_EQ(left->CurrentNumber(), 3);
  // The sum 3 equals the left sash alone, so this shows that a missing sash is not simply counted
  // as 0.
  for (int sum : {0, 3, 7}) EXPECT_FALSE(window->IsCompleted(sum)) << "no selected sash";
  auto sash = Eng::SceneObject::Create("Sash")->AddComponent<Numbers::DraggableTextNumberWithOutline>();
  F<Eng::Handle<Eng::SceneRichTextLabel>>(*sash, "_text") = sash->Owner()->AddComponent<Eng::SceneRichTextLabel>();
  sash->SetCurrentNumber(4);
  window->DropPointFound(sash);
  EXPECT_FALSE(drop->Enabled());
  EXPECT_TRUE(window->IsCompleted(7));
  // A near miss: 3 + 4 is 7, so reaching or passing the sum is not enough.
  EXPECT_FALSE(window->IsCompleted(6));
  window->Reset();
  EXPECT_FALSE(window->SelectedSash());
  EXPECT_TRUE(drop->Enabled());

  // Taps: in Idle the parrot plays "Tap"; outside Idle nothing happens.
  window->TapSound = Eng::Resources::Load<Quarn::Sound::Sound>("Tests/Classroom/Sounds/Click");
  // Lets a frame pass and empties the log afterwards, so the count below starts from zero.
  device.StepFrame();
  Eng::AudioLog::Clear();
  auto clicks = [] {
    int n = 0;
    // Other clips and other kinds of entry are ignored; just the starts of the tap clip count.
    for (const auto& e : Eng::AudioLog::Entries()) n += e.clip == "LEVEL_CLICK" && e.kind == "play";
    return n;
  };
  // Seven was the right sum before the reset. With the selection gone it no longer is, hence
  // "Right" is false.
  window->Action(7);
  device.StepFrame();
  EXPECT_TRUE(parrot->GetCurrentAnimatorStateInfo(0).IsName("Action"));
  EXPECT_FALSE(parrot->GetBool("Right"));
  window->ParrotTapHandler();
  device.StepFrame();
  EXPECT_TRUE(parrot->GetCurrentAnimatorStateInfo(0).IsName("Action"));
  EXPECT_EQ(clicks(), 0);
  window->Idle();
  // The animator changes state on a frame step, so without this the tap would still find the
  // parrot outside "Idle" and be ignored.
  device.StepFrame();
  window->ParrotTapHandler();
  device.StepFrame();
  EXPECT_TRUE(parrot->GetCurrentAnimatorStateInfo(0).IsName("Tap"));
  EXPECT_EQ(clicks(), 1);
}

// Interrupts one delete with another and checks that neither callback is lost and that they run in
// the order given.
TEST_F(PropsTest, ASecondDeleteRunsTheFirstCallbackAtOnceAndItsOwnAtTheEndOfTheAnimation) {
  auto object = Eng::SceneObject::Create("Card");
  object->SetActive(false);
  auto animator = Animated(object, "CardAnimator");
  auto collider = object->AddComponent<Eng::BoxCollider2D>();
  auto card = object->AddComponent<Card>();
  F<Eng::Handle<Eng::Animator>>(*card, "_animator") = animator;
  F<Eng::Handle<Eng::BoxCollider2D>>(*card, "_collider") = collider;
  object->SetActive(true);
  std::vector<std::string> calls;
  card->Delete([&] { calls.push_back("first"); });
  EXPECT_FALSE(collider->Enabled());
  // Few enough frames that the animation is still running, which the second Delete needs in order
  // to interrupt it.
  device.StepFrames(5);
  EXPECT_TRUE(calls.empty());
  card->Delete([&] { calls.push_back("second"); });
  // No frame is stepped before this check, so the first callback must have run inside the second
  // Delete.
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  // Stops after 300 frames at the latest, so a callback that never comes fails the test and does
  // not hang it. ASSERT ends the test there, as the checks below rely on the finished delete.
  ASSERT_TRUE(device.RunUntil([&] { return calls.size() == 2; }, 300));
  EXPECT_EQ(calls.back(), "second");
  EXPECT_TRUE(collider->Enabled());
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// Follows one full round from arming the crystal to hiding it again.
TEST_F(PropsTest, ACrystalLightsOnItsClickCallsItsHandlerOnceAndTurnsItselfOff) {
  auto object = Eng::SceneObject::Create("Crystal");
  object->SetActive(false);
  auto sprite = object->AddComponent<Eng::SpriteRenderer>();
  auto button = object->AddComponent<UI2D::Button2D>();
  auto crystal = object->AddComponent<Crystal>();
  F<Eng::Handle<UI2D::Button2D>>(*crystal, "_button") = button;
  F<Eng::Handle<Eng::SpriteRenderer>>(*crystal, "_sprite") = sprite;
  F<std::string>(*crystal, "_crystal") = "Crystal";
  F<std::string>(*crystal, "_crystalLight") = "CrystalLight";
  // Waking binds the crystal to the button, so the fields have to be set by now for the click
  // below to arrive.
  object->SetActive(true);
  int clicks = 0;
  crystal->SetInteractable(true, [&] { ++clicks; });
  EXPECT_TRUE(crystal->IsInteractable());
  button->CallClicked();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sprite->Sprite(), "CrystalLight");
  EXPECT_FALSE(crystal->IsInteractable());
  // Calls the handler method directly, because the button is already off and this checks the
  // cleared handler by itself.
  crystal->ButtonClickHandler();
  EXPECT_EQ(clicks, 1) << "the handler was cleared";
  // The crystal is lit at this point, so the check for the unlit sprite proves that hiding resets
  // it.
  crystal->SetCrystalVisible(false);
  EXPECT_EQ(sprite->Sprite(), "Crystal");
  EXPECT_FALSE(sprite->Enabled());
}

// Separates the two effects of a click: the event comes with each click, the reveal just with the
// first.
TEST_F(PropsTest, ASecondClickOnAFoundObjectRaisesOnFoundAgainWithoutFindingItAgain) {
  auto object = Eng::SceneObject::Create("Hidden");
  object->SetActive(false);
  auto collider = object->AddComponent<Eng::BoxCollider2D>();
  auto found = Eng::SceneObject::Create("Found");
  found->SetActive(false);
  auto hidden = object->AddComponent<HiddenObject>();
  F<Eng::Handle<Eng::SceneObject>>(*hidden, "_found") = found;
  object->SetActive(true);
  int raised = 0;
  auto s = hidden->OnFound.Subscribe([&](HiddenObject*) { ++raised; });
  hidden->ButtonClickHandler();
  EXPECT_TRUE(hidden->IsFound());
  EXPECT_TRUE(found->ActiveSelf());
  // A marker: if the second click revealed the object again, it would be active at the end.
  found->SetActive(false);
  hidden->ButtonClickHandler();
  EXPECT_EQ(raised, 2);
  EXPECT_FALSE(found->ActiveSelf()) << "Found was not called again";
  hidden->SetInteractable(false);
  EXPECT_FALSE(collider->Enabled());
  EXPECT_FALSE(hidden->Interactable());
}

// A reset while the found routine still waits on the animator stops it: the
// object stays hidden and in place.
TEST_F(PropsTest, FoundFalseStopsAWaitingFoundRoutine) {
  auto object = Eng::SceneObject::Create("Live");
  object->SetActive(false);
  // Away from both the origin and the end position, so neither can be mistaken for the object
  // having stayed in place.
  object->GetTransform()->SetLocalPosition({1, 1, 0});
  auto animator = Animated(object, "HiddenAnimator");
  auto found = Eng::SceneObject::Create("Found");
  found->GetTransform()->SetParent(object->TransformPtr(), false);
  found->AddComponent<Eng::SceneRichTextLabel>()->SetText("7");
  // Inactive before the prop wakes, so reading "7" below also shows that the label is found on a
  // hidden object.
  found->SetActive(false);
  auto live = object->AddComponent<LiveHiddenObject>();
  F<Eng::Handle<Eng::Animator>>(*live, "_animator") = animator;
  F<Eng::Handle<Eng::SceneObject>>(*live, "_found") = found;
  live->SetEndPosition({5, 5, 0});
  object->SetActive(true);
  EXPECT_EQ(live->Text(), "7");
  live->SetIsFound(true);
  device.StepFrames(10);
  EXPECT_TRUE(live->FoundRoutineRunning()) << "waiting for DigitsZoom";
  live->SetIsFound(false);
  EXPECT_FALSE(live->FoundRoutineRunning());
  // The same four seconds are enough for the full reveal further down, so a routine that had
  // survived the reset would show itself here.
  device.Advance(4.0f);
  EXPECT_FALSE(found->ActiveSelf());
  EXPECT_TRUE(object->GetTransform()->LocalPosition().Equals(Eng::Vector3(1, 1, 0)));
  // Found for good: after the zoom the object shows and moves to its end.
  live->SetIsFound(true);
  device.Advance(4.0f);
  EXPECT_TRUE(found->ActiveSelf());
  EXPECT_TRUE(object->GetTransform()->Position() == Eng::Vector3(5, 5, 0));
  // The scale tween ends at half size, and the reset before it did not prevent a later complete
  // run.
  EXPECT_TRUE(object->GetTransform()->LocalScale() == Eng::Vector3(0.5f, 0.5f, 0.5f));
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
