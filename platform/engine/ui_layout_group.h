#pragma once
// UI layout stand-ins as data: a horizontal layout group (padding and child
// alignment) and a layout element (whether layout groups leave its object
// out). No layout is computed: children keep the rects code gives them; the
// group's settings and its children's sibling order are what callers read.
#include "platform/engine/component.h"
#include "platform/engine/text_alignment.h"

namespace Engine {

// Margins inside a layout group, in pixels.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class LayoutElement : public Behaviour {
 public:
  LayoutElement() { SetReceivesFrameCalls(false); }
  bool IgnoreLayout() const { return _ignoreLayout; }
  void SetIgnoreLayout(bool ignore) { _ignoreLayout = ignore; }

  bool _ignoreLayout = false;
};

class LayoutGroup : public Behaviour {
 public:
  RectOffset Padding() const { return _padding; }
  void SetPadding(RectOffset padding) { _padding = padding; }
  TextAnchor ChildAlignment() const { return _childAlignment; }
  void SetChildAlignment(TextAnchor alignment) { _childAlignment = alignment; }

  RectOffset _padding;
  TextAnchor _childAlignment = TextAnchor::UpperLeft;

 protected:
  LayoutGroup() { SetReceivesFrameCalls(false); }
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  HorizontalLayoutGroup() = default;
};

}  // namespace Engine
