// A tile's look: the label or sign of its kind, its pictures, the points
// where heroes stand and its outline glows.
#include "lessons/games/board/model/tile_behaviour.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <vector>

#include "lessons/games/board/testing/board_test_support.h"
#include "platform/engine/device/device.h"

namespace Dedoreruz::Lessons::WanderingBoard {
namespace {

using namespace Testing;

// A template value of the tile, set through its registered member (engine
// objects travel as handles to Eng::Object, lists as themselves).
void SetMember(TileBehaviour& tile, const char* name, std::any value) {
  // The lookup goes by the registered name, so the string must match one given in TileBehaviour's
  // Describe, leading underscore included.
  const auto* member = System::TypeOf<TileBehaviour>().FindMember(name);
  // ASSERT leaves this helper only: it keeps a null member from being used below, but the calling
  // SetUp or test goes on.
  ASSERT_NE(member, nullptr) << name;
  member->SetValue(&tile, value);
}
template <class T>
void SetField(TileBehaviour& tile, const char* name, const Eng::Handle<T>& value) {
  // std::any keeps the exact type it was given, so the handle is rewrapped as Handle<Object>
  // first, whatever T is.
  SetMember(tile, name, Eng::Handle<Eng::Object>(value.Get()));
}
template <class T>
void SetField(TileBehaviour& tile, const char* name, const std::vector<Eng::Handle<T>>& values) {
  SetMember(tile, name, values);
}

// Builds a tile by hand in place of the template: a label, four signs, two picture renderers, four
// hero markers and three outlines, each on its own child object.
class TileBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::Lessons::Games::RegisterLessonsGamesTypes();
    // The child objects are parented to this one, so moving it at the end of SetUp carries the
    // hero markers along.
    auto object = Eng::SceneObject::Create("Tile");
    tile = object->AddComponent<TileBehaviour>();
    auto child = [&](const std::string& name) {
      auto c = Eng::SceneObject::Create(name);
      c->GetTransform()->SetParent(object->GetTransform());
      return c;
    };
    label = child("Number")->AddComponent<Eng::RichTextLabel>();
    SetField(*tile, "_number", label);
    for (const char* sign : {"_passTurnSign", "_additionalTurnSign", "_backArrowSign", "_forwardArrowSign"}) {
      signs[sign] = child(sign);
      SetField(*tile, sign, signs[sign]);
    }
    // Only two renderers, so that a list of three pictures runs past them.
    for (int i = 0; i < 2; ++i) pictures.push_back(child("Picture" + std::to_string(i))->AddComponent<Eng::SpriteRenderer>());
    SetField(*tile, "_customPictures", pictures);
    std::vector<Eng::Handle<Eng::Transform>> points;
    for (int i = 0; i < 4; ++i) {
      auto p = child("Point" + std::to_string(i));
      // Markers lie at local x 0, 0.1, 0.2 and 0.3, so each slot has its own position.
      p->GetTransform()->SetLocalPosition(Eng::Vector3(0.1f * static_cast<float>(i), 0, 0));
      points.push_back(p->GetTransform());
    }
    SetField(*tile, "_heroPositions", points);
    wrong = child("WrongOutline")->AddComponent<Eng::SpriteRenderer>();
    SetField(*tile, "_wrongOutline", wrong);
    less = child("LessOutline")->AddComponent<Eng::SpriteRenderer>();
    SetField(*tile, "_lessOutline", less);
    correct = child("CorrectOutline")->AddComponent<Eng::SpriteRenderer>();
    SetField(*tile, "_correctOutline", correct);
    object->GetTransform()->SetPosition(Eng::Vector3(2, 3, 0));
  }
  // Which of the label and signs show.
  std::string Shown() {
    // Signs follow in the map's sorted key order, joined by commas. Two signs left on together
    // would give a longer text and fail the comparison; nothing shown gives an empty text.
    std::string out = label->GetSceneObject()->ActiveSelf() ? "number" : "";
    for (const auto& [name, object] : signs)
      if (object->ActiveSelf()) out += (out.empty() ? "" : ",") + name;
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the device exists before the
  // scope and the handles and outlives them.
  Eng::Device device{Eng::DeviceOptions{}};
  Eng::Device::Scope scope{device};
  Eng::Handle<TileBehaviour> tile;
  Eng::Handle<Eng::RichTextLabel> label;
  // Keyed by field name, which is also the text Shown returns for a visible sign.
  std::map<std::string, Eng::Handle<Eng::SceneObject>> signs;
  std::vector<Eng::Handle<Eng::SpriteRenderer>> pictures;
  Eng::Handle<Eng::SpriteRenderer> wrong, less, correct;
};

TEST_F(TileBehaviourTest, ShowsItsKind) {
  const std::vector<std::pair<TileType, std::string>> cases = {
      {TileType::Number, "number"},
      {TileType::Backward, "_backArrowSign"},
      {TileType::Forward, "_forwardArrowSign"},
      {TileType::AdditionalTurn, "_additionalTurnSign"},
      {TileType::PassTurn, "_passTurnSign"},
      {TileType::SinglePicture, ""},
      {TileType::MultiPictures, ""},
  };
  // One tile goes through all the kinds in turn, so each SetType must also hide what the kind
  // before it showed.
  for (const auto& [type, shown] : cases) {
    tile->SetType(type);
    EXPECT_EQ(Shown(), shown) << static_cast<int>(type);
    // Holds for the two picture kinds as well: SetType alone shows no picture.
    for (const auto& picture : pictures) EXPECT_FALSE(picture->GetSceneObject()->ActiveSelf());
  }
  tile->SetNumber(12);
  EXPECT_EQ(label->Text(), "12");

  // Pictures go to the renderers in order; more than there are renderers are ignored.
  tile->SetCustomPictures({Picture("apple")});
  EXPECT_TRUE(pictures[0]->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(pictures[0]->SpriteObject()->Name(), "apple");
  // A list shorter than the renderers leaves the remaining ones hidden.
  EXPECT_FALSE(pictures[1]->GetSceneObject()->ActiveSelf());
  tile->SetCustomPictures({Picture("ant"), Picture("ball"), Picture("cat")});
  // The second renderer was hidden by the previous call and now takes "ball"; "cat" finds no third
  // renderer.
  EXPECT_EQ(pictures[1]->SpriteObject()->Name(), "ball");

  // Tile x 2 plus marker 2's local 0.2 gives 2.2.
  EXPECT_EQ(tile->GetPosition(2), Eng::Vector3(2.2f, 3, 0));
  EXPECT_EQ(tile->GetPosition(7), Eng::Vector3(2, 3, 0)) << "no marker: the tile's own position";
}

TEST_F(TileBehaviourTest, OutlinesGlowAndStop) {
  tile->StopGlowOutline();
  for (const auto& outline : {wrong, less, correct}) EXPECT_FALSE(outline->GetSceneObject()->ActiveSelf());
  tile->GlowWrongOutline();
  EXPECT_TRUE(wrong->GetSceneObject()->ActiveSelf());
  device.StepFrames(10);
  // Starts a second glow on another outline only 10 frames after the first.
  tile->GlowLessOutline();
  EXPECT_TRUE(less->GetSceneObject()->ActiveSelf());
  device.StepFrames(200);
  EXPECT_TRUE(less->GetSceneObject()->ActiveSelf()) << "the less outline stays";
  tile->GlowCorrectOutline();
  tile->StopGlowOutline();
  // Steps on after the stop, so a glow still running would have frames in which to show its
  // outline again.
  device.StepFrames(5);
  for (const auto& outline : {wrong, less, correct}) EXPECT_FALSE(outline->GetSceneObject()->ActiveSelf());
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard
