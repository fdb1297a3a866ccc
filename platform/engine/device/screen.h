#pragma once
// The device's screen: its size in pixels, its density and its orientation.
// A headless device has no display; tests and programs set the size they
// want (default 1920 x 1080 at 160 dpi). Cameras take their pixel size from
// here.
//
// Orientation: the orientation asked for (AutoRotation lets the device turn
// among the orientations its four autorotate flags allow) and the flags
// themselves. A headless screen does not turn: the values are kept for
// callers to read back, and the size stays what was set.
namespace Eng {

enum class ScreenOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

struct ScreenState {
  int width = 1920;
  int height = 1080;
  float dpi = 160.0f;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  bool autorotateToPortrait = true;
  bool autorotateToPortraitUpsideDown = true;
  bool autorotateToLandscapeLeft = true;
  bool autorotateToLandscapeRight = true;
};

struct Screen {
  static int Width();
  static int Height();
  static float Dpi();
  static void SetResolution(int width, int height);
  static void SetDpi(float dpi);

  static ScreenOrientation Orientation();
  static void SetOrientation(ScreenOrientation orientation);
  static bool AutorotateToPortrait();
  static void SetAutorotateToPortrait(bool value);
  static bool AutorotateToPortraitUpsideDown();
  static void SetAutorotateToPortraitUpsideDown(bool value);
  static bool AutorotateToLandscapeLeft();
  static void SetAutorotateToLandscapeLeft(bool value);
  static bool AutorotateToLandscapeRight();
  static void SetAutorotateToLandscapeRight(bool value);
};

}  // namespace Eng
