/*
 * Checks a single plate part first, then how two parts join into a whole plate and split again.
 * Every test starts from a fresh clone of the plate template and drives it through the public
 * calls of Plate and PlatePart. Sprites and digits are looked up in the scene or in serialized
 * fields, so the tests see what is displayed and not only what the accessors report.
 */
#include "appservices/numbers/plate.h"

#include <gtest/gtest.h>

#include <memory>

#include "appservices/numbers/number_test_support.h"
#include "appservices/testing/serialized_fields.h"

namespace NumberTests {
namespace {

using namespace Halcyra::Gamelib::Numbers;
using Quarn::AppServices::Testing::GetSerialized;
using Quarn::AppServices::Testing::SetSerialized;
using Eng::Handle;
using Eng::SceneObject;
using Eng::SpriteRenderer;
using Side = PlatePart::Side;

// The plate template: the plate at x = 10, its left part at local x = -1
// (info Left 2) and its right part at x = 1 (info Right 5); each part's
// digits sit on a root at (0.75, 0.5).
class PlateTest : public NumberTest {
 protected:
  static Handle<Eng::SpriteRenderer> PlateSprite(PlatePart& part) {
    return GetSerialized<Handle<Eng::SpriteRenderer>>(part, "_platePart");
  }
  void SetUp() override {
    root = Clone("Plate");
    plate = root->GetComponent<Plate>();
    whole = Child<SpriteRenderer>(root, "Whole");
  }
  static PlatePart::InfoPtr Info(Side side, int number) { return std::make_shared<PlatePart::Info>(side, number); }
  // Whole plate, then per part: visible and its half-plate sprite enabled.
  std::string State() const {
    auto part = [](const Handle<PlatePart>& p) {
      return std::string(p->Visible() ? "v" : "-") + (PlateSprite(*p)->Enabled() ? "h" : "-");
    };
    return std::string(whole->Enabled() ? "W" : "-") + " " + part(plate->Left()) + " " + part(plate->Right());
  }
  Handle<SceneObject> root;
  Handle<Plate> plate;
  Handle<SpriteRenderer> whole;
};

TEST_F(PlateTest, APartStartsWithItsTemplateInfoAndPositions) {
  auto left = plate->Left();
  ASSERT_TRUE(left->CurrentInfo());
  EXPECT_EQ(left->CurrentInfo(), GetSerialized<PlatePart::InfoPtr>(*left, "_defaultInfo")) << "the template's object itself";
  EXPECT_EQ(left->CurrentSide(), Side::Left);
  EXPECT_EQ(left->CurrentInfo()->Number, 2);
  EXPECT_EQ(plate->Right()->CurrentSide(), Side::Right);
  EXPECT_EQ(left->CurrentNumber(), -1) << "the info is not drawn on awake";
  // The plate stands at x = 10 and the part at local x = -1, which gives 9 in world space.
  EXPECT_EQ(left->DefaultPosition(), Eng::Vector3(9, 0, 0));
  EXPECT_EQ(left->DefaultLocalPosition(), Eng::Vector3(-1, 0, 0));
  EXPECT_EQ(left->Part(), Object(root, "Left")->GetTransform());
  EXPECT_EQ(plate->PlateSprite(), whole);

  left->Part()->SetPosition(Eng::Vector3(0, 3, 0));  // dragged away
  // The default position is a snapshot from awake, so dragging the part does not change it.
  EXPECT_EQ(left->DefaultPosition(), Eng::Vector3(9, 0, 0));
}

// One part is given both sides in turn: the sprite and the root position follow the side in the
// info, not the slot the part has in the plate.
TEST_F(PlateTest, SetInfoKeepsTheInfoShowsTheSideAndMovesTheRootToThatSide) {
  auto part = plate->Left();
  auto digitsRoot = Object(root, "Left/Root")->GetTransform();
  ChangedLog log(*part);
  struct Case {
    Side side;
    float startX;
    float x;
    const char* sprite;
  };
  // Each side is tried from both signs of x, so a plain sign flip in place of the absolute value
  // would fail two of the cases.
  const Case cases[] = {
      {Side::Left, 0.75f, -0.75f, "plate_half_left"},
      {Side::Left, -0.75f, -0.75f, "plate_half_left"},
      {Side::Right, -0.75f, 0.75f, "plate_half_right"},
      {Side::Right, 0.75f, 0.75f, "plate_half_right"},
  };
  int number = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(number);
    digitsRoot->SetLocalPosition(Eng::Vector3(c.startX, 0.5f, 2));
    // The number goes up before use, giving 11 to 14. Each value differs from the one before, so
    // each is accepted and raises Changed.
    auto info = Info(c.side, ++number);
    part->SetInfo(info);
    EXPECT_EQ(part->CurrentInfo(), info);
    EXPECT_EQ(part->CurrentSide(), c.side);
    EXPECT_EQ(part->CurrentNumber(), number);
    EXPECT_EQ(PlateSprite(*part)->Sprite(), c.sprite);
    EXPECT_FLOAT_EQ(digitsRoot->LocalPosition().x, c.x);
    EXPECT_FLOAT_EQ(digitsRoot->LocalPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(digitsRoot->LocalPosition().z, 2);
  }
  EXPECT_EQ(log.Values(), (std::vector<int>{11, 12, 13, 14}));
  // The last number shown is 14, hence a 1 for the tens and a 4 for the units.
  EXPECT_EQ(Child<SpriteRenderer>(root, "Left/Root/Ten/Tens")->Sprite(), "digit_1");
  EXPECT_EQ(Child<SpriteRenderer>(root, "Left/Root/Ten/Units")->Sprite(), "digit_4");
}

TEST_F(PlateTest, HalvesJoinIntoOneWholePlateAndSplitWhileDragged) {
  plate->Reset();
  // Reset hides the part objects but leaves their half sprites enabled, so the h remains beside a
  // hidden part.
  EXPECT_EQ(State(), "- -h -h");
  EXPECT_FALSE(plate->Plus());

  plate->SetInfo(Info(Side::Left, 3));
  EXPECT_EQ(State(), "- vh -h") << "a half plate while the other part is hidden";
  EXPECT_EQ(plate->Left()->CurrentNumber(), 3);

  plate->SetInfo(Info(Side::Right, 4));
  EXPECT_EQ(State(), "W v- v-") << "one whole plate";

  plate->PartBeginDrag(Side::Left);
  EXPECT_EQ(State(), "- vh vh");
  plate->PartEndDrag(Side::Left);
  EXPECT_EQ(State(), "W v- v-");
  // Ending the drag applied the part's own info again, so the number is still 3.
  EXPECT_EQ(plate->Left()->CurrentNumber(), 3);

  plate->SetPartUnvisible(Side::Right);
  // Joining had switched off both half sprites. Only the part that stays visible gets its own
  // back, so the hidden right part reads "--".
  EXPECT_EQ(State(), "- vh --");
  plate->PartBeginDrag(Side::Left);  // the other part is hidden: nothing to split
  EXPECT_EQ(State(), "- vh --");
  plate->PartEndDrag(Side::Left);
  EXPECT_EQ(State(), "- vh --");

  plate->SetPartUnvisible(Side::Left);
  // The left half sprite was on when its part was hidden, and hiding changes only the object's
  // active state.
  EXPECT_EQ(State(), "- -h --") << "no other part to show";
}

// These switches are independent: the half sprite is turned off while the part is still visible,
// and hiding the part is a separate step on its object.
TEST_F(PlateTest, ThePlusAndTheColliderAreSwitchedDirectly) {
  plate->SetPlus(true);
  EXPECT_TRUE(plate->Plus());
  EXPECT_TRUE(Child<Eng::SceneRichTextLabel>(root, "Plus")->Enabled());
  plate->SetPlus(false);
  EXPECT_FALSE(plate->Plus());

  auto part = plate->Right();
  part->SetColliderEnabled(false);
  EXPECT_FALSE(GetSerialized<Handle<Eng::Collider2D>>(*part, "_collider")->Enabled());
  part->SetPlatePartVisible(false);
  EXPECT_FALSE(PlateSprite(*part)->Enabled());
  part->SetVisible(false);
  EXPECT_FALSE(part->Visible());
  EXPECT_FALSE(Object(root, "Right")->ActiveSelf());
}

}  // namespace
}  // namespace NumberTests
