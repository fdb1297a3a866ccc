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
#include "platform/engine/component.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ui_behaviour.h"
#include "platform/engine/ui_layout.h"
#include "ui/graphics/sliceable_image.h"

namespace Halcyra::App::Components::UI {

using LayoutElementProviders = std::vector<::Engine::Handle<::Engine::Component>>;

class LayoutElementPreferedSizeAnimator : public ::Engine::Behaviour {
 public:
  float Ratio() const { return _ratio; }
  void SetRatio(float value) { _ratio = value; }
  const LayoutElementProviders& OtherElements() const { return _otherElements; }

  float _ratio = 1.0f;
  ::Engine::Handle<::Engine::LayoutElement> _layoutElement;
  LayoutElementProviders _otherElements;

 protected:
  void Start() override;
  void Update() override;
};

class LayoutElementPreferedSizeFitter : public ::Engine::Behaviour {
 public:
  // Logs "Refresh" and collects the children again.
  void HHH();
  const LayoutElementProviders& OtherElements() const { return _otherElements; }

  ::Engine::Handle<::Engine::LayoutElement> _layoutElement;
  ::Engine::Handle<::Engine::HorizontalLayoutGroup> _horizontalLayoutGroup;
  LayoutElementProviders _otherElements;

 protected:
  void Start() override;
  void Update() override;
};

class LayoutElementPreferedImageSizeFitter : public ::Engine::Behaviour {
 public:
  // Logs "Refresh" and takes the components again.
  void Refresh();

  float _scale = 1.0f;
  ::Engine::Handle<::Engine::LayoutElement> _layoutElement;
  ::Engine::Handle<Quarn::Engine::UI::SliceableImage> _image;

 protected:
  void Start() override;
  void Update() override;
};

class LeftPanelFillAreaFitter : public ::Engine::UIBehaviour {
 public:
  ::Engine::Handle<::Engine::RectTransform> _rectTransform;
  ::Engine::Handle<::Engine::RectTransform> _parentTransform;
  float MinWidth = 0.0f;

 protected:
  void Awake() override;
  void Update() override;
};

class RightPanelMinSizedFitter : public ::Engine::UIBehaviour {
 public:
  ::Engine::Handle<::Engine::RectTransform> _rectTransform;
  ::Engine::Handle<::Engine::RectTransform> _parentTransform;
  float MinWidth = 0.0f;

 protected:
  void Awake() override;
  void Update() override;
};

class ContentSizeFitterSwitcher : public ::Engine::UIBehaviour {
 public:
  ::Engine::Handle<::Engine::RectTransform> _rectTransform;
  ::Engine::Handle<::Engine::RectTransform> _targetTransform;
  ::Engine::Handle<::Engine::ContentSizeFitter> _contentSizeFitter;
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

class ContentWidthFollower : public ::Engine::UIBehaviour {
 public:
  ::Engine::Handle<::Engine::RectTransform> _rectTransform;
  ::Engine::Handle<::Engine::RectTransform> _targetTransform;
  float MaxWidth = 3.4028235e38f;
  std::string TargetTransformName;

 protected:
  void Awake() override;
  void Update() override;
};

// Caches its rectangle; MaxWidth is never applied (its reaction to size
// changes is empty).
class MaxWidthFitter : public ::Engine::UIBehaviour {
 public:
  MaxWidthFitter() { SetReceivesFrameCalls(false); }
  float MaxWidth = 0.0f;
  ::Engine::Handle<::Engine::RectTransform> _rectTransform;

 protected:
  void Awake() override;
  void OnRectTransformDimensionsChange() override {}
};

// A grid that fixes its column count from its width and, when the spare
// width exceeds half an initial cell, adds one wider column.
class FlexibleColumnGridLayout : public ::Engine::GridLayoutGroup {
 public:
  void UpdateColumnCount();
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;

  ::Engine::Vector2 cellsizeInitial;

 protected:
  void Awake() override;
};

class AlignmentSwitcher : public ::Engine::UIBehaviour {
 public:
  using AnchorPresets = Quarn::Engine::RectTransformUtil::AnchorPresets;

  ::Engine::Handle<::Engine::RectTransform> _rectTransform;
  ::Engine::Handle<::Engine::RectTransform> _parentTransform;
  ::Engine::Vector2 Pivot1;
  AnchorPresets Anchor1 = AnchorPresets::TopLeft;
  ::Engine::Vector2 AnchorOffset1;
  ::Engine::Vector2 AnchoredPosition1;
  ::Engine::Vector2 Pivot2;
  AnchorPresets Anchor2 = AnchorPresets::TopLeft;
  ::Engine::Vector2 AnchorOffset2;
  ::Engine::Vector2 AnchoredPosition2;
  bool _mode2 = false;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Apply(::Engine::Vector2 pivot, AnchorPresets anchor, ::Engine::Vector2 offset, ::Engine::Vector2 position);
};

}  // namespace Halcyra::App::Components::UI
