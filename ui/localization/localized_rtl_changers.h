#pragma once
// Right-to-left layout changers: each mirrors parts of a layout while the
// current language reads right to left and restores them when it no longer
// does. They poll Localizator::CurrentLanguage() each frame; a run does
// nothing without a current language or while its IsRightToLeft() equals the
// direction last applied (left to right at start, so nothing is flipped
// until the first right-to-left language). Flips are computed from values
// saved on the first run (or at start), which stay for the changer's life.
//
// The sibling order switcher puts one of two objects first, after whether the
// current language's name is in its list.
#include "core/logger_switch.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviours/draggable_camera.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/runtime/type_registry.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localized_text.h"

namespace Quarn::Engine::Localization {

// Flips the camera anchor's horizontal offset and edge.
class LocalizedRtlAnchorToCameraChanger : public Eng::Behaviour {
  SYSTEM_CLASS(LocalizedRtlAnchorToCameraChanger, "Quarn.Engine.Localization.LocalizedRtlAnchorToCameraChanger",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = LocalizedRtlAnchorToCameraChanger;
    t.Field("_anchor2Camera", &C::_anchor2Camera).Field("_flipHorizontalAnchors", &C::_flipHorizontalAnchors);
  }

  void Run();

 protected:
  void Awake() override;
  void Update() override { Run(); }

 private:
  Eng::Handle<Halcyra::Lib::Cameras::Anchor2Camera> _anchor2Camera;
  bool _flipHorizontalAnchors = false;
  bool _initialized = false;
  Eng::Vector3 _savedOffset;
  bool _savedHorizontalAlign = false;
  bool _isRightToLeft = false;
};

// Reverses a horizontal layout group's children (those that ignore layout
// keep their places), swaps its left and right padding and mirrors its child
// alignment.
class LocalizedRtlHorizontalLayoutGroupChanger : public Eng::Behaviour {
  SYSTEM_CLASS(LocalizedRtlHorizontalLayoutGroupChanger, "Quarn.Engine.Localization.LocalizedRtlHorizontalLayoutGroupChanger",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = LocalizedRtlHorizontalLayoutGroupChanger;
    t.Field("_targetHorizontalLayoutGroup", &C::_targetHorizontalLayoutGroup)
        .Field("_flipHorizontalChildren", &C::_flipHorizontalChildren)
        .Field("_flipHorizontalPadding", &C::_flipHorizontalPadding)
        .Field("_flipHorizontalChildAligment", &C::_flipHorizontalChildAligment);
  }

  void Run();
  // The mirrored alignment (UpperLeft - UpperRight, MiddleLeft - MiddleRight,
  // LowerLeft - LowerRight, both ways); none for the others.
  static std::optional<Eng::TextAnchor> TextAnchorPair(Eng::TextAnchor anchor);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override { Run(); }

 private:
  Eng::Handle<Eng::HorizontalLayoutGroup> _targetHorizontalLayoutGroup;
  bool _flipHorizontalChildren = false;
  bool _flipHorizontalPadding = false;
  bool _flipHorizontalChildAligment = false;
  bool _isRightToLeft = false;
  Eng::RectOffset _savedPadding;
  Eng::TextAnchor _savedChildAlignment = Eng::TextAnchor::UpperLeft;
};

// Mirrors a rect transform's scale, pivot, anchors, positions and z rotation
// (late in each frame).
class LocalizedRtlRectTransformChanger : public Eng::Behaviour {
  SYSTEM_CLASS(LocalizedRtlRectTransformChanger, "Quarn.Engine.Localization.LocalizedRtlRectTransformChanger",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = LocalizedRtlRectTransformChanger;
    t.Field("_targetRectTransform", &C::_targetRectTransform)
        .Field("_flipHorizontalScale", &C::_flipHorizontalScale)
        .Field("_flipHorizontalPosition", &C::_flipHorizontalPosition)
        .Field("_flipHorizontalAnchors", &C::_flipHorizontalAnchors)
        .Field("_flipHorizontalPivot", &C::_flipHorizontalPivot)
        .Field("_flipHorizontalAnchoredPosition", &C::_flipHorizontalAnchoredPosition)
        .Field("_flipZRotation", &C::_flipZRotation);
  }

  void Run();

 protected:
  void Awake() override;
  void LateUpdate() override { Run(); }

 private:
  Eng::Handle<Eng::RectTransform> _targetRectTransform;
  bool _flipHorizontalScale = false;
  bool _flipHorizontalPosition = false;
  bool _flipHorizontalAnchors = false;
  bool _flipHorizontalPivot = false;
  bool _flipHorizontalAnchoredPosition = false;
  bool _flipZRotation = false;
  bool _isRightToLeft = false;
  Eng::Vector3 _savedScale;
  Eng::Vector3 _savedPosition;
  Eng::Vector2 _minAnchor;
  Eng::Vector2 _maxAnchor;
  Eng::Vector2 _savedPivot;
  Eng::Vector2 _savedAnchoredPosition;
  bool _initialized = false;
};

// Mirrors a rich-text label's alignment and can force its right-to-left flag.
class LocalizedRtlRichTextChanger : public Eng::Behaviour {
  SYSTEM_CLASS(LocalizedRtlRichTextChanger, "Quarn.Engine.Localization.LocalizedRtlRichTextChanger",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    using C = LocalizedRtlRichTextChanger;
    t.Field("_targetRichText", &C::_targetRichText)
        .Field("_flipHorizontalTextAllignment", &C::_flipHorizontalTextAllignment)
        .Field("_forceSetRtl", &C::_forceSetRtl);
  }

  void Run();
  // Left - Right, TopLeft - TopRight, BottomLeft - BottomRight,
  // BaselineLeft - BaselineRight, MidlineLeft - MidlineRight,
  // CaplineLeft - CaplineRight, both ways; none for the others.
  static std::optional<Eng::TextAlignmentOptions> TextAnchorPair(Eng::TextAlignmentOptions alignment);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override { Run(); }

 private:
  Eng::Handle<Eng::RichTextLabel> _targetRichText;
  bool _flipHorizontalTextAllignment = false;
  bool _forceSetRtl = false;
  bool _isRightToLeft = false;
  Eng::TextAlignmentOptions _savedTextAlignment = Eng::TextAlignmentOptions::TopLeft;
};

class LocalizedSiblingOrderSwitcher : public LocalizedBehaviour {
  SYSTEM_CLASS(LocalizedSiblingOrderSwitcher, "Quarn.Engine.Localization.LocalizedSiblingOrderSwitcher",
               LocalizedBehaviour)

 public:
  static void Describe(auto& t) {
    using C = LocalizedSiblingOrderSwitcher;
    t.Field("_sibling1", &C::_sibling1).Field("_sibling2", &C::_sibling2).Field("_languages", &C::_languages);
  }

  void UpdateOrder();

 protected:
  void Awake() override { UpdateOrder(); }
  void OnEnable() override { UpdateOrder(); }
  void Update() override { UpdateOrder(); }

 private:
  Eng::Handle<Eng::SceneObject> _sibling1;
  Eng::Handle<Eng::SceneObject> _sibling2;
  std::vector<std::string> _languages;
  std::shared_ptr<LanguageInfo> _currentLanguage;
};

}  // namespace Quarn::Engine::Localization
