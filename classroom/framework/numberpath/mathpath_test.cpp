/*
 * Exercises the number path on a small scene made in code, in both of its modes. Each test builds
 * a path of five numbers, calls it and moves a fixed-step device forward, then reads the result
 * from the flags, the children's active state, the colours, the scales and the audio log. The
 * times advanced are chosen around the path's own durations, just short of an end to see a change
 * under way and just past it to see it finished.
 */
#include "classroom/framework/numberpath/mathpath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "classroom/framework/classroom_framework_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described_fields.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

const Eng::Color kLabelColor(0.2f, 0.4f, 0.6f, 1.0f);
const Eng::Color kClear(0.0f, 0.0f, 0.0f, 0.0f);

// Colours that come out of a tween are floating-point results, so they are compared with a small
// tolerance.
bool Same(Eng::Color a, Eng::Color b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
         std::abs(a.a - b.a) < 1e-4f;
}

// A path of five numbers, built inactive and woken by activating it. Colour
// mode: each number has a "Label" and a "Plate" child; two-object mode: a
// "Selected" and (except the last number) a "NotSelected" child.
class MathpathTest : public ::testing::Test {
 protected:
  static constexpr int kCount = 5;

  void SetUp() override { RegisterClassroomFrameworkTypes(); }

  Eng::Handle<Eng::SceneObject> Child(const Eng::Handle<Eng::SceneObject>& parent, const std::string& name) {
    auto child = Eng::SceneObject::Create(name);
    child->GetTransform()->SetParent(parent->TransformPtr(), false);
    return child;
  }

  Eng::Handle<Mathpath> Build(bool twoObject) {
    root = Eng::SceneObject::Create("Mathpath");
    // Kept inactive while it is put together, so that Awake does not run before the numbers and
    // the mode are set; it reads both.
    root->SetActive(false);
    // A scale other than 1 shows that the path returns to the scale it was given and not to a
    // default one.
    root->GetTransform()->SetLocalScale({2, 2, 2});
    std::vector<Eng::Handle<Eng::SceneObject>> numbers;
    for (int i = 0; i < kCount; ++i) {
      auto number = Child(root, "Number" + std::to_string(i + 1));
      number->GetTransform()->SetLocalScale({1.5f, 1.5f, 1.5f});
      if (twoObject) {
        selected.push_back(Child(number, "Selected"));
        // The last number goes without this child to cover the missing case. A null handle takes
        // its place, so the list's indexes still match the numbers.
        notSelected.push_back(i + 1 < kCount ? Child(number, "NotSelected") : nullptr);
      } else {
        labels.push_back(Child(number, "Label")->AddComponent<Eng::SceneRichTextLabel>());
        // Set before the path wakes, because Awake records this colour as the one to go back to.
        labels.back()->SetColor(kLabelColor);
        labels.back()->SetText(std::to_string(i + 1));
        plates.push_back(Child(number, "Plate")->AddComponent<Eng::SpriteRenderer>());
      }
      numbers.push_back(number);
    }
    auto path = root->AddComponent<Mathpath>();
    // The fields are private, so the test sets them through the names the class describes them by.
    System::DescribedField<std::vector<Eng::Handle<Eng::SceneObject>>>(*path, "_numbers") = numbers;
    System::DescribedField<bool>(*path, "_isTwoObjectNumber") = twoObject;
    System::DescribedField<Eng::Handle<Eng::AudioClip>>(*path, "_showSound") = Eng::AudioClip::Create("Show", 0.3f);
    System::DescribedField<Eng::Handle<Eng::AudioClip>>(*path, "_pingSound") = Eng::AudioClip::Create("Ping", 0.2f);
    this->numbers = numbers;
    root->SetActive(true);
    return path;
  }

  std::vector<int> Highlighted(const Mathpath& path) const {
    std::vector<int> out;
    for (int i = 0; i < path.NumbersCount(); ++i)
      if (path.IsHighlighted(i)) out.push_back(i);
    return out;
  }
  std::vector<int> SelectedIndexes(const Mathpath& path) const {
    std::vector<int> out;
    for (int i = 0; i < path.NumbersCount(); ++i)
      if (path.IsSelected(i)) out.push_back(i);
    return out;
  }
  std::vector<bool> ActiveNumbers() const {
    std::vector<bool> out;
    // ActiveSelf is the number's own switch, so the result does not depend on whether the root is
    // active.
    for (const auto& number : numbers) out.push_back(number->ActiveSelf());
    return out;
  }
  int Plays(const std::string& clip) const {
    int n = 0;
    // Counts starts of either kind, since a sound may be logged as a play or as a one-shot.
    for (const auto& e : Eng::AudioLog::Entries()) n += e.clip == clip && (e.kind == "play" || e.kind == "oneshot");
    return n;
  }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  Eng::Handle<Eng::SceneObject> root;
  std::vector<Eng::Handle<Eng::SceneObject>> numbers;
  std::vector<Eng::Handle<Eng::SceneRichTextLabel>> labels;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> plates;
  std::vector<Eng::Handle<Eng::SceneObject>> selected;
  std::vector<Eng::Handle<Eng::SceneObject>> notSelected;
};

TEST_F(MathpathTest, HighlightsAndSelectionsFollowTheirFlagsAndHideOthers) {
  auto path = Build(false);
  ASSERT_EQ(path->NumbersCount(), kCount);
  path->HighlightFromStart(0);
  EXPECT_TRUE(Highlighted(*path).empty()) << "from the start up to, not including, number 0";
  path->HighlightFromStart(3);
  EXPECT_EQ(Highlighted(*path), (std::vector<int>{0, 1, 2}));
  path->Highlight(3, true);
  EXPECT_EQ(Highlighted(*path), (std::vector<int>{3}));
  path->Highlight(1, false);
  EXPECT_EQ(Highlighted(*path), (std::vector<int>{1, 3}));

  path->Select(0, false);
  path->Select(2, false);
  EXPECT_EQ(SelectedIndexes(*path), (std::vector<int>{0, 2}));
  path->Select(4, true);
  EXPECT_EQ(SelectedIndexes(*path), (std::vector<int>{4}));

  // Before this call 4 is selected and 1 and 3 are highlighted. Passing true drops 4 from the
  // selection, while 1 and 3 keep their highlight.
  path->PingSelectAndHighlight(2, true);
  EXPECT_EQ(SelectedIndexes(*path), (std::vector<int>{2})) << "selected with the others deselected";
  EXPECT_EQ(Highlighted(*path), (std::vector<int>{1, 2, 3})) << "highlighted keeping the others";

  path->HideAll();
  EXPECT_TRUE(Highlighted(*path).empty());
  EXPECT_TRUE(SelectedIndexes(*path).empty());

  // Indexes outside the path change nothing.
  path->Highlight(kCount, false);
  path->Select(kCount, false);
  path->HighlightOff(-1);
  // 8 is past the end and is capped, so all five are highlighted; the three calls before it left
  // no mark.
  path->HighlightFromStart(kCount + 3);
  EXPECT_EQ(Highlighted(*path), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(SelectedIndexes(*path).empty());
}

TEST_F(MathpathTest, ColourModeTweensTheLabelAndThePlateOverSixTenths) {
  auto path = Build(false);
  // Awake records label colours but does not touch the plates, so they still have the white they
  // were created with.
  for (const auto& plate : plates) EXPECT_TRUE(Same(plate->Color(), Eng::Color::White())) << "untouched until a reset";
  path->Reset();
  for (const auto& plate : plates) EXPECT_TRUE(Same(plate->Color(), kClear));

  path->Highlight(1, false);
  path->Select(1, false);
  // Half of the 0.6 s tween, so both colours must lie strictly between their ends: the label's red
  // between 0.2 and 1, the plate's alpha between 0 and 1.
  device.Advance(0.3);
  EXPECT_GT(labels[1]->Color().r, kLabelColor.r);
  EXPECT_LT(labels[1]->Color().r, 1.0f) << "still on its way";
  EXPECT_GT(plates[1]->Color().a, 0.0f);
  EXPECT_LT(plates[1]->Color().a, 1.0f);
  // 0.62 s in total, a little past the end of the tween.
  device.Advance(0.32);
  EXPECT_TRUE(Same(labels[1]->Color(), Eng::Color::White()));
  EXPECT_TRUE(Same(plates[1]->Color(), Eng::Color::White()));
  EXPECT_TRUE(Same(labels[0]->Color(), kLabelColor));

  path->HighlightOff(1);
  // An index of -1 with hideOthers deselects without selecting anything new.
  path->Select(-1, true);
  device.Advance(0.62);
  EXPECT_TRUE(Same(labels[1]->Color(), kLabelColor)) << "back to its colour on creation";
  EXPECT_TRUE(Same(plates[1]->Color(), kClear));

  path->SetNumberText(2, "x");
  // One past the last index, so the last number has to keep its "5".
  path->SetNumberText(kCount, "y");
  EXPECT_EQ(labels[2]->Text(), "x");
  EXPECT_EQ(labels[4]->Text(), "5");
}

TEST_F(MathpathTest, AResetDuringATweenKeepsTheResetColours) {
  auto path = Build(false);
  path->PingSelectAndHighlight(3, true);
  device.Advance(0.2);
  path->Reset();
  // The tweens had 0.4 s left at the reset. A full second would let one that was not killed finish
  // and turn the label and plate white.
  device.Advance(1.0);
  EXPECT_TRUE(Same(labels[3]->Color(), kLabelColor));
  EXPECT_TRUE(Same(plates[3]->Color(), kClear));
  EXPECT_FALSE(path->IsHighlighted(3));
  EXPECT_FALSE(path->IsSelected(3));
}

TEST_F(MathpathTest, TwoObjectNumbersShowTheirStatesByTheirChildren) {
  auto path = Build(true);
  EXPECT_EQ(ActiveNumbers(), std::vector<bool>(kCount, false)) << "every number hidden on creation";
  path->Reset();
  EXPECT_FALSE(selected[0]->ActiveSelf());
  EXPECT_TRUE(notSelected[0]->ActiveSelf());

  path->Highlight(0, false);
  // This is the number without a NotSelected child; the highlight has to skip the missing child
  // and still show the rest.
  path->Highlight(4, false);
  EXPECT_EQ(ActiveNumbers(), (std::vector<bool>{true, false, false, false, true})) << "a highlight shows the number";
  EXPECT_TRUE(selected[0]->ActiveSelf());
  EXPECT_FALSE(notSelected[0]->ActiveSelf());
  EXPECT_TRUE(selected[4]->ActiveSelf()) << "no NotSelected child is fine";

  // Number 4 is already highlighted and is left out of the clearing, so 0 goes off and 4 stays on
  // throughout.
  path->Highlight(4, true);
  EXPECT_EQ(Highlighted(*path), (std::vector<int>{4}));
  EXPECT_FALSE(selected[0]->ActiveSelf());
  EXPECT_TRUE(notSelected[0]->ActiveSelf());
  EXPECT_TRUE(numbers[0]->ActiveSelf()) << "switched off, the number stays shown";

  path->Select(2, false);
  EXPECT_EQ(SelectedIndexes(*path), (std::vector<int>{2}));
  EXPECT_FALSE(numbers[2]->ActiveSelf()) << "a selection is only the flag";
  EXPECT_FALSE(selected[2]->ActiveSelf());

  path->Reset();
  EXPECT_FALSE(selected[4]->ActiveSelf());
  EXPECT_TRUE(Highlighted(*path).empty());
  EXPECT_TRUE(SelectedIndexes(*path).empty());
}

TEST_F(MathpathTest, ShowRoutineScalesUpAndShowsOneNumberEveryTenthThenFadesTheLoop) {
  auto path = Build(true);
  // Switched off again so that the activation by ShowRoutine itself can be seen.
  root->SetActive(false);
  Eng::AudioLog::Clear();
  // The activity runs the path's routines on itself.
  auto host = Eng::SceneObject::Create("Activity")->AddComponent<Eng::Testing::Tracer>();
  // The routine runs up to its first wait inside this call, so the sounds, the zero scale and the
  // first number can be checked before any time passes.
  host->StartRoutine(path->ShowRoutine());
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_EQ(Plays("Show"), 2) << "the looped sound and the one of Show";
  EXPECT_TRUE(root->GetTransform()->LocalScale() == Eng::Vector3::Zero());
  EXPECT_EQ(ActiveNumbers(), (std::vector<bool>{true, false, false, false, false}));
  device.Advance(0.1);
  EXPECT_EQ(ActiveNumbers(), (std::vector<bool>{true, true, false, false, false}));
  // 0.3 s in total: numbers appear at 0, 0.1, 0.2 and 0.3 s, so the fifth is still to come at 0.4
  // s.
  device.Advance(0.2);
  EXPECT_EQ(ActiveNumbers(), (std::vector<bool>{true, true, true, true, false}));
  device.Advance(0.2);
  EXPECT_EQ(ActiveNumbers(), std::vector<bool>(kCount, true));
  EXPECT_TRUE(root->GetTransform()->LocalScale() == Eng::Vector3(2, 2, 2)) << "scaled up over 0.42 s";

  // The looped show sound fades out over 0.2 s once every number is shown.
  auto loops = [] {
    int n = 0;
    for (const auto& source : Eng::FindObjectsOfType<Eng::AudioSource>(true))
      n += source->IsPlaying() && source->Loop();
    return n;
  };
  // At 0.5 s the fade has at most just begun, so the loop still counts as playing; the 0.4 s after
  // it is longer than the 0.2 s fade.
  EXPECT_EQ(loops(), 1);
  device.Advance(0.4);
  EXPECT_EQ(loops(), 0);

  host->StartRoutine(path->HideRoutine());
  EXPECT_EQ(ActiveNumbers(), (std::vector<bool>{true, true, true, true, false})) << "from the last";
  device.Advance(0.4);
  EXPECT_EQ(ActiveNumbers(), std::vector<bool>(kCount, false));
  EXPECT_TRUE(root->ActiveSelf()) << "then scaled down after the last wait";
  // Numbers go at 0 to 0.4 s, and the wait after the last ends at 0.5 s. The 0.42 s scaling then
  // ends at about 0.92 s, so the root is still active at 0.9 s and off at 1.0 s.
  device.Advance(0.5);
  EXPECT_TRUE(root->ActiveSelf());
  device.Advance(0.1);
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_TRUE(root->GetTransform()->LocalScale() == Eng::Vector3::Zero());

  path->Show();
  EXPECT_TRUE(root->ActiveSelf());
  // Just past the 0.42 s scaling.
  device.Advance(0.44);
  EXPECT_TRUE(root->GetTransform()->LocalScale() == Eng::Vector3(2, 2, 2));
  path->Hide();
  EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(MathpathTest, APingKicksTheNumbersScaleAndPlaysOnce) {
  auto path = Build(false);
  Eng::AudioLog::Clear();
  // An index outside the path returns before the sound, so nothing is played.
  path->Ping(-1);
  EXPECT_EQ(Plays("Ping"), 0);
  path->Ping(2);
  EXPECT_EQ(Plays("Ping"), 1);
  auto* transform = numbers[2]->TransformPtr();
  float widest = 0;
  // The punch swings back and forth, so the peak is gathered frame by frame and not read at one
  // moment.
  for (int frame = 0; frame < 30; ++frame) {
    device.StepFrame();
    widest = std::max(widest, transform->LocalScale().x);
  }
  EXPECT_GT(widest, 1.5f);
  // The numbers were built at 1.5, a fifth of which is 0.3, so the scale may reach 1.8 at most.
  EXPECT_LE(widest, 1.5f + 0.3f + 1e-4f) << "a fifth of its scale at most";
  device.Advance(0.2);
  EXPECT_TRUE(transform->LocalScale() == Eng::Vector3(1.5f, 1.5f, 1.5f)) << "springs back";
  EXPECT_TRUE(numbers[1]->TransformPtr()->LocalScale() == Eng::Vector3(1.5f, 1.5f, 1.5f));
}

TEST_F(MathpathTest, DestroyingThePathStopsItsLoopedShowSound) {
  auto path = Build(false);
  // The routine runs on another object, so destroying the path does not destroy its host. The loop
  // has to be stopped by the path's own OnDestroy.
  Eng::SceneObject::Create("Activity")->AddComponent<Eng::Testing::Tracer>()->StartRoutine(path->ShowRoutine());
  auto loops = [] {
    int n = 0;
    for (const auto& source : Eng::FindObjectsOfType<Eng::AudioSource>(true))
      n += source->IsPlaying() && source->Loop();
    return n;
  };
  EXPECT_EQ(loops(), 1);
  Eng::Object::Destroy(root.Get());
  // Destroying takes effect with the frame, so one is stepped before counting again.
  device.StepFrame();
  EXPECT_EQ(loops(), 0);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities
