#pragma once
// The native audio-session plug-in's three entry points (set the playback
// mode, the microphone permission status, ask for the microphone). This
// platform has no such plug-in: the calls do nothing but count, and the
// status is -1.
namespace Eng {

struct AudioSession {
  static void SetAudioPlaybackMode();
  // -1: the platform has no audio session to ask.
  static int GetMicrophonePermissionStatus();
  static void RequestMicrophonePermission();

  // For tests: how often each call was made on this device.
  static int PlaybackModeCalls();
  static int MicrophoneRequests();
};

}  // namespace Eng
