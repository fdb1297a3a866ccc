#pragma once
// Where an item of an immediate-mode list lies against the visible window,
// measured along the list's scrolling axis (vertical in the on-screen log,
// despite the X in the names).
namespace Quarn::Engine::UI {

struct DrawArea {
  float StartX = 0.0f;      // the item's start offset
  float EndX = 0.0f;        // the item's end offset
  float AreaStartX = 0.0f;  // the visible window's start offset
  float AreaEndX = 0.0f;    // the visible window's end offset

  bool DrawedPartially() const { return _drawedPartially; }
  void SetDrawedPartially(bool value) { _drawedPartially = value; }
  // The item drew only its part up to endX.
  void DrawPartially(float endX) {
    _drawedPartially = true;
    EndX = endX;
  }

 private:
  bool _drawedPartially = false;
};

}  // namespace Quarn::Engine::UI
