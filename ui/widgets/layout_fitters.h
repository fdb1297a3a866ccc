#pragma once
// Small layout components that adapt screens to very different widths. Each
// reads rectangle sizes (its own, its parent's, a named ancestor's, its
// children's or an image's) and writes a size, a layout-element value, a flag
// or a set of anchoring values; most work every frame (Update), the grid
// before each of its layout passes. Settings come from the templates.
//
// "Layout-element providers" are components implementing
// Engine::ILayoutElement, held by handle (a provider swept later is skipped).
// The image of LayoutElementPreferedImageSizeFitter is the sliceable image,
// the UI image that reports layout sizes.
//
// The fitters that need a rect transform on their object (and, for the panel
// fitters and the alignment switcher, on its parent) throw an
// InvalidCastException from Awake without one (the engine logs it) and then
// do nothing.
#include <string>
#include <vector>

#include "engine/util/transform_util.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/ui/ui_behaviour.h"
#include "platform/engine/ui/ui_layout.h"
#include "ui/graphics/sliceable_image.h"

namespace Halcyra::App::Components::UI {

using LayoutElementProviders = std::vector<Eng::Handle<Eng::Component>>;

class LayoutElementPreferedSizeAnimator : public Eng::Behaviour {
 public:
  float Ratio() const { return _ratio; }
  void SetRatio(float value) { _ratio = value; }
  const LayoutElementProviders& OtherElements() const { return _otherElements; }

  float _ratio = 1.0f;
  Eng::Handle<Eng::LayoutElement> _layoutElement;
  LayoutElementProviders _otherElements;

 protected:
  void Start() override;
  void Update() override;
};

class LayoutElementPreferedSizeFitter : public Eng::Behaviour {
 public:
  // Logs "Refresh" and collects the children again.
  void HHH();
  const LayoutElementProviders& OtherElements() const { return _otherElements; }

  Eng::Handle<Eng::LayoutElement> _layoutElement;
  Eng::Handle<Eng::HorizontalLayoutGroup> _horizontalLayoutGroup;
  LayoutElementProviders _otherElements;

 protected:
  void Start() override;
  void Update() override;
};

class LayoutElementPreferedImageSizeFitter : public Eng::Behaviour {
 public:
  // Logs "Refresh" and takes the components again.
  void Refresh();

  float _scale = 1.0f;
  Eng::Handle<Eng::LayoutElement> _layoutElement;
  Eng::Handle<Quarn::Engine::UI::SliceableImage> _image;

 protected:
  void Start() override;
  void Update() override;
};

class LeftPanelFillAreaFitter : public Eng::UIBehaviour {
 public:
  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::RectTransform> _parentTransform;
  float MinWidth = 0.0f;

 protected:
  void Awake() override;
  void Update() override;
};

class RightPanelMinSizedFitter : public Eng::UIBehaviour {
 public:
  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::RectTransform> _parentTransform;
  float MinWidth = 0.0f;

 protected:
  void Awake() override;
  void Update() override;
};

class ContentSizeFitterSwitcher : public Eng::UIBehaviour {
 public:
  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::RectTransform> _targetTransform;
  Eng::Handle<Eng::ContentSizeFitter> _contentSizeFitter;
  float LeftOffset = 0.0f;
  float StartWidth = 0.0f;
  std::string TargetTransformName;
  bool _isTurnedOn = false;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ResetOffsets();
};

class ContentWidthFollower : public Eng::UIBehaviour {
 public:
  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::RectTransform> _targetTransform;
  float MaxWidth = 3.4028235e38f;
  std::string TargetTransformName;

 protected:
  void Awake() override;
  void Update() override;
};

// Caches its rectangle; MaxWidth is never applied (its reaction to size
// changes is empty).
class MaxWidthFitter : public Eng::UIBehaviour {
 public:
  MaxWidthFitter() { SetReceivesFrameCalls(false); }
  float MaxWidth = 0.0f;
  Eng::Handle<Eng::RectTransform> _rectTransform;

 protected:
  void Awake() override;
  void OnRectTransformDimensionsChange() override {}
};

// A grid that fixes its column count from its width and, when the spare
// width exceeds half an initial cell, adds one wider column.
class FlexibleColumnGridLayout : public Eng::GridLayoutGroup {
 public:
  void UpdateColumnCount();
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;

  Eng::Vector2 cellsizeInitial;

 protected:
  void Awake() override;
};

class AlignmentSwitcher : public Eng::UIBehaviour {
 public:
  using AnchorPresets = Quarn::Engine::RectTransformUtil::AnchorPresets;

  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::RectTransform> _parentTransform;
  Eng::Vector2 Pivot1;
  AnchorPresets Anchor1 = AnchorPresets::TopLeft;
  Eng::Vector2 AnchorOffset1;
  Eng::Vector2 AnchoredPosition1;
  Eng::Vector2 Pivot2;
  AnchorPresets Anchor2 = AnchorPresets::TopLeft;
  Eng::Vector2 AnchorOffset2;
  Eng::Vector2 AnchoredPosition2;
  bool _mode2 = false;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Apply(Eng::Vector2 pivot, AnchorPresets anchor, Eng::Vector2 offset, Eng::Vector2 position);
};

}  // namespace Halcyra::App::Components::UI
