#pragma once
// A rich-text label as data: its text and the links the text marks with
// <link=id>...</link> (also <link="id"> and <link='id'>). Nothing is laid
// out or drawn, so a link has no geometry of its own: the area it covers in
// the label's local plane (x, y) is given to it in code, and a
// link without an area is never found under a point. A label is a
// behaviour: it can be switched off (not drawn) and on. It also carries the
// layout settings text code sets: the alignment, the right-to-left flag (the
// text is laid out from the right) and the "properties changed" mark that
// asks the label to lay its text out again (cleared by whoever consumes it).
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/ui/text_alignment.h"
#include "platform/runtime/described.h"

namespace Eng {

class Camera;

class RichTextLabel : public Behaviour {
  SYSTEM_CLASS(RichTextLabel, "Engine.RichTextLabel", Behaviour)
  static void Describe(auto& t) {
    t.Field("_text", &RichTextLabel::_text)
        .Field("_alignment", &RichTextLabel::_alignment)
        .Field("_isRightToLeftText", &RichTextLabel::_isRightToLeftText);
  }

 public:
  RichTextLabel() { SetReceivesFrameCalls(false); }

  const std::string& Text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  TextAlignmentOptions Alignment() const { return _alignment; }
  void SetAlignment(TextAlignmentOptions alignment) { _alignment = alignment; }
  bool IsRightToLeftText() const { return _isRightToLeftText; }
  void SetIsRightToLeftText(bool value) { _isRightToLeftText = value; }
  bool HavePropertiesChanged() const { return _havePropertiesChanged; }
  void SetHavePropertiesChanged(bool value) { _havePropertiesChanged = value; }
  // The label's opacity, 0 to 1 (1 unless set).
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { _alpha = alpha; }

  // The ids of the text's links, in the order they open.
  std::vector<std::string> LinkIds() const;
  // The area of the index-th link (kept when the text changes); an index
  // below 0 is an argument-out-of-range error.
  void SetLinkArea(int index, Rect area);
  std::optional<Rect> LinkArea(int index) const;

  std::string _text;
  TextAlignmentOptions _alignment = TextAlignmentOptions::TopLeft;
  bool _isRightToLeftText = false;

 private:
  bool _havePropertiesChanged = false;
  float _alpha = 1.0f;
  std::vector<std::optional<Rect>> _linkAreas;
};

struct RichTextUtilities {
  // The index of the first of the label's links whose area holds the screen
  // point, taken on the label's plane as RectTransformUtility does (through
  // the camera; without one the screen point is a world point, as on an
  // overlay canvas). -1 when none does, or when the view misses the plane.
  static int FindIntersectingLink(const RichTextLabel& label, Vector3 screenPosition,
                                  const Camera* camera);
};

}  // namespace Eng
