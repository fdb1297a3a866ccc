/*
 * Draws a scrollable list by working out, at the layout event, which items touch the visible
 * window, and reusing that range for the events that follow. Draw first applies a touch, then
 * measures, then decides whether to follow the bottom, and measures again if it does. The repaint
 * records where the scroll view lies on screen, which the touch test of a later layout needs.
 * Items and their sizes are parallel arrays and must keep the same length. The scroll position
 * ties the steps together, and a manual change of it decides whether following goes on.
 */
#pragma once
// A long vertical list of items of varying heights in an immediate-mode
// scroll view. Every layout event measures all items (LayoutItem must be
// cheap), but only the items in the visible window are drawn; those above
// and below are replaced by empty space of their total height. The list can
// follow its bottom so that new items stay in view, and a moving touch over
// the scroll view drags it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine/device/engine_time.h"
#include "platform/engine/ui/imgui.h"
#include "platform/engine/input/input.h"
#include "platform/engine/device/screen.h"
#include "ui/adapters/draw_area.h"

namespace Quarn::Engine::UI {

template <class T>
class GuiListView {
 public:
  using LayoutFn = std::function<float(const T&)>;
  using DrawFn = std::function<void(const T&, DrawArea&)>;

  // Must return the height that DrawItem really takes up, because hidden items are replaced by
  // this number. An empty function counts as height 0.
  LayoutFn LayoutItem;
  DrawFn DrawItem;

  const std::vector<T>& Items() const { return _items; }
  void Add(T item) {
    _items.push_back(std::move(item));
    _itemSizes.push_back(0.0f);
  }
  // Keeps the scroll position and the following flags, so a caller may clear and refill the list
  // in every frame without losing its place.
  void Clear() {
    _items.clear();
    _itemSizes.clear();
  }
  void Set(const std::vector<T>& items) {
    _items = items;
    _itemSizes.assign(_items.size(), 0.0f);
  }
  // Sizes are measured again at the next layout.
  template <class Less>
  void Sort(Less comparison) {
    // Stable: items that compare equal keep their order.
    std::stable_sort(_items.begin(), _items.end(), comparison);
  }

  bool ScrollingToBottom() const { return _scrollingToBottom; }
  void SetScrollingToBottom(bool value) { _scrollingToBottom = value; }
  bool ScrollChangedManually() const { return _scrollChangedManually; }
  void SetScrollChangedManually(bool value) { _scrollChangedManually = value; }
  bool IsScrollingToBottom() const { return _isScrollingToBottom; }
  Eng::Vector2 ScrollPosition() const { return _scrollPosition; }
  float TotalHeight() const { return _totalHeight; }
  int StartItem() const { return _startItem; }
  int EndItem() const { return _endItem; }
  float StartSpace() const { return _startSpace; }
  float EndSpace() const { return _endSpace; }

  void Draw(float height, const Eng::GUIStyle* horizontalScrollbar,
            const Eng::GUIStyle* verticalScrollbar,
            const Eng::GUILayoutOptions& options = {}) {
    Draw(LayoutItem, DrawItem, height, horizontalScrollbar, verticalScrollbar, options);
  }

  void Draw(const LayoutFn& layoutItem, const DrawFn& drawItem, float height,
            const Eng::GUIStyle* horizontalScrollbar,
            const Eng::GUIStyle* verticalScrollbar,
            const Eng::GUILayoutOptions& options = {}) {
    using Eng::GUILayout;
    // The scroll view's own padding takes part of the given height; what is left is the window in
    // which items are visible.
    height -= static_cast<float>(Eng::GUI::Skin().scrollView.padding.Vertical());
    // Controls must be the same in the layout event and the repaint after it, so the range and the
    // position are worked out in the layout alone.
    const bool layout = Eng::GUI::CurrentEventType() == Eng::EventType::Layout;
    if (layout) {
      // A finger's move is applied once per layout event, even when the
      // layout below runs twice.
      DragByTouch();
      UpdateLayout(layoutItem, height);
      // After a manual scroll the new position decides. With 310 in all and a window of 100,
      // position 170 ends at 270 and stops the following; position 210 ends at 310 and turns it
      // on.
      if (_scrollChangedManually) {
        bool atEnd = _totalHeight <= height + _scrollPosition.y;
        _scrollingToBottom = atEnd;
        _isScrollingToBottom = atEnd;
        _scrollChangedManually = false;
      }
      if (_scrollingToBottom || _isScrollingToBottom) {
        _isScrollingToBottom = true;
        // Never above the list's top: a scroll view cannot show a negative
        // position, and handing it one would read as a user's scroll in
        // every layout of a list shorter than its window.
        _scrollPosition.y = std::max(0.0f, _totalHeight - height);
        // The position may have moved, so the visible range must be found again before drawing.
        UpdateLayout(layoutItem, height);
      } else if (_totalHeight <= height + _scrollPosition.y) {
        // The end is in view although nobody asked to follow it. From the next layout on the list
        // follows its bottom, until a manual scroll away from the end clears the flag.
        _isScrollingToBottom = true;
        UpdateLayout(layoutItem, height);
      }
    }
    // The result differs from the position passed in when the user has scrolled. Without a
    // horizontal style the vertical one is not used either.
    Eng::Vector2 position =
        horizontalScrollbar
            ? GUILayout::BeginScrollView(_scrollPosition, horizontalScrollbar, verticalScrollbar,
                                         options)
            : GUILayout::BeginScrollView(_scrollPosition, nullptr, nullptr, options);
    if (layout) {
      float dx = position.x - _scrollPosition.x, dy = position.y - _scrollPosition.y;
      // Squared distance: a move below 0.00001 is taken as rounding, not as a scroll. A real one
      // is judged at the next layout, because this event's range is already fixed.
      if (dx * dx + dy * dy >= 1e-10f) {
        _scrollPosition = position;
        _scrollChangedManually = true;
      }
    }
    if (_scrollPosition.y >= height + _totalHeight) _scrollPosition.y = height + _totalHeight;
    if (_startSpace > 0) GUILayout::Space(_startSpace);
    float start = _startSpace;
    // The range dates from the last layout. The size check covers a list that has shrunk since
    // then.
    for (int i = _startItem; i <= _endItem && i < static_cast<int>(_items.size()); ++i) {
      float size = _itemSizes[static_cast<std::size_t>(i)];
      DrawArea area;
      // These are vertical extents in the list's own coordinates, despite the X in their names. An
      // item at 50 to 350, seen through a window of 100 at position 100, gets 50, 350, 100 and
      // 200.
      area.StartX = start;
      area.EndX = start + size;
      area.AreaStartX = _scrollPosition.y;
      area.AreaEndX = _scrollPosition.y + height;
      if (drawItem) drawItem(_items[static_cast<std::size_t>(i)], area);
      start += size;
    }
    if (_endSpace > 0) GUILayout::Space(_endSpace);
    GUILayout::EndScrollView();
    if (Eng::GUI::CurrentEventType() == Eng::EventType::Repaint) {
      // The scroll view's rectangle is known at repaint. It is stored in screen coordinates so
      // that a touch can be compared with it whatever area encloses the list.
      Eng::Rect r = GUILayout::GetLastRect();
      _areaMin = Eng::GUI::GUIToScreenPoint(Eng::Vector2(r.X(), r.Y()));
      _areaMax = Eng::GUI::GUIToScreenPoint(
          Eng::Vector2(r.X() + r.Width(), r.Y() + r.Height()));
    }
  }

 private:
  // Three loops split the items into those above, inside and below the window. Ten items of 30 at
  // position 0 with a window of 100: items 0 to 3 are visible (120 > 100), the end space is 6 * 30
  // + 10 = 190 and the total 310.
  void UpdateLayout(const LayoutFn& layoutItem, float scrollViewHeight) {
    _startSpace = 0;
    _endSpace = 0;
    _totalHeight = 0;
    const int count = static_cast<int>(_items.size());
    auto measure = [&](int i) {
      float size = layoutItem ? layoutItem(_items[static_cast<std::size_t>(i)]) : 0.0f;
      _itemSizes[static_cast<std::size_t>(i)] = size;
      return size;
    };
    // Stays at count if the window lies below the last item or the list is empty; the draw loop
    // then draws nothing.
    _startItem = count;
    for (int i = 0; i < count; ++i) {
      float size = measure(i);
      // An item that ends exactly at the window's top counts as above it. The start item's size is
      // not added here, since the next loop adds it.
      if (_scrollPosition.y < _totalHeight + size) {
        _startItem = i;
        break;
      }
      _totalHeight += size;
    }
    _startSpace = _totalHeight;
    _endItem = count - 1;
    for (int i = _startItem; i < count; ++i) {
      _totalHeight += measure(i);
      if (_totalHeight > _scrollPosition.y + scrollViewHeight) {
        _endItem = i;
        break;
      }
    }
    for (int i = std::max(_endItem + 1, _startItem); i < count; ++i) _endSpace += measure(i);
    // Free space below the last item, so even an empty list is 10 high.
    _endSpace += 10;
    _totalHeight += _endSpace;
  }

  void DragByTouch() {
    if (Eng::Input::TouchCount() < 1) return;
    auto touch = Eng::Input::GetTouch(0);
    if (touch.phase != Eng::TouchPhase::Moved) return;
    // Touches count y upwards and the GUI downwards: on a screen 1080 high, 1060 becomes 20.
    Eng::Vector2 p(touch.position.x,
                        static_cast<float>(Eng::Screen::Height()) - touch.position.y);
    if (p.x < _areaMin.x || p.x > _areaMax.x || p.y < _areaMin.y || p.y > _areaMax.y) return;
    // Scales the move to this frame's share of the time it took: 40 pixels over two frames move
    // the list by 20 now. A stopped clock or a zero touch time gives 0, infinity or NaN, and the
    // move is then applied unscaled.
    float factor = Eng::Time::DeltaTime() / touch.deltaTime;
    if (factor == 0.0f || !std::isfinite(factor)) factor = 1.0f;
    _scrollPosition.x -= factor * touch.deltaPosition.x;
    _scrollPosition.y = std::max(0.0f, _scrollPosition.y + factor * touch.deltaPosition.y);
    _scrollChangedManually = true;
  }

  std::vector<T> _items;
  std::vector<float> _itemSizes;
  int _startItem = 0;
  int _endItem = 0;
  float _startSpace = 0, _endSpace = 0, _totalHeight = 0;
  Eng::Vector2 _scrollPosition;
  // The wish to follow, set by the caller or by where a manual scroll ends.
  bool _scrollingToBottom = false;
  // The state reached: also set when the end comes into view by itself.
  bool _isScrollingToBottom = false;
  bool _scrollChangedManually = false;
  Eng::Vector2 _areaMin, _areaMax;
};

}  // namespace Quarn::Engine::UI
