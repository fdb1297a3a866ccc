/*
 * Checks that instantiating an object copies the settings of its UI components and points
 * references between them at the copies. One test fills an original, clones it, then reads the
 * clone back and changes it to see that the original stays as it was.
 */
#include <gtest/gtest.h>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/ui_dropdown.h"
#include "platform/engine/ui/ui_layout.h"

namespace Eng {
namespace {

// The label's layout settings, the dropdown and the layout group stand-ins
// are serialised fields: a clone keeps them.
TEST(UiTextLayoutTypesTest, ClonesKeepLabelDropdownAndLayoutSettings) {
  RegisterEngineTypes();
  Device device;
  Device::Scope scope(device);
  auto original = SceneObject::Create("Panel");
  auto label = original->AddComponent<RichTextLabel>();
  label->SetText("caption");
  label->SetAlignment(TextAlignmentOptions::MidlineRight);
  label->SetIsRightToLeftText(true);
  auto dropdown = original->AddComponent<RichTextDropdown>();
  dropdown->_options = {{"one", {}}, {"two", {}}};
  // A reference to another component of the same object, the case in which the clone must point at
  // its own label.
  dropdown->_captionText = label;
  auto group = original->AddComponent<HorizontalLayoutGroup>();
  // Four different numbers, so a swapped or dropped side would show.
  group->SetPadding({1, 2, 3, 4});
  group->SetChildAlignment(TextAnchor::LowerRight);
  original->AddComponent<LayoutElement>()->SetIgnoreLayout(true);

  auto clone = Instantiate(*original);
  auto cloneLabel = clone->GetComponent<RichTextLabel>();
  EXPECT_EQ(cloneLabel->Alignment(), TextAlignmentOptions::MidlineRight);
  EXPECT_TRUE(cloneLabel->IsRightToLeftText());
  auto cloneDropdown = clone->GetComponent<RichTextDropdown>();
  // Stops the test here on a wrong size, since the next check indexes element 1.
  ASSERT_EQ(cloneDropdown->Options().size(), 2u);
  EXPECT_EQ(cloneDropdown->Options()[1].text, "two");
  EXPECT_EQ(cloneDropdown->_captionText.Get(), cloneLabel.Get()) << "a reference into the clone is remapped";
  // Picking option 1 writes its text through the caption reference, so the clone's label changes
  // and the original keeps "caption".
  cloneDropdown->SetValue(1);
  EXPECT_EQ(cloneLabel->Text(), "two");
  EXPECT_EQ(label->Text(), "caption");
  EXPECT_EQ(clone->GetComponent<HorizontalLayoutGroup>()->Padding(), (RectOffset{1, 2, 3, 4}));
  EXPECT_EQ(clone->GetComponent<HorizontalLayoutGroup>()->ChildAlignment(), TextAnchor::LowerRight);
  EXPECT_TRUE(clone->GetComponent<LayoutElement>()->IgnoreLayout());
}

}  // namespace
}  // namespace Eng
