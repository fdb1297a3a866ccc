/*
 * Runs immediate-mode GUI callbacks and records what they ask for instead of drawing it. AddPass
 * stores a callback and hooks the end of the frame, where RunOnePass resets the per-device
 * ImguiState, opens a root group the size of the screen and calls the callbacks in turn. Layout
 * calls ask Place for a rect in the top group, which moves that group's cursor, while GUI calls
 * with an explicit rect only add the group's origin. Begin and end calls push and pop groups and
 * must nest. Presses and scrolls are queued in the state beforehand and consumed by the first
 * control that fits.
 */
#include "platform/engine/ui/imgui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/device/device.h"
#include "platform/engine/device/screen.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/utf16.h"

namespace Eng {

namespace {

constexpr int kGuiPassOrder = 500;  // after the canvas update (0), before routines

struct Group {
  Vector2 origin;     // absolute position of the group's content
  float width = 0.0f;
  float height = 0.0f;  // available height (areas, scroll views)
  bool horizontal = false;
  float cursor = 0.0f;  // along the group's direction
  float extent = 0.0f;  // across it (horizontal groups: tallest control)
  // The kind EndGroup must be given to close this group; the root group leaves it empty.
  std::string endKind;
};

struct ImguiState {
  struct Pass {
    int id;
    std::function<void()> fn;
  };
  std::vector<Pass> passes;
  int nextId = 1;
  int hook = 0;
  bool hookInstalled = false;
  GUISkin skin;
  bool skinReady = false;
  EventType event = EventType::Layout;
  // Record appends to current during a pass. RunOnePass copies it to lastPass when the callbacks
  // are done, and to lastRepaint only for a Repaint event.
  std::vector<GuiControl> current, lastPass, lastRepaint;
  std::vector<Group> groups;
  // A stack with one entry per open scroll view, so that nested views each get their own rect
  // back.
  std::vector<Rect> scrollRects;
  Rect lastRect;
  // Pending values wait for the next pass, active ones belong to the running pass. Keeping them
  // apart makes a press queued inside a callback wait for the following pass.
  std::optional<std::string> pendingPress, activePress;
  std::optional<Vector2> pendingScroll, activeScroll;
  int passCount = 0;
  bool inPass = false;
};

ImguiState& State() { return Device::Current().Slot<ImguiState>(); }

// Gives at least one line: empty text yields one empty line, and "a\n" yields "a" and an empty
// line, so both still take up height in CalcHeight.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    auto nl = text.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

// The reference points into the group vector, so it must not be used after a group has been pushed
// or popped.
Group& Top() {
  auto& s = State();
  if (s.groups.empty()) throw System::InvalidOperationException("GUI call outside a GUI pass.");
  return s.groups.back();
}

void Record(GuiControl control) { State().current.push_back(std::move(control)); }

// Places a control of natural size in the current group; absolute rect.
Rect Place(float naturalWidth, float naturalHeight, const GUIStyle& style,
           const GUILayoutOptions& options) {
  auto& g = Top();
  float width = g.horizontal ? naturalWidth : g.width;
  if (style.fixedWidth > 0) width = style.fixedWidth;
  float minH = 0.0f, maxH = INFINITY, minW = 0.0f, maxW = INFINITY;
  bool fixedW = false;
  for (auto& o : options) {
    switch (o.kind) {
      case GUILayoutOption::Kind::Width: width = o.value; fixedW = true; break;
      case GUILayoutOption::Kind::Height: minH = maxH = o.value; break;
      // Each limit drags the other along so that they never cross. MaxHeight 30 followed by
      // MinHeight 50 ends with both at 50; in the reverse order both end at 30.
      case GUILayoutOption::Kind::MinHeight:
        minH = o.value;
        maxH = std::max(maxH, o.value);
        break;
      case GUILayoutOption::Kind::MaxHeight:
        maxH = o.value;
        minH = std::min(minH, o.value);
        break;
      case GUILayoutOption::Kind::MinWidth: minW = o.value; break;
      case GUILayoutOption::Kind::MaxWidth: maxW = o.value; break;
    }
  }
  // An explicit Width ignores the width limits. Otherwise the upper bound is raised to minW when
  // needed, because std::clamp requires ordered bounds; MinWidth therefore beats a smaller
  // MaxWidth.
  if (!fixedW) width = std::clamp(width, minW, std::max(minW, maxW));
  // A style's fixed height only replaces the natural height; the limits from the options still
  // apply to it.
  float height = style.fixedHeight > 0 ? style.fixedHeight : naturalHeight;
  height = std::max(minH, std::min(height, maxH));
  Rect rect;
  if (g.horizontal) {
    rect = Rect(g.origin.x + g.cursor, g.origin.y, width, height);
    g.cursor += width;
    g.extent = std::max(g.extent, height);
  } else {
    rect = Rect(g.origin.x, g.origin.y + g.cursor, width, height);
    g.cursor += height;
    g.extent = std::max(g.extent, width);
  }
  auto& s = State();
  s.lastRect = Rect(rect.X() - g.origin.x, rect.Y() - g.origin.y, rect.Width(), rect.Height());
  return rect;
}

// Clears the press on a match, so when two controls share a label only the first one called in the
// pass reports it.
bool TakePress(const std::string& label) {
  auto& s = State();
  if (s.activePress && *s.activePress == label) {
    s.activePress.reset();
    return true;
  }
  return false;
}

void RunOnePass(EventType type) {
  auto& s = State();
  s.event = type;
  s.current.clear();
  s.groups.clear();
  s.scrollRects.clear();
  s.groups.push_back(Group{Vector2(0, 0), static_cast<float>(Screen::Width()),
                           static_cast<float>(Screen::Height()), false, 0, 0, {}});
  s.activePress = std::exchange(s.pendingPress, std::nullopt);
  s.activeScroll = std::exchange(s.pendingScroll, std::nullopt);
  s.inPass = true;
  // Iterates over a copy because a callback may add or remove passes, which would invalidate
  // iterators into the stored vector. Such changes take effect from the next pass.
  auto passes = s.passes;
  for (auto& p : passes) {
    Debug::Guard(p.fn);
    // The root group survives with its cursor, so the layout controls of the next callback
    // continue below those of this one.
    s.groups.resize(1);  // unbalanced groups end with their pass
  }
  s.inPass = false;
  s.activePress.reset();
  s.activeScroll.reset();
  ++s.passCount;
  s.lastPass = s.current;
  if (type == EventType::Repaint) s.lastRepaint = s.current;
}

}  // namespace

float GUIStyle::LineHeight() const {
  return static_cast<float>((fontSize > 0 ? fontSize : kDefaultFontSize) + 4);
}
float GUIStyle::CharWidth() const {
  return static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize) / 2.0f;
}

float GUIStyle::CalcHeight(const std::string& text, float width) const {
  int lines = 0;
  float inner = width - static_cast<float>(padding.Horizontal());
  for (auto& line : SplitLines(text)) {
    int n = 1;
    // Wrapping is an estimate from the line's total width, not from word breaks: 10 characters of
    // 7 in an inner width of 30 give ceil(70 / 30) = 3 lines. An empty line still counts as one,
    // and an inner width of 0 or less skips the division.
    if (wordWrap && inner > 0) {
      float w = static_cast<float>(System::Utf16Length(line)) * CharWidth();
      n = std::max(1, static_cast<int>(std::ceil(w / inner)));
    }
    lines += n;
  }
  return static_cast<float>(lines) * LineHeight() + static_cast<float>(padding.Vertical());
}

float GUIStyle::CalcWidth(const std::string& text) const {
  std::size_t widest = 0;
  for (auto& line : SplitLines(text)) widest = std::max(widest, System::Utf16Length(line));
  return static_cast<float>(widest) * CharWidth() + static_cast<float>(padding.Horizontal());
}

// Built on the first call and shared afterwards, so the returned reference stays valid and can
// serve as a default argument.
const GUIStyle& GUIStyle::None() {
  static const GUIStyle none = [] {
    GUIStyle s;
    s.name = "none";
    return s;
  }();
  return none;
}

GUI::PassId GUI::AddPass(std::function<void()> pass) {
  auto& device = Device::Current();
  auto& s = device.Slot<ImguiState>();
  // One hook per device serves all callbacks. It stays installed when the last callback is removed
  // and then returns early, leaving the recorded lists and the pass count as they were.
  if (!s.hookInstalled) {
    s.hookInstalled = true;
    s.hook = device.AddPhaseHook(
        FramePhase::EndOfFrame,
        [](Device& d) {
          auto& st = d.Slot<ImguiState>();
          if (st.passes.empty()) return;
          RunOnePass(EventType::Layout);
          RunOnePass(EventType::Repaint);
        },
        kGuiPassOrder);
  }
  int id = s.nextId++;
  s.passes.push_back({id, std::move(pass)});
  return id;
}

void GUI::RemovePass(PassId id) {
  // Tolerates a missing device or state, so an owner can remove its pass late in teardown. An
  // unknown id removes nothing.
  auto* device = Device::CurrentOrNull();
  if (!device) return;
  auto* s = device->FindSlot<ImguiState>();
  if (!s) return;
  std::erase_if(s->passes, [id](auto& p) { return p.id == id; });
}

EventType GUI::CurrentEventType() { return State().event; }

GUISkin& GUI::Skin() {
  auto& s = State();
  // The defaults are filled in once per device. Callers get a mutable reference, and their changes
  // persist because the block does not run again.
  if (!s.skinReady) {
    s.skinReady = true;
    auto& k = s.skin;
    k.box.name = "box";
    k.box.padding = {4, 4, 4, 4};
    k.button.name = "button";
    k.button.padding = {6, 6, 3, 3};
    k.button.normal.textColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
    k.button.hover.textColor = Color::White();
    k.label.name = "label";
    k.label.normal.textColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
    k.scrollView.name = "scrollview";
    k.verticalScrollbar.name = "verticalscrollbar";
    k.verticalScrollbar.fixedWidth = 15;
    k.verticalScrollbarThumb.name = "verticalscrollbarthumb";
    k.verticalScrollbarThumb.fixedWidth = 15;
    k.horizontalScrollbar.name = "horizontalscrollbar";
    k.horizontalScrollbar.fixedHeight = 15;
    k.horizontalScrollbarThumb.name = "horizontalscrollbarthumb";
    k.horizontalScrollbarThumb.fixedHeight = 15;
  }
  return s.skin;
}

bool GUI::Button(Rect rect, const std::string& text, const GUIStyle& style) {
  auto& g = Top();
  // The caller's rect is relative to the group, the recorded one absolute. The group's cursor
  // stays put, so explicit rects do not displace layout controls.
  Rect abs(g.origin.x + rect.X(), g.origin.y + rect.Y(), rect.Width(), rect.Height());
  State().lastRect = rect;
  Record({"Button", abs, text, style.normal.textColor, style.fontSize, -1});
  return TakePress(text);
}
bool GUI::Button(Rect rect, const std::string& text) { return Button(rect, text, Skin().button); }

void GUI::Label(Rect rect, const std::string& text, const GUIStyle& style) {
  auto& g = Top();
  Rect abs(g.origin.x + rect.X(), g.origin.y + rect.Y(), rect.Width(), rect.Height());
  State().lastRect = rect;
  Record({"Label", abs, text, style.normal.textColor, style.fontSize, -1});
}

Vector2 GUI::GUIToScreenPoint(Vector2 point) {
  auto& g = Top();
  return Vector2(point.x + g.origin.x, point.y + g.origin.y);
}

// The reference leads into the device's state, and the list is replaced when the next pass
// finishes; copy it to compare passes.
const std::vector<GuiControl>& GUI::LastPass() { return State().lastPass; }
const std::vector<GuiControl>& GUI::LastRepaint() { return State().lastRepaint; }
int GUI::PassCount() { return State().passCount; }
// There is a single slot, so a second call before the next pass replaces the first label.
void GUI::PressControl(const std::string& label) { State().pendingPress = label; }
void GUI::ScrollTo(Vector2 position) { State().pendingScroll = position; }
void GUI::RunPass(EventType type) { RunOnePass(type); }

void GUILayout::BeginArea(Rect rect, const GUIStyle& style) {
  auto& g = Top();
  Rect abs(g.origin.x + rect.X(), g.origin.y + rect.Y(), rect.Width(), rect.Height());
  Record({"Area", abs, "", style.normal.textColor, style.fontSize, -1});
  Group area;
  // The content starts inside the padding: a rect of (100, 50, 300, 200) with padding left 2,
  // right 2, top 1, bottom 1 gives origin (102, 51) and size 296 x 198. The enclosing group's
  // cursor does not move.
  area.origin = Vector2(abs.X() + static_cast<float>(style.padding.left),
                        abs.Y() + static_cast<float>(style.padding.top));
  area.width = abs.Width() - static_cast<float>(style.padding.Horizontal());
  area.height = abs.Height() - static_cast<float>(style.padding.Vertical());
  area.endKind = "EndArea";
  State().groups.push_back(area);
}

static void EndGroup(const char* kind) {
  auto& s = State();
  // Checked before popping, so a mismatched end call changes nothing and the root group cannot be
  // closed.
  if (s.groups.size() <= 1 || s.groups.back().endKind != kind)
    throw System::InvalidOperationException(std::string("GUI: ") + kind +
                                            " without its begin.");
  s.groups.pop_back();
  Record({kind, Rect(), "", Color(), 0, -1});
}

void GUILayout::EndArea() { EndGroup("EndArea"); }

void GUILayout::BeginHorizontal() {
  auto& g = Top();
  // The row starts at the enclosing group's next free position. It is recorded with height 0,
  // since its height is known only once its controls are placed.
  Vector2 at = g.horizontal ? Vector2(g.origin.x + g.cursor, g.origin.y)
                            : Vector2(g.origin.x, g.origin.y + g.cursor);
  Record({"Horizontal", Rect(at.x, at.y, g.width, 0), "", Color(), 0, -1});
  Group h;
  h.origin = at;
  h.width = g.width;
  h.horizontal = true;
  h.endKind = "EndHorizontal";
  State().groups.push_back(h);
}

void GUILayout::EndHorizontal() {
  auto& s = State();
  // Both sizes must be read before EndGroup pops the row. They then advance the parent: by the
  // tallest control in a vertical group, by the summed widths in a horizontal one.
  float height = s.groups.empty() ? 0.0f : s.groups.back().extent;
  float width = s.groups.empty() ? 0.0f : s.groups.back().cursor;
  EndGroup("EndHorizontal");
  auto& g = Top();
  if (g.horizontal) {
    g.cursor += width;
    g.extent = std::max(g.extent, height);
  } else {
    g.cursor += height;
  }
}

bool GUILayout::Button(const std::string& text, const GUIStyle& style,
                       const GUILayoutOptions& options) {
  float w = style.CalcWidth(text);
  // The height is measured at the width the text will get by default: the group's in a vertical
  // group, the text's own in a horizontal one, where wrapping adds no lines.
  Rect r = Place(w, style.CalcHeight(text, Top().horizontal ? w : Top().width), style, options);
  Record({"Button", r, text, style.normal.textColor, style.fontSize, -1});
  return TakePress(text);
}

void GUILayout::Label(const std::string& text, const GUIStyle& style,
                      const GUILayoutOptions& options) {
  float w = style.CalcWidth(text);
  Rect r = Place(w, style.CalcHeight(text, Top().horizontal ? w : Top().width), style, options);
  Record({"Label", r, text, style.normal.textColor, style.fontSize, -1});
}

void GUILayout::Space(float pixels) {
  auto& g = Top();
  Rect r = g.horizontal ? Rect(g.origin.x + g.cursor, g.origin.y, pixels, 0)
                        : Rect(g.origin.x, g.origin.y + g.cursor, 0, pixels);
  // Moves the cursor without touching lastRect, so GetLastRect still answers for the control
  // before the space.
  g.cursor += pixels;
  Record({"Space", r, "", Color(), 0, -1});
}

int GUILayout::SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount,
                             const GUIStyle& style, const GUILayoutOptions& options) {
  int columns = std::max(1, xCount);
  // Rounds up so that a partly filled last row counts: 3 texts in 2 columns give (3 + 2 - 1) / 2 =
  // 2 rows.
  int rows = texts.empty() ? 0 : (static_cast<int>(texts.size()) + columns - 1) / columns;
  float natural = static_cast<float>(rows) * (style.LineHeight() +
                                              static_cast<float>(style.padding.Vertical()));
  Rect r = Place(Top().width, natural, style, options);
  Record({"SelectionGrid", r, "", style.normal.textColor, style.fontSize, selected});
  int result = selected;
  // Cells divide the rect that Place returned, so a Height option stretches or squeezes the rows
  // evenly.
  float cellW = r.Width() / static_cast<float>(columns);
  float cellH = rows > 0 ? r.Height() / static_cast<float>(rows) : 0.0f;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    Rect cell(r.X() + cellW * static_cast<float>(col), r.Y() + cellH * static_cast<float>(row),
              cellW, cellH);
    Record({"GridCell", cell, texts[i], style.normal.textColor, style.fontSize,
            static_cast<int>(i)});
    // The loop goes on after a match because the remaining cells must still be recorded.
    if (TakePress(texts[i])) result = static_cast<int>(i);
  }
  return result;
}

Vector2 GUILayout::BeginScrollView(Vector2 position, const GUIStyle* horizontalScrollbar,
                                   const GUIStyle* verticalScrollbar,
                                   const GUILayoutOptions& options) {
  (void)horizontalScrollbar;
  (void)verticalScrollbar;
  // Copied, not referred to: the group list grows below.
  const Group g0 = Top();
  // By default the view takes the height left below the cursor in a vertical group, and none in a
  // horizontal one.
  float natural = g0.horizontal ? 0.0f : std::max(0.0f, g0.height - g0.cursor);
  Rect r = Place(g0.width, natural, GUIStyle::None(), options);
  auto& s = State();
  // Taken by the first scroll view only; later ones in the pass keep the position they were
  // passed.
  if (s.activeScroll) {
    position = *s.activeScroll;
    s.activeScroll.reset();
  }
  position.x = std::max(0.0f, position.x);
  position.y = std::max(0.0f, position.y);
  Record({"ScrollView", r, "", Color(), 0, -1});
  Group content;
  // Scrolling shifts the content's origin the opposite way: a view at y 20 scrolled by 7 places
  // its first control at y 13.
  content.origin = Vector2(r.X() - position.x, r.Y() - position.y);
  content.width = r.Width();
  content.height = INFINITY;
  content.endKind = "EndScrollView";
  s.groups.push_back(content);
  // The scroll view's own rect, for GetLastRect after EndScrollView.
  s.lastRect = Rect(r.X() - g0.origin.x, r.Y() - g0.origin.y, r.Width(), r.Height());
  s.groups.back().extent = 0;
  // Saved because controls inside the view overwrite lastRect before EndScrollView restores it.
  s.scrollRects.push_back(s.lastRect);
  return position;
}

void GUILayout::EndScrollView() {
  // The enclosing cursor already moved when the view was placed, so closing advances nothing,
  // whatever the content's length.
  EndGroup("EndScrollView");
  auto& s = State();
  if (!s.scrollRects.empty()) {
    s.lastRect = s.scrollRects.back();
    s.scrollRects.pop_back();
  }
}

Rect GUILayout::GetLastRect() { return State().lastRect; }

}  // namespace Eng
