/*
 * Counts the playback-mode and microphone requests in the current device's slot, so each device
 * starts from zero and these calls and their readers need a current device; the permission status
 * touches no state.
 */
#include "platform/engine/audio/audio_session.h"

#include "platform/engine/device/device.h"

namespace Eng {

namespace {
struct AudioSessionState {
  int playbackModeCalls = 0;
  int microphoneRequests = 0;
};
AudioSessionState& State() { return Device::Current().Slot<AudioSessionState>(); }
}  // namespace

void AudioSession::SetAudioPlaybackMode() { ++State().playbackModeCalls; }
int AudioSession::GetMicrophonePermissionStatus() { return -1; }
void AudioSession::RequestMicrophonePermission() { ++State().microphoneRequests; }
int AudioSession::PlaybackModeCalls() { return State().playbackModeCalls; }
int AudioSession::MicrophoneRequests() { return State().microphoneRequests; }

}  // namespace Eng
