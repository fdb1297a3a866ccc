/*
 * Drives the localized label, dropdown and right-to-left changer components through a small
 * two-language table and checks what ends up in the scene objects. The fixture registers the table
 * and starts Localizator in English before every test. A typical test builds a scene object,
 * writes the component's underscored fields by their described names, switches the language and
 * steps a frame. That step matters, because switching the language changes only Localizator's
 * state and an enabled component picks it up in its frame update. The changer tests reuse the same
 * fixture, since direction comes from the table's rtl row.
 */
#include "core/logger_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/behaviours/draggable_camera.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/ui_dropdown.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/described_fields.h"
#include "ui/localization/localization_test_support.h"
#include "ui/localization/localizator.h"
#include "ui/localization/localized_rtl_changers.h"
#include "ui/localization/localized_text.h"

namespace Quarn::Engine::Localization {
namespace {

using Eng::Handle;
using Eng::RichTextLabel;
using Eng::SceneObject;
using Testing::LocalizationDevice;

// Arabic "hello" as drawn: joining forms (meem initial, reh final, hah
// initial, beh medial, alef final), then reversed.
const std::string kHelloArabicDrawn = "\uFE8E\uFE92\uFEA3\uFEAE\uFEE3";

// The rows differ in what they can prove: Bye is the same in both languages, Count has positional
// and Greet named placeholders, and Braces holds text in braces that is no index. No cell contains
// a comma, so each row splits plainly into three columns.
const char* kTable =
    "Key,English,Arabic\n"
    "tag,en,ar\n"
    "rtl,False,True\n"
    "Hello,Hello,مرحبا\n"
    "Bye,Bye,Bye\n"
    "Greet,Hi {user}!,Hi {user}!\n"
    "Count,{0} of {1},{0} of {1}\n"
    "Braces,{not a placeholder},{x}\n"
    "Tagged,<b>One</b><br>Two,<b>One</b><br>Two\n"
    "Red,Red,أحمر\n"
    "Green,Green,Green\n"
    "Blue,Blue,Blue\n";

class LocalizedTextTest : public ::testing::Test {
 protected:
  LocalizedTextTest() : d(Eng::Testing::FixedStepOptions()) {
    d.AddProvider("Local", std::string(kTable));
    Localizator::Initialize(std::nullopt);  // English: the device's language
    // Clearing comes last, so that a test comparing the whole of d.Lines() sees only what its own
    // steps logged.
    d.device.Log().Clear();
  }

  // A rich-text label with a localized component of the key, woken with the
  // key already set.
  Handle<LocalizedRichTextUI> RichText(const std::string& key, bool removeTags = false) {
    auto object = SceneObject::Create("Label");
    // While the object is inactive the new component does not wake, so both fields are in place
    // when SetActive(true) triggers the first draw.
    object->SetActive(false);
    object->AddComponent<RichTextLabel>();
    auto text = object->AddComponent<LocalizedRichTextUI>();
    System::DescribedField<std::string>(*text, "_key") = key;
    System::DescribedField<bool>(*text, "_removeTags") = removeTags;
    object->SetActive(true);
    return text;
  }

  // Reads the label rather than the component, so a test also sees text that other code wrote
  // there.
  static const std::string& Shown(const Handle<LocalizedRichTextUI>& text) { return text->TargetText()->Text(); }

  // Pending keys and parameters, language changes and override texts reach an enabled component's
  // label in this step.
  void Frame() { d.device.StepFrame(); }

  LocalizationDevice d;
};

TEST_F(LocalizedTextTest, DrawsOnAwakeAndRedrawsOnTheFrameAfterALanguageChange) {
  auto text = RichText("Hello");
  EXPECT_EQ(Shown(text), "Hello") << "drawn on awake";
  Localizator::SetCurrentLanguage("Arabic");
  EXPECT_EQ(Shown(text), "Hello") << "nothing is announced";
  Frame();
  EXPECT_EQ(Shown(text), kHelloArabicDrawn);
  EXPECT_TRUE(text->TargetText()->IsRightToLeftText());
  Localizator::SetCurrentLanguage("English");
  Frame();
  EXPECT_EQ(Shown(text), "Hello");
  EXPECT_FALSE(text->TargetText()->IsRightToLeftText()) << "the same label clears its flag";
}

TEST_F(LocalizedTextTest, AnInactiveComponentRedrawsWhenEnabledOnlyIfTheLanguageChanged) {
  auto text = RichText("Hello");
  text->SetEnabled(false);
  Localizator::SetCurrentLanguage("Arabic");
  // The component is disabled during this frame and misses the language change, so enabling has to
  // catch it.
  Frame();
  EXPECT_EQ(Shown(text), "Hello");
  text->SetEnabled(true);
  EXPECT_EQ(Shown(text), kHelloArabicDrawn) << "redrawn when enabled";

  // Unchanged language: enabling draws nothing; a pending forced redraw waits
  // for the next frame.
  text->SetEnabled(false);
  text->SetKey("Bye");
  text->SetEnabled(true);
  EXPECT_EQ(Shown(text), kHelloArabicDrawn);
  Frame();
  // Arabic is still current, but its cell for this key is Latin text, which is written neither
  // shaped nor reversed.
  EXPECT_EQ(Shown(text), "Bye");
}

TEST_F(LocalizedTextTest, AKeyShowsOnTheNextFrameAndImmediateParametersAtOnce) {
  auto text = RichText("Hello");
  text->SetKey("Count");
  EXPECT_EQ(Shown(text), "Hello");
  EXPECT_EQ(text->Key(), "Count");
  // The key and its parameters are both pending now and are drawn together in one frame. Drawing
  // the key alone would have shown "{0} of {1}".
  text->SetParameters(std::vector<std::string>{"3", "5"}, false);
  EXPECT_EQ(Shown(text), "Hello");
  Frame();
  EXPECT_EQ(Shown(text), "3 of 5");
  text->SetParameters(std::vector<std::string>{"4", "5"}, true);
  EXPECT_EQ(Shown(text), "4 of 5") << "at once";
}

TEST_F(LocalizedTextTest, NamedParametersAreAddedReplacedAndInserted) {
  auto text = RichText("Greet");
  EXPECT_EQ(Shown(text), "Hi {user}!");
  text->AddParameter("user", "Bob", false);
  text->AddParameter("user", "Ann", false);
  // An assertion rather than an expectation, because the next line indexes the list. Adding the
  // same name twice keeps one pair, with user=Bob becoming user=Ann.
  ASSERT_EQ(System::DescribedField<std::vector<NameValuePair>>(*text, "_namedParameters").size(), 1u);
  EXPECT_EQ(System::DescribedField<std::vector<NameValuePair>>(*text, "_namedParameters")[0].Value, "Ann");
  Frame();
  EXPECT_EQ(Shown(text), "Hi Ann!");

  text->AddParameter("other", "x", false);
  EXPECT_EQ(System::DescribedField<std::vector<NameValuePair>>(*text, "_namedParameters").size(), 2u);
  // SetParameter replaces the whole list where AddParameter extends it: user=Ann and other=x
  // become user=Eve alone.
  text->SetParameter("user", "Eve", true);
  ASSERT_EQ(System::DescribedField<std::vector<NameValuePair>>(*text, "_namedParameters").size(), 1u);
  EXPECT_EQ(Shown(text), "Hi Eve!");

  // The new list drops user=Eve, and its only pair is skipped for its empty name, so {user} is
  // shown as written.
  text->SetParameters(std::vector<NameValuePair>{{"", "Zed"}});
  Frame();
  EXPECT_EQ(Shown(text), "Hi {user}!") << "a pair without a name changes nothing";
}

TEST_F(LocalizedTextTest, BracesAreFormattedOnlyWithPositionalParameters) {
  auto text = RichText("Braces");
  EXPECT_EQ(Shown(text), "{not a placeholder}");
  // Formatting runs once there is a positional parameter, and "not a placeholder" is no index.
  // Passing true makes the draw, and so the exception, happen inside this call instead of in a
  // later frame.
  EXPECT_THROW(text->SetParameters(std::vector<std::string>{"1"}, true), System::FormatException);
  auto count = RichText("Count");
  // "{0} of {1}" needs two values; with one, {1} has nothing to refer to.
  EXPECT_THROW(count->SetParameters(std::vector<std::string>{"1"}, true), System::FormatException)
      << "an index beyond the parameters";
}

TEST_F(LocalizedTextTest, RemovingTagsTurnsLineBreaksIntoOneBlank) {
  EXPECT_EQ(Shown(RichText("Tagged", true)), "One Two");
  EXPECT_EQ(Shown(RichText("Tagged", false)), "<b>One</b>\nTwo");
  // "<b" meets the line end before any ">" and stays, while "<i>" is complete and goes, which
  // leaves "a<b", the line break and ">cd".
  EXPECT_EQ(detail::RemoveTags("a<b\n>c<i>d"), "a<b\n>cd") << "a tag ends on its line";
}

TEST_F(LocalizedTextTest, ShowingKeysAndBack) {
  auto text = RichText("Hello");
  // The key and its English text are both "Hello", so only in another language can the test tell a
  // shown key from a shown text.
  Localizator::SetCurrentLanguage("Arabic");
  Frame();
  text->SwitchShowTids(true);
  EXPECT_EQ(Shown(text), "Hello");
  EXPECT_FALSE(text->TargetText()->IsRightToLeftText());
  text->SwitchShowTids(false);
  EXPECT_EQ(Shown(text), kHelloArabicDrawn) << "redrawn at once";
  EXPECT_TRUE(text->TargetText()->IsRightToLeftText());
}

TEST_F(LocalizedTextTest, AnUnchangedTextDoesNotTouchTheLabel) {
  auto text = RichText("Bye");
  // The component compares a new text with the one it last wrote, not with the label's content. It
  // wrote "Bye" and gets "Bye" again, so this foreign text survives the language change.
  text->TargetText()->SetText("changed elsewhere");
  Localizator::SetCurrentLanguage("Arabic");  // "Bye" in both languages
  Frame();
  EXPECT_EQ(Shown(text), "changed elsewhere");
  // Cleared first, so that the final check can only pass if writing the new key's text marks the
  // label as changed.
  text->TargetText()->SetHavePropertiesChanged(false);
  text->SetKey("Hello");
  Frame();
  EXPECT_EQ(Shown(text), kHelloArabicDrawn);
  EXPECT_TRUE(text->TargetText()->HavePropertiesChanged());
}

TEST_F(LocalizedTextTest, AnOverrideTextIsWrittenAndLoggedEveryFrame) {
  auto text = RichText("Hello");
  // Writing the field directly requests no redraw; the component finds the override by itself in
  // its frame update.
  System::DescribedField<std::string>(*text, "_overrideText") = "با";
  Frame();
  // beh initial, alef final; then reversed for the label
  EXPECT_EQ(Shown(text), "\uFE8E\uFE91");
  EXPECT_TRUE(text->TargetText()->IsRightToLeftText());
  // The log lists the letters in stored order with beh at index 0, each with its code point before
  // and after shaping. The label holds them reversed, so alef comes first there.
  const std::string line = "RTL Replace\n[0]ب#0628->\uFE91#fe91\n[1]ا#0627->\uFE8E#fe8e";
  EXPECT_EQ(d.Lines(), std::vector<std::string>{line});
  // Unlike a text drawn from a key, an override is written again even when it has not changed, so
  // "x" lasts only until the next frame.
  text->TargetText()->SetText("x");
  Frame();
  EXPECT_EQ(Shown(text), "\uFE8E\uFE91");
  EXPECT_EQ(d.Lines(), (std::vector<std::string>{line, line}));

  System::DescribedField<std::string>(*text, "_overrideText") = "Plain";
  Frame();
  EXPECT_EQ(Shown(text), "Plain");
  EXPECT_FALSE(text->TargetText()->IsRightToLeftText());
  // The count stays at two because an override without right-to-left letters is written without a
  // log line.
  EXPECT_EQ(d.Lines().size(), 2u);
}

TEST_F(LocalizedTextTest, TheStaticSetterShapesFormatsAndFlags) {
  auto object = SceneObject::Create("Label");
  auto label = object->AddComponent<RichTextLabel>();
  LocalizedRichTextUI::SetText(*label, "مرحبا");
  EXPECT_EQ(label->Text(), kHelloArabicDrawn);
  EXPECT_TRUE(label->IsRightToLeftText());
  LocalizedRichTextUI::SetText(*label, "{0} of {1}", {"1", "2"});
  EXPECT_EQ(label->Text(), "1 of 2");
  EXPECT_FALSE(label->IsRightToLeftText());
  // An empty parameter list skips formatting; otherwise "{x}" would be rejected as an invalid
  // index.
  LocalizedRichTextUI::SetText(*label, "{x}", {});
  EXPECT_EQ(label->Text(), "{x}");
}

TEST_F(LocalizedTextTest, ThePlainLabelComponentFollowsTheLanguage) {
  auto object = SceneObject::Create("Label");
  auto label = object->AddComponent<Eng::Text>();
  auto text = object->AddComponent<LocalizedText>();
  System::DescribedField<Eng::Handle<Eng::Text>>(*text, "_targetText") = label;
  text->SetKey("Red");
  Frame();
  EXPECT_EQ(label->GetText(), "Red");
  Localizator::SetCurrentLanguage("Arabic");
  Frame();
  EXPECT_EQ(label->GetText(), "أحمر") << "the plain label is not shaped";
  // Hiding deactivates the whole scene object, not just the localized component.
  text->Hide();
  EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(LocalizedTextTest, ADropdownUpdatesTheOptionsItHasKeysFor) {
  auto object = SceneObject::Create("Dropdown");
  object->SetActive(false);
  auto dropdown = object->AddComponent<Eng::RichTextDropdown>();
  dropdown->_options = {{"a", {}}, {"b", {}}, {"c", {}}};
  auto localized = object->AddComponent<LocalizedDropDownRichTextUI>();
  // Two keys for three options: keys and options are matched by position, so "c" has no key and
  // keeps its text.
  System::DescribedField<std::vector<std::string>>(*localized, "_keys") = std::vector<std::string>{"Red", "Green"};
  object->SetActive(true);
  EXPECT_EQ(dropdown->AlphaFadeSpeed(), 0.0f);
  auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& o : dropdown->Options()) out.push_back(o.text);
    return out;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"Red", "Green", "c"}));

  // The first option already shows its new text: nothing changes.
  dropdown->Options()[1].text = "b";
  // The first option decides for the whole list. It already reads "Red", so the second keeps "b"
  // although its key would give "Green".
  localized->UpdateText(true);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Red", "b", "c"}));

  // An open list is closed and reopened for every changed option.
  dropdown->Show();
  Localizator::SetCurrentLanguage("Arabic");
  Frame();
  EXPECT_EQ(texts(), (std::vector<std::string>{"\uFEAE\uFEE4\uFEA3\uFE83", "Green", "c"}));
  EXPECT_TRUE(dropdown->IsExpanded());
  // One Show() from the test plus one reopening for each changed option: the first turns from
  // "Red" to Arabic and the second from "b" to "Green", so 1 + 2 = 3.
  EXPECT_EQ(dropdown->ShowCount(), 3);
}

// Adds nothing to the base fixture; the separate name only groups the changer tests.
class RtlChangersTest : public LocalizedTextTest {};

TEST_F(RtlChangersTest, ALayoutGroupReversesItsChildrenButNotThoseThatIgnoreLayout) {
  auto group = SceneObject::Create("Group");
  auto layout = group->AddComponent<Eng::HorizontalLayoutGroup>();
  layout->SetPadding({1, 2, 3, 4});
  layout->SetChildAlignment(Eng::TextAnchor::MiddleLeft);
  for (const char* name : {"A", "B", "C", "D"}) {
    auto child = SceneObject::Create(name);
    child->GetTransform()->SetParent(group->GetTransform());
    // C sits between children that do move, so the test shows that an ignored child keeps its
    // index and is not merely left out at an end.
    if (std::string(name) == "C") child->AddComponent<Eng::LayoutElement>()->SetIgnoreLayout(true);
  }
  auto changer = group->AddComponent<LocalizedRtlHorizontalLayoutGroupChanger>();
  System::DescribedField<bool>(*changer, "_flipHorizontalChildren") = true;
  System::DescribedField<bool>(*changer, "_flipHorizontalPadding") = true;
  System::DescribedField<bool>(*changer, "_flipHorizontalChildAligment") = true;
  auto order = [&] {
    std::string out;
    for (const auto& child : group->GetTransform()->GetChildren()) out += child->Name();
    return out;
  };
  Frame();
  EXPECT_EQ(order(), "ABCD") << "left to right: nothing flipped";
  Localizator::SetCurrentLanguage("Arabic");
  Frame();
  // A, B and D hold indices 0, 1 and 3 and are reversed among those places only: D, B, then C
  // untouched at index 2, then A.
  EXPECT_EQ(order(), "DBCA");
  // Only the first two values, the horizontal ones, trade places.
  EXPECT_EQ(layout->Padding(), (Eng::RectOffset{2, 1, 3, 4}));
  EXPECT_EQ(layout->ChildAlignment(), Eng::TextAnchor::MiddleRight);
  Localizator::SetCurrentLanguage("English");
  Frame();
  EXPECT_EQ(order(), "ABCD");
  EXPECT_EQ(layout->Padding(), (Eng::RectOffset{1, 2, 3, 4}));
  EXPECT_EQ(layout->ChildAlignment(), Eng::TextAnchor::MiddleLeft);
}

TEST_F(RtlChangersTest, ARectIsMirroredFromItsSavedValues) {
  auto object = SceneObject::Create("Rect");
  auto rect = object->AddComponent<Eng::RectTransform>();
  rect->SetAnchorMin({0.1f, 0.2f});
  rect->SetAnchorMax({0.3f, 0.4f});
  rect->SetPivot({0.25f, 0.5f});
  rect->SetLocalScale({2, 3, 1});
  rect->SetEulerAngles({0, 0, 30});
  // Added after the rect has its values, so the copy the changer saves holds exactly those.
  auto changer = object->AddComponent<LocalizedRtlRectTransformChanger>();
  System::DescribedField<bool>(*changer, "_flipHorizontalAnchors") = true;
  System::DescribedField<bool>(*changer, "_flipHorizontalPivot") = true;
  System::DescribedField<bool>(*changer, "_flipHorizontalScale") = true;
  System::DescribedField<bool>(*changer, "_flipZRotation") = true;
  Frame();
  Localizator::SetCurrentLanguage("Arabic");
  Frame();
  // Mirroring also swaps the two anchors, which keeps the minimum below the maximum: the new
  // minimum is 1 - 0.3 = 0.7 and the new maximum 1 - 0.1 = 0.9. The pivot becomes 1 - 0.25 = 0.75,
  // and y stays as it was.
  EXPECT_FLOAT_EQ(rect->AnchorMin().x, 0.7f);
  EXPECT_FLOAT_EQ(rect->AnchorMax().x, 0.9f);
  EXPECT_FLOAT_EQ(rect->AnchorMin().y, 0.2f);
  EXPECT_FLOAT_EQ(rect->AnchorMax().y, 0.4f);
  EXPECT_FLOAT_EQ(rect->Pivot().x, 0.75f);
  EXPECT_FLOAT_EQ(rect->LocalScale().x, -2.0f);
  // The angle is negated, and -30 degrees reads back as 360 - 30 = 330.
  EXPECT_NEAR(rect->EulerAngles().z, 330.0f, 1e-3);
  rect->SetAnchorMin({0.5f, 0.5f});  // changed by other code: overwritten at the next change
  Localizator::SetCurrentLanguage("English");
  Frame();
  // Mirroring the current 0.5 would give 0.5 again, so 0.1 proves that the saved value is
  // restored.
  EXPECT_FLOAT_EQ(rect->AnchorMin().x, 0.1f);
  EXPECT_FLOAT_EQ(rect->AnchorMin().y, 0.2f);
  EXPECT_FLOAT_EQ(rect->AnchorMax().x, 0.3f);
  EXPECT_FLOAT_EQ(rect->Pivot().x, 0.25f);
  EXPECT_FLOAT_EQ(rect->LocalScale().x, 2.0f);
  EXPECT_NEAR(rect->EulerAngles().z, 30.0f, 1e-3);
}

TEST_F(RtlChangersTest, ALabelsAlignmentAndFlagAndACameraAnchorFollowTheDirection) {
  auto object = SceneObject::Create("Label");
  auto label = object->AddComponent<RichTextLabel>();
  label->SetAlignment(Eng::TextAlignmentOptions::BaselineLeft);
  auto changer = object->AddComponent<LocalizedRtlRichTextChanger>();
  System::DescribedField<bool>(*changer, "_flipHorizontalTextAllignment") = true;
  // The label has no text and no localized text component here, so its right-to-left flag can only
  // come from this changer.
  System::DescribedField<bool>(*changer, "_forceSetRtl") = true;
  auto anchor = object->AddComponent<Halcyra::Lib::Cameras::Anchor2Camera>();
  anchor->SetOffset({2, 3, 0});
  anchor->SetLeft(true);
  auto cameraChanger = object->AddComponent<LocalizedRtlAnchorToCameraChanger>();
  System::DescribedField<bool>(*cameraChanger, "_flipHorizontalAnchors") = true;
  Frame();
  Localizator::SetCurrentLanguage("Arabic");
  Frame();
  EXPECT_EQ(label->Alignment(), Eng::TextAlignmentOptions::BaselineRight);
  EXPECT_TRUE(label->IsRightToLeftText());
  // The one anchor switch flips both the sign of the horizontal offset and the side the object is
  // attached to.
  EXPECT_FLOAT_EQ(anchor->Offset().x, -2.0f);
  EXPECT_FALSE(anchor->Left());
  Localizator::SetCurrentLanguage("English");
  Frame();
  EXPECT_EQ(label->Alignment(), Eng::TextAlignmentOptions::BaselineLeft);
  EXPECT_FALSE(label->IsRightToLeftText());
  EXPECT_FLOAT_EQ(anchor->Offset().x, 2.0f);
  EXPECT_TRUE(anchor->Left());
  // A centred alignment has no left or right counterpart, so there is no pair to swap.
  EXPECT_EQ(LocalizedRtlRichTextChanger::TextAnchorPair(Eng::TextAlignmentOptions::Center), std::nullopt);
}

TEST_F(RtlChangersTest, ASiblingSwitcherPutsTheSecondFirstForItsLanguages) {
  auto parent = SceneObject::Create("Parent");
  auto first = SceneObject::Create("One");
  auto second = SceneObject::Create("Two");
  first->GetTransform()->SetParent(parent->GetTransform());
  second->GetTransform()->SetParent(parent->GetTransform());
  auto holder = SceneObject::Create("Switcher");
  holder->SetActive(false);
  auto switcher = holder->AddComponent<LocalizedSiblingOrderSwitcher>();
  System::DescribedField<Eng::Handle<Eng::SceneObject>>(*switcher, "_sibling1") = first;
  System::DescribedField<Eng::Handle<Eng::SceneObject>>(*switcher, "_sibling2") = second;
  // Must be set before the holder wakes, because the order is applied on waking: English is
  // current and listed, so "Two" comes first without any frame step.
  System::DescribedField<std::vector<std::string>>(*switcher, "_languages") = std::vector<std::string>{"English"};
  holder->SetActive(true);
  EXPECT_EQ(parent->GetTransform()->GetChild(0)->Name(), "Two");
  // Arabic is not in the list, so the first sibling returns to the front.
  Localizator::SetCurrentLanguage("Arabic");
  Frame();
  EXPECT_EQ(parent->GetTransform()->GetChild(0)->Name(), "One");
}

}  // namespace
}  // namespace Quarn::Engine::Localization
