#pragma once
// The device's screen: its size in pixels and its density. A headless device
// has no display; tests and programs set the size they want (default
// 1920 x 1080 at 160 dpi). Cameras take their pixel size from here.
namespace Eng {

struct ScreenState {
  int width = 1920;
  int height = 1080;
  float dpi = 160.0f;
};

struct Screen {
  static int Width();
  static int Height();
  static float Dpi();
  static void SetResolution(int width, int height);
  static void SetDpi(float dpi);
};

}  // namespace Eng
