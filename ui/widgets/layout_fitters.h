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
#include "platform/runtime/type_registry.h"
#include "ui/graphics/sliceable_image.h"

namespace Halcyra::App::Components::UI {

using LayoutElementProviders = std::vector<Eng::Handle<Eng::Component>>;

class LayoutElementPreferedSizeAnimator : public Eng::Behaviour {
  SYSTEM_CLASS(LayoutElementPreferedSizeAnimator, "Halcyra.App.Components.UI.LayoutElementPreferedSizeAnimator",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = LayoutElementPreferedSizeAnimator;
    t.Field("_ratio", &C::_ratio).Field("_layoutElement", &C::_layoutElement).Field("_otherElements", &C::_otherElements);
  }

  float Ratio() const { return _ratio; }
  void SetRatio(float value) { _ratio = value; }
  const LayoutElementProviders& OtherElements() const { return _otherElements; }

 protected:
  void Start() override;
  void Update() override;

 private:
  float _ratio = 1.0f;
  Eng::Handle<Eng::LayoutElement> _layoutElement;
  LayoutElementProviders _otherElements;
};

class LayoutElementPreferedSizeFitter : public Eng::Behaviour {
  SYSTEM_CLASS(LayoutElementPreferedSizeFitter, "Halcyra.App.Components.UI.LayoutElementPreferedSizeFitter",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = LayoutElementPreferedSizeFitter;
    t.Field("_layoutElement", &C::_layoutElement)
        .Field("_horizontalLayoutGroup", &C::_horizontalLayoutGroup)
        .Field("_otherElements", &C::_otherElements);
  }

  // Logs "Refresh" and collects the children again.
  void HHH();
  const LayoutElementProviders& OtherElements() const { return _otherElements; }

 protected:
  void Start() override;
  void Update() override;

 private:
  Eng::Handle<Eng::LayoutElement> _layoutElement;
  Eng::Handle<Eng::HorizontalLayoutGroup> _horizontalLayoutGroup;
  LayoutElementProviders _otherElements;
};

class LayoutElementPreferedImageSizeFitter : public Eng::Behaviour {
  SYSTEM_CLASS(LayoutElementPreferedImageSizeFitter, "Halcyra.App.Components.UI.LayoutElementPreferedImageSizeFitter",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = LayoutElementPreferedImageSizeFitter;
    t.Field("_scale", &C::_scale).Field("_layoutElement", &C::_layoutElement).Field("_image", &C::_image);
  }

  // Logs "Refresh" and takes the components again.
  void Refresh();

 protected:
  void Start() override;
  void Update() override;

 private:
  float _scale = 1.0f;
  Eng::Handle<Eng::LayoutElement> _layoutElement;
  Eng::Handle<Quarn::Engine::UI::SliceableImage> _image;
};

class LeftPanelFillAreaFitter : public Eng::UIBehaviour {
  SYSTEM_CLASS(LeftPanelFillAreaFitter, "Halcyra.App.Components.UI.LeftPanelFillAreaFitter",
               Eng::UIBehaviour)

 public:
  static void Describe(auto& t) {
    using C = LeftPanelFillAreaFitter;
    t.Field("_rectTransform", &C::_rectTransform).Field("_parentTransform", &C::_parentTransform).Field("MinWidth", &C::MinWidth);
  }

  float MinWidth = 0.0f;

 protected:
  void Awake() override;
  void Update() override;

 private:
  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::RectTransform> _parentTransform;
};

class RightPanelMinSizedFitter : public Eng::UIBehaviour {
  SYSTEM_CLASS(RightPanelMinSizedFitter, "Halcyra.App.Components.UI.RightPanelMinSizedFitter",
               Eng::UIBehaviour)

 public:
  static void Describe(auto& t) {
    using C = RightPanelMinSizedFitter;
    t.Field("_rectTransform", &C::_rectTransform).Field("_parentTransform", &C::_parentTransform).Field("MinWidth", &C::MinWidth);
  }

  float MinWidth = 0.0f;

 protected:
  void Awake() override;
  void Update() override;

 private:
  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::RectTransform> _parentTransform;
};

class ContentSizeFitterSwitcher : public Eng::UIBehaviour {
  SYSTEM_CLASS(ContentSizeFitterSwitcher, "Halcyra.App.Components.UI.ContentSizeFitterSwitcher",
               Eng::UIBehaviour)

 public:
  static void Describe(auto& t) {
    using C = ContentSizeFitterSwitcher;
    t.Field("_rectTransform", &C::_rectTransform)
        .Field("_targetTransform", &C::_targetTransform)
        .Field("_contentSizeFitter", &C::_contentSizeFitter)
        .Field("LeftOffset", &C::LeftOffset)
        .Field("StartWidth", &C::StartWidth)
        .Field("TargetTransformName", &C::TargetTransformName)
        .Field("_isTurnedOn", &C::_isTurnedOn);
  }

  float LeftOffset = 0.0f;
  float StartWidth = 0.0f;
  std::string TargetTransformName;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ResetOffsets();

  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::RectTransform> _targetTransform;
  Eng::Handle<Eng::ContentSizeFitter> _contentSizeFitter;
  bool _isTurnedOn = false;
};

class ContentWidthFollower : public Eng::UIBehaviour {
  SYSTEM_CLASS(ContentWidthFollower, "Halcyra.App.Components.UI.ContentWidthFollower",
               Eng::UIBehaviour)

 public:
  static void Describe(auto& t) {
    using C = ContentWidthFollower;
    t.Field("_rectTransform", &C::_rectTransform)
        .Field("_targetTransform", &C::_targetTransform)
        .Field("MaxWidth", &C::MaxWidth)
        .Field("TargetTransformName", &C::TargetTransformName);
  }

  float MaxWidth = 3.4028235e38f;
  std::string TargetTransformName;

 protected:
  void Awake() override;
  void Update() override;

 private:
  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::RectTransform> _targetTransform;
};

// Caches its rectangle; MaxWidth is never applied (its reaction to size
// changes is empty).
class MaxWidthFitter : public Eng::UIBehaviour {
  SYSTEM_CLASS(MaxWidthFitter, "Halcyra.App.Components.UI.MaxWidthFitter", Eng::UIBehaviour)

 public:
  static void Describe(auto& t) {
    t.Field("MaxWidth", &MaxWidthFitter::MaxWidth).Field("_rectTransform", &MaxWidthFitter::_rectTransform);
  }

  MaxWidthFitter() { SetReceivesFrameCalls(false); }
  float MaxWidth = 0.0f;

 protected:
  void Awake() override;
  void OnRectTransformDimensionsChange() override {}

 private:
  Eng::Handle<Eng::RectTransform> _rectTransform;
};

// A grid that fixes its column count from its width and, when the spare
// width exceeds half an initial cell, adds one wider column.
class FlexibleColumnGridLayout : public Eng::GridLayoutGroup {
  SYSTEM_CLASS(FlexibleColumnGridLayout, "Halcyra.App.Components.UI.FlexibleColumnGridLayout",
               Eng::GridLayoutGroup)

 public:
  static void Describe(auto& t) {
    t.Field("cellsizeInitial", &FlexibleColumnGridLayout::cellsizeInitial);
  }

  void UpdateColumnCount();
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;

  Eng::Vector2 cellsizeInitial;

 protected:
  void Awake() override;
};

class AlignmentSwitcher : public Eng::UIBehaviour {
  SYSTEM_CLASS(AlignmentSwitcher, "Halcyra.App.Components.UI.AlignmentSwitcher", Eng::UIBehaviour)

 public:
  static void Describe(auto& t) {
    using C = AlignmentSwitcher;
    t.Field("_rectTransform", &C::_rectTransform)
        .Field("_parentTransform", &C::_parentTransform)
        .Field("Pivot1", &C::Pivot1)
        .Field("Anchor1", &C::Anchor1)
        .Field("AnchorOffset1", &C::AnchorOffset1)
        .Field("AnchoredPosition1", &C::AnchoredPosition1)
        .Field("Pivot2", &C::Pivot2)
        .Field("Anchor2", &C::Anchor2)
        .Field("AnchorOffset2", &C::AnchorOffset2)
        .Field("AnchoredPosition2", &C::AnchoredPosition2)
        .Field("_mode2", &C::_mode2);
  }

  using AnchorPresets = Quarn::Engine::RectTransformUtil::AnchorPresets;

  Eng::Vector2 Pivot1;
  AnchorPresets Anchor1 = AnchorPresets::TopLeft;
  Eng::Vector2 AnchorOffset1;
  Eng::Vector2 AnchoredPosition1;
  Eng::Vector2 Pivot2;
  AnchorPresets Anchor2 = AnchorPresets::TopLeft;
  Eng::Vector2 AnchorOffset2;
  Eng::Vector2 AnchoredPosition2;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Apply(Eng::Vector2 pivot, AnchorPresets anchor, Eng::Vector2 offset, Eng::Vector2 position);

  Eng::Handle<Eng::RectTransform> _rectTransform;
  Eng::Handle<Eng::RectTransform> _parentTransform;
  bool _mode2 = false;
};

}  // namespace Halcyra::App::Components::UI
