/*
 * Checks how a rich-text label turns link tags into ids and how a screen point is matched to a
 * link. The fixture gives each test a fresh label under its own device. Link areas are set by hand
 * in the label's own coordinates, so the expected hits follow from the label's position and, in
 * the camera test, from the camera's scale.
 */
#include "platform/engine/render/rich_text.h"

#include <gtest/gtest.h>

#include "platform/engine/scene/camera.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"

namespace Eng {
namespace {

using Lines = std::vector<std::string>;

class RichTextTest : public ::testing::Test {
 protected:
  Device device;
  // Members are built in declaration order, so the device and its scope stand before the label's
  // scene object is created.
  Device::Scope scope{device};
  Handle<RichTextLabel> label = SceneObject::Create("Label")->AddComponent<RichTextLabel>();
};

TEST_F(RichTextTest, LinkIdsAreReadFromTheTagsInOrder) {
  label->SetText(R"(<b>A</b> <link="one">1</link>, <link='two'>2</link>, <link=three>3</link> <link=)");
  EXPECT_EQ(label->LinkIds(), (Lines{"one", "two", "three"})) << "an unclosed tag is no link";
  label->SetText("no links");
  EXPECT_TRUE(label->LinkIds().empty());
}

TEST_F(RichTextTest, ALinkIsFoundOnlyInsideItsGivenArea) {
  label->SetText("<link=a>a</link> <link=b>b</link> <link=c>c</link>");
  label->SetLinkArea(2, Rect(10, 10, 5, 5));
  label->SetLinkArea(0, Rect(0, 0, 5, 5));
  EXPECT_FALSE(label->LinkArea(1).has_value());
  EXPECT_THROW(label->SetLinkArea(-1, Rect()), System::ArgumentOutOfRangeException);
  // Without a camera the screen point is a world point (an overlay canvas).
  label->GetTransform()->SetPosition({100, 100, 0});
  EXPECT_EQ(RichTextUtilities::FindIntersectingLink(*label, {102, 101, 0}, nullptr), 0);
  // Less the label's position this is (12, 13), inside link 2's area from 10 to 15. The next point
  // gives (7, 1), in the gap between areas 0 and 2.
  EXPECT_EQ(RichTextUtilities::FindIntersectingLink(*label, {112, 113, 0}, nullptr), 2);
  EXPECT_EQ(RichTextUtilities::FindIntersectingLink(*label, {107, 101, 0}, nullptr), -1);
  label->SetText("<link=a>a</link>");
  EXPECT_EQ(RichTextUtilities::FindIntersectingLink(*label, {112, 113, 0}, nullptr), -1)
      << "areas beyond the text's links are not looked at";
}

TEST_F(RichTextTest, ThroughACameraThePointIsTakenOnTheLabelsPlane) {
  Screen::SetResolution(1000, 1000);
  auto cam = SceneObject::Create("Camera");
  cam->GetTransform()->SetPosition({0, 0, -10});
  auto camera = cam->AddComponent<Camera>();  // 100 pixels per unit, the origin at the centre
  label->SetText("<link=a>a</link>");
  label->SetLinkArea(0, Rect(1, 1, 1, 1));
  label->GetTransform()->SetPosition({0, 0, 5});
  // 650 is 150 pixels from the centre at 500, so 1.5 units, inside the area from 1 to 2; 550 gives
  // 0.5 and misses.
  EXPECT_EQ(RichTextUtilities::FindIntersectingLink(*label, {650, 650, 0}, camera.Get()), 0);
  EXPECT_EQ(RichTextUtilities::FindIntersectingLink(*label, {550, 550, 0}, camera.Get()), -1);
  // Turned 90 degrees about y, the label's plane runs along the view direction, so the point's ray
  // does not cross it.
  label->GetTransform()->SetRotation(Quaternion::Euler({0, 90, 0}));
  EXPECT_EQ(RichTextUtilities::FindIntersectingLink(*label, {650, 650, 0}, camera.Get()), -1)
      << "a label seen edge-on";
}

}  // namespace
}  // namespace Eng
