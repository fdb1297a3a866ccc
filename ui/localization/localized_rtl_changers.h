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
#include "platform/engine/component.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/rich_text.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/ui_layout.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localized_text.h"

namespace Quarn::Engine::Localization {

// Flips the camera anchor's horizontal offset and edge.
class LocalizedRtlAnchorToCameraChanger : public ::Engine::Behaviour {
 public:
  void Run();

  ::Engine::Handle<Halcyra::Lib::Cameras::Anchor2Camera> _anchor2Camera;
  bool _flipHorizontalAnchors = false;
  bool _initialized = false;
  ::Engine::Vector3 _savedOffset;
  bool _savedHorizontalAlign = false;
  bool _isRightToLeft = false;

 protected:
  void Awake() override;
  void Update() override { Run(); }
};

// Reverses a horizontal layout group's children (those that ignore layout
// keep their places), swaps its left and right padding and mirrors its child
// alignment.
class LocalizedRtlHorizontalLayoutGroupChanger : public ::Engine::Behaviour {
 public:
  void Run();
  // The mirrored alignment (UpperLeft - UpperRight, MiddleLeft - MiddleRight,
  // LowerLeft - LowerRight, both ways); none for the others.
  static std::optional<::Engine::TextAnchor> TextAnchorPair(::Engine::TextAnchor anchor);

  ::Engine::Handle<::Engine::HorizontalLayoutGroup> _targetHorizontalLayoutGroup;
  bool _flipHorizontalChildren = false;
  bool _flipHorizontalPadding = false;
  bool _flipHorizontalChildAligment = false;
  bool _isRightToLeft = false;
  ::Engine::RectOffset _savedPadding;
  ::Engine::TextAnchor _savedChildAlignment = ::Engine::TextAnchor::UpperLeft;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override { Run(); }
};

// Mirrors a rect transform's scale, pivot, anchors, positions and z rotation
// (late in each frame).
class LocalizedRtlRectTransformChanger : public ::Engine::Behaviour {
 public:
  void Run();

  ::Engine::Handle<::Engine::RectTransform> _targetRectTransform;
  bool _flipHorizontalScale = false;
  bool _flipHorizontalPosition = false;
  bool _flipHorizontalAnchors = false;
  bool _flipHorizontalPivot = false;
  bool _flipHorizontalAnchoredPosition = false;
  bool _flipZRotation = false;
  bool _isRightToLeft = false;
  ::Engine::Vector3 _savedScale;
  ::Engine::Vector3 _savedPosition;
  ::Engine::Vector2 _minAnchor;
  ::Engine::Vector2 _maxAnchor;
  ::Engine::Vector2 _savedPivot;
  ::Engine::Vector2 _savedAnchoredPosition;
  bool _initialized = false;

 protected:
  void Awake() override;
  void LateUpdate() override { Run(); }
};

// Mirrors a rich-text label's alignment and can force its right-to-left flag.
class LocalizedRtlRichTextChanger : public ::Engine::Behaviour {
 public:
  void Run();
  // Left - Right, TopLeft - TopRight, BottomLeft - BottomRight,
  // BaselineLeft - BaselineRight, MidlineLeft - MidlineRight,
  // CaplineLeft - CaplineRight, both ways; none for the others.
  static std::optional<::Engine::TextAlignmentOptions> TextAnchorPair(::Engine::TextAlignmentOptions alignment);

  ::Engine::Handle<::Engine::RichTextLabel> _targetRichText;
  bool _flipHorizontalTextAllignment = false;
  bool _forceSetRtl = false;
  bool _isRightToLeft = false;
  ::Engine::TextAlignmentOptions _savedTextAlignment = ::Engine::TextAlignmentOptions::TopLeft;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override { Run(); }
};

class LocalizedSiblingOrderSwitcher : public LocalizedBehaviour {
 public:
  void UpdateOrder();

  ::Engine::Handle<::Engine::SceneObject> _sibling1;
  ::Engine::Handle<::Engine::SceneObject> _sibling2;
  std::vector<std::string> _languages;
  std::shared_ptr<LanguageInfo> _currentLanguage;

 protected:
  void Awake() override { UpdateOrder(); }
  void OnEnable() override { UpdateOrder(); }
  void Update() override { UpdateOrder(); }
};

}  // namespace Quarn::Engine::Localization
