/*
 * Finds the links marked in a label's text and tells which one lies under a screen point. Links
 * and areas are matched by index alone: ids come from scanning the text at each call, while areas
 * are stored separately and may be more or fewer than the links.
 */
#include "platform/engine/render/rich_text.h"

#include <string_view>

#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

std::vector<std::string> RichTextLabel::LinkIds() const {
  constexpr std::string_view open = "<link=";
  std::vector<std::string> ids;
  std::size_t at = 0;
  while ((at = _text.find(open, at)) != std::string::npos) {
    const std::size_t start = at + open.size();
    const std::size_t close = _text.find('>', start);
    if (close == std::string::npos) break;
    std::string id = _text.substr(start, close - start);
    // Strips one matching pair of quotes. The length check keeps a lone quote character from
    // counting as both ends, which would make size() - 2 wrap around.
    if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'') && id.back() == id.front())
      id = id.substr(1, id.size() - 2);
    ids.push_back(std::move(id));
    at = close + 1;
  }
  return ids;
}

void RichTextLabel::SetLinkArea(int index, Rect area) {
  if (index < 0)
    throw System::ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
  // Skipped slots stay without an area: setting index 2 first leaves 0 and 1 unset.
  if (static_cast<std::size_t>(index) >= _linkAreas.size()) _linkAreas.resize(static_cast<std::size_t>(index) + 1);
  _linkAreas[static_cast<std::size_t>(index)] = area;
}

std::optional<Rect> RichTextLabel::LinkArea(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _linkAreas.size()) return std::nullopt;
  return _linkAreas[static_cast<std::size_t>(index)];
}

int RichTextUtilities::FindIntersectingLink(const RichTextLabel& label, Vector3 screenPosition,
                                            const Camera* camera) {
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
          *label.Owner()->TransformPtr(), Vector2(screenPosition.x, screenPosition.y), camera, local))
    return -1;
  // Counting the links in the current text leaves out areas kept from a longer one. Where areas
  // overlap, the lowest index wins.
  const int count = static_cast<int>(label.LinkIds().size());
  for (int i = 0; i < count; ++i)
    if (auto area = label.LinkArea(i); area && area->Contains(local)) return i;
  return -1;
}

}  // namespace Eng
