/*
 * Holds the longer methods of the number props and builds the text that shows a number as rows of
 * pictures in a bubble. The props pass a trigger to the animator of the current type or prepare
 * themselves on waking. The text is made from one pattern for each number, and above five two
 * patterns are joined line by line.
 */
#include "classroom/framework/numberpath/number_props.h"

#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/format.h"

namespace Halcyra::App::Classroom::Activities {

// Types without an animator of their own fall to the default case and ignore the trigger, as does
// an animator that is not set.
void AnimatedMixedNumber::Trigger(const char* name) {
  Eng::Handle<Eng::Animator> animator;
  switch (CurrentType()) {
    case Type::TenFrame: animator = _tenFrameAnimator; break;
    case Type::Hands: animator = _handsAnimator; break;
    case Type::Dice: animator = _diceAnimator; break;
    default: return;
  }
  if (animator) animator->SetTrigger(name);
}

void PlateNumber::Awake() {
  TextNumber::Awake();
  // A default of zero or below means that no number is set on waking.
  if (_defaultNumber > 0) SetCurrentNumber(_defaultNumber);
}

void Gear::Awake() {
  TextNumber::Awake();
  auto* transform = GetTransform().Get();
  if (transform->ChildCount() > 0) _child = Eng::Handle<Eng::SceneObject>(transform->GetChild(0)->Owner());
}

}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom::BubbleTextUtil {

namespace {

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again without end.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // The rest after the last break is a line too, so an empty text gives one empty line.
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

std::string CreateOnePatternText(const std::vector<NumbersPattern>& patterns, int number, const std::string& itemText,
                                 int spaceSize) {
  if (number < 1 || static_cast<std::size_t>(number) > patterns.size()) {
    Eng::Debug::LogError("[BubbleTextUtil] no dot pattern for " + std::to_string(number));
    return {};
  }
  std::string text = patterns[static_cast<std::size_t>(number - 1)].Pattern();
  // Spaces go in before the items, so a "-" inside the item text is left as it is.
  ReplaceAll(text, "-", std::string(static_cast<std::size_t>(std::max(spaceSize, 0)), ' '));
  ReplaceAll(text, "$", itemText);
  return text;
}

std::string CreateBubbleText(const std::vector<NumbersPattern>& patterns, int number, const std::string& itemText,
                             float fontSize, int spaceSize) {
  const std::string size = System::Format("<size={0}/>", fontSize);
  if (number <= 5) return size + CreateOnePatternText(patterns, number, itemText, spaceSize);
  // Inside the two pictures the spacing is fixed at 1; spaceSize sets the gap between them
  // instead. For 7, the pattern of 5 is joined with that of 2.
  std::vector<std::string> five = Lines(CreateOnePatternText(patterns, 5, itemText, 1));
  const std::vector<std::string> rest = Lines(CreateOnePatternText(patterns, number - 5, itemText, 1));
  const std::string gap(static_cast<std::size_t>(std::max(spaceSize, 0)), ' ');
  // Which lines of the five-picture the rest goes beside: a single line goes beside the middle of
  // three, and two lines go beside the first and third.
  std::vector<std::size_t> beside;
  if (rest.size() == 1) beside = {1};
  else if (rest.size() == 2) beside = {0, 2};
  else if (rest.size() == 3) beside = {0, 1, 2};
  for (std::size_t i = 0; i < beside.size(); ++i) {
    if (beside[i] >= five.size()) {
      Eng::Debug::LogError("[BubbleTextUtil] the five-picture has too few lines for " + std::to_string(number));
      continue;
    }
    five[beside[i]] += gap + rest[i];
  }
  std::string text = size;
  for (std::size_t i = 0; i < five.size(); ++i) {
    if (i > 0) text += '\n';
    text += five[i];
  }
  return text;
}

}  // namespace Halcyra::App::Classroom::BubbleTextUtil
