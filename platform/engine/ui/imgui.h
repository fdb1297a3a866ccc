#pragma once
// The engine's immediate-mode GUI, headless. Nothing is drawn: every pass
// records the controls it was asked for (kind, rect in screen pixels, text,
// text colour, font size) so that tests can read what a frame showed, and
// tests script the user's presses and scrolls.
//
// Passes: GUI callbacks (GUI::AddPass) run in the end-of-frame phase after
// the canvas update and before the end-of-frame routines, twice a frame:
// first with a Layout event, then with a Repaint event. A press scripted
// with PressControl is answered by the first pass after it was queued (the
// first button or selection-grid cell of that pass whose label matches
// returns it) and is dropped at the end of that pass when nothing matched.
// A scripted scroll is returned by the first scroll view of the next pass.
//
// Layout: GUILayout controls are placed one below the other in the current
// group (an area, a horizontal group or a scroll view's content); inside a
// horizontal group, side by side. A control's width is the group's width in
// a vertical group, its fixed or natural width in a horizontal one; its
// height the options' result on the natural height (Height sets both
// limits, MinHeight and MaxHeight one each; applied in order, a later
// option wins over an earlier one). Text is
// measured with a fixed character width of half the font size and a line
// height of the font size + 4 (font size 0 means 14), plus the style's
// padding. GUI rects (GUI::Button, GetLastRect) are relative to the current
// group's origin, as in the engine; GUIToScreenPoint adds that origin back.
// Scroll views return their position (or a scripted one) with each axis
// kept at 0 or more; they do not clamp to their content's end.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/ui/rect_offset.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/render/texture.h"

namespace Eng {

struct GUIStyleState {
  Color textColor{0.0f, 0.0f, 0.0f, 1.0f};
  Handle<Texture2D> background;
};

// A copyable style: copies are independent.
class GUIStyle {
 public:
  static constexpr int kDefaultFontSize = 14;

  std::string name;
  int fontSize = 0;
  bool wordWrap = false;
  RectOffset padding;
  GUIStyleState normal;
  GUIStyleState hover;
  float fixedWidth = 0.0f;
  float fixedHeight = 0.0f;

  float LineHeight() const;
  float CharWidth() const;
  // Lines x line height + vertical padding; wrapped at the width when
  // wordWrap is set (the width less the horizontal padding).
  float CalcHeight(const std::string& text, float width) const;
  // The widest line's characters x character width + horizontal padding.
  float CalcWidth(const std::string& text) const;

  // The engine's empty style ("none": no padding, nothing drawn).
  static const GUIStyle& None();
};

struct GUISkin {
  GUIStyle box, button, label, scrollView;
  GUIStyle verticalScrollbar, verticalScrollbarThumb;
  GUIStyle horizontalScrollbar, horizontalScrollbarThumb;
};

enum class EventType { MouseUp = 1, Repaint = 7, Layout = 8 };

struct GUILayoutOption {
  enum class Kind { Width, Height, MinWidth, MaxWidth, MinHeight, MaxHeight };
  Kind kind = Kind::Width;
  float value = 0.0f;
};
using GUILayoutOptions = std::vector<GUILayoutOption>;

// One recorded control. Kinds: "Area", "EndArea", "Horizontal",
// "EndHorizontal", "Button", "Label", "Space", "SelectionGrid", "GridCell",
// "ScrollView", "EndScrollView".
struct GuiControl {
  std::string kind;
  Rect rect;  // screen pixels
  std::string text;
  Color textColor{0.0f, 0.0f, 0.0f, 1.0f};
  int fontSize = 0;
  int index = -1;  // a grid cell's index; a grid's selected index
};

struct GUI {
  using PassId = int;
  // Adds a GUI callback of the current device (run in the order added).
  static PassId AddPass(std::function<void()> pass);
  static void RemovePass(PassId id);

  static EventType CurrentEventType();
  static GUISkin& Skin();

  static bool Button(Rect rect, const std::string& text, const GUIStyle& style);
  static bool Button(Rect rect, const std::string& text);
  static void Label(Rect rect, const std::string& text, const GUIStyle& style);
  static Vector2 GUIToScreenPoint(Vector2 point);

  // --- tests ---
  // The controls of the last finished pass, and of the last Repaint pass.
  static const std::vector<GuiControl>& LastPass();
  static const std::vector<GuiControl>& LastRepaint();
  static int PassCount();
  // A press of the control with this label, answered by the next pass.
  static void PressControl(const std::string& label);
  // The first scroll view of the next pass returns this position.
  static void ScrollTo(Vector2 position);
  // Runs one pass of the given event now (outside a frame: tests).
  static void RunPass(EventType type);
};

struct GUILayout {
  static GUILayoutOption Width(float v) { return {GUILayoutOption::Kind::Width, v}; }
  static GUILayoutOption Height(float v) { return {GUILayoutOption::Kind::Height, v}; }
  static GUILayoutOption MinHeight(float v) { return {GUILayoutOption::Kind::MinHeight, v}; }
  static GUILayoutOption MaxHeight(float v) { return {GUILayoutOption::Kind::MaxHeight, v}; }
  static GUILayoutOption MaxWidth(float v) { return {GUILayoutOption::Kind::MaxWidth, v}; }

  static void BeginArea(Rect rect, const GUIStyle& style = GUIStyle::None());
  static void EndArea();
  static void BeginHorizontal();
  static void EndHorizontal();
  static bool Button(const std::string& text, const GUIStyle& style,
                     const GUILayoutOptions& options = {});
  static void Label(const std::string& text, const GUIStyle& style,
                    const GUILayoutOptions& options = {});
  static void Space(float pixels);
  // The index of the pressed cell, else `selected`.
  static int SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount,
                           const GUIStyle& style, const GUILayoutOptions& options = {});
  // A scroll view with the given scrollbar styles (the skin's when none).
  static Vector2 BeginScrollView(Vector2 position, const GUIStyle* horizontalScrollbar,
                                 const GUIStyle* verticalScrollbar,
                                 const GUILayoutOptions& options = {});
  static void EndScrollView();
  // The last control's rect, relative to the current group's origin.
  static Rect GetLastRect();
};

}  // namespace Eng
