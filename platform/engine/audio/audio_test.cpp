/*
 * Drives one audio source through a device with a fixed step and checks its state against the play
 * log. The step is 0.02 s, so lengths turn into frame counts: a 0.1 s clip ends at frame 5. Each
 * test acts on the source, steps the device and then compares the log, whose entries carry the
 * frame they were made in. The last test covers the mixer, which needs no stepping.
 */
#include <gtest/gtest.h>

#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/world.h"

namespace Eng {
namespace {

using Lines = std::vector<std::string>;

class AudioTest : public ::testing::Test {
 protected:
  // The device is declared before its scope, so it is built first and destroyed last, and it is
  // current by the time SetUp creates the object and the clip.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Handle<AudioSource> source;
  Handle<AudioClip> clip;

  void SetUp() override {
    source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    clip = AudioClip::Create("tap", 0.1f);
  }
  // "<frame>:<kind> <clip>"
  Lines Log() {
    // Empties the log after copying it, so each check sees only what happened since the one
    // before. Frame numbers go on counting, which is why a second check in a test does not start
    // at 0.
    Lines out;
    for (auto& e : AudioLog::Entries())
      out.push_back(std::to_string(e.frame) + ":" + e.kind + " " + e.clip);
    AudioLog::Clear();
    return out;
  }
};

TEST_F(AudioTest, AClipPlaysForItsLengthOnTheFrameClock) {
  source->SetClip(clip);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  device.StepFrames(4);
  EXPECT_FLOAT_EQ(source->Time(), 0.08f);
  EXPECT_TRUE(source->IsPlaying());
  device.StepFrame();  // frame 5: 0.1 s have passed at its start
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0.0f);
  EXPECT_EQ(Log(), (Lines{"0:play tap", "5:end tap"}));

  source->SetLoop(true);
  source->Play();
  device.StepFrames(7);
  EXPECT_TRUE(source->IsPlaying());
  // Seven frames are 0.14 s, and 0.14 modulo 0.1 leaves 0.04.
  EXPECT_NEAR(source->Time(), 0.04f, 1e-6f) << "a looping clip wraps";
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Log(), (Lines{"5:play tap", "12:stop tap"}));
}

TEST_F(AudioTest, TimeIsSetModuloTheLengthAndPauseHoldsIt) {
  auto song = AudioClip::Create("song", 2.0f);
  source->SetClip(song);
  source->SetTime(5.5f);
  // 5.5 modulo the length of 2 is 1.5; five frames then bring it to 1.6.
  EXPECT_FLOAT_EQ(source->Time(), 1.5f);
  source->Play();  // from the time set
  device.StepFrames(5);
  EXPECT_FLOAT_EQ(source->Time(), 1.6f);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  device.StepFrames(10);
  EXPECT_FLOAT_EQ(source->Time(), 1.6f);
  source->UnPause();
  // The pause left 0.4 s of the song, which is 20 frames: resumed at frame 15, it ends at 35. The
  // ten paused frames count for nothing.
  device.StepFrames(20);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Log(), (Lines{"0:play song", "5:pause song", "15:unpause song", "35:end song"}));

  source->SetVolume(3.0f);
  EXPECT_EQ(source->Volume(), 1.0f);
  source->SetVolume(-1.0f);
  EXPECT_EQ(source->Volume(), 0.0f);
}

// Play on a paused source logs "play" and not "unpause", and it keeps the time: 0.1 s before the
// pause plus five more frames give 0.2.
TEST_F(AudioTest, PlayingAPausedSourceAgainGoesOnFromWhereItWasPaused) {
  auto song = AudioClip::Create("song", 2.0f);
  source->SetClip(song);
  source->Play();
  device.StepFrames(5);
  source->Pause();
  device.StepFrames(3);
  EXPECT_FLOAT_EQ(source->Time(), 0.1f);
  source->Play();
  EXPECT_TRUE(source->IsPlaying()) << "play ends the pause";
  device.StepFrames(5);
  EXPECT_FLOAT_EQ(source->Time(), 0.2f) << "from the time it was paused at";
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(Log(), (Lines{"0:play song", "5:pause song", "8:play song"}));
}

TEST_F(AudioTest, OneShotsOverlapAndLeaveTheClipAndVolumeFree) {
  auto longer = AudioClip::Create("ding", 0.2f);
  source->SetVolume(0.5f);
  source->PlayOneShot(clip, 0.5f);
  source->PlayOneShot(longer);
  // One-shots alone make the source count as playing, though it has no clip.
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FALSE(source->Clip());
  EXPECT_EQ(source->OneShotCount(), 2);
  // The log holds the resulting volume, 0.5 of the source times the scale of 0.5.
  EXPECT_FLOAT_EQ(AudioLog::Entries()[0].volume, 0.25f);
  device.StepFrames(5);
  EXPECT_EQ(source->OneShotCount(), 1);
  device.StepFrames(5);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Log(), (Lines{"0:oneshot tap", "0:oneshot ding", "5:end tap", "10:end ding"}));
}

// The two stops are one for the clip and one for the one-shot, both named tap. The refused Play
// leaves a warning in the device's log but no entry in the play log.
TEST_F(AudioTest, DeactivatingCutsTheSoundAndADisabledSourcePlaysNothing) {
  source->SetClip(clip);
  source->Play();
  source->PlayOneShot(clip);
  source->GetSceneObject()->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(device.Log().Messages(LogType::Warning).back(), "Can not play a disabled audio source");
  source->GetSceneObject()->SetActive(true);
  EXPECT_FALSE(source->IsPlaying()) << "activating plays nothing by itself";
  EXPECT_EQ(Log(), (Lines{"0:play tap", "0:oneshot tap", "0:stop tap", "0:stop tap"}));

  // Filled with ones, so the zeros expected below must have been written by the call.
  std::vector<float> spectrum(256, 1.0f);
  source->GetSpectrumData(spectrum, 0, FFTWindow::Rectangular);
  EXPECT_EQ(spectrum, std::vector<float>(256, 0.0f));
}

// The levels and volumes are binary fractions, so the sums are exact and can be compared with ==.
TEST_F(AudioTest, TheSpectrumIsWhatSoundsAtItsVolume) {
  auto voice = AudioClip::Create("voice", 1.0f);
  voice->SetSpectrum({0.5f, 0.25f});
  auto chime = AudioClip::Create("chime", 1.0f);
  chime->SetSpectrum({0.125f});
  std::vector<float> spectrum(4, 1.0f);
  auto read = [&] {
    source->GetSpectrumData(spectrum, 0, FFTWindow::Rectangular);
    return spectrum;
  };
  source->SetClip(voice);
  source->SetVolume(0.5f);
  EXPECT_EQ(read(), (std::vector<float>{0, 0, 0, 0})) << "not playing";
  source->Play();
  EXPECT_EQ(read(), (std::vector<float>{0.25f, 0.125f, 0, 0}));
  source->PlayOneShot(chime, 0.5f);
  // The one-shot adds 0.125 x 0.25 = 0.03125 to band 0, which held 0.25. Its clip sets no second
  // band, so band 1 stays as it was.
  EXPECT_EQ(read(), (std::vector<float>{0.28125f, 0.125f, 0, 0})) << "plus the one-shot at 0.5 x 0.5";
  source->SetMute(true);
  EXPECT_EQ(read(), (std::vector<float>{0, 0, 0, 0})) << "a muted source is silent";
  source->SetMute(false);
  source->Pause();
  EXPECT_EQ(read(), (std::vector<float>{0, 0, 0, 0}));
  // Stop also ends the one-shot, which would otherwise still add 0.03125 to the readings below.
  source->Stop();
  source->PlayDelayed(0.5f);
  EXPECT_EQ(read(), (std::vector<float>{0, 0, 0, 0})) << "waiting for its delayed start";
  // Uses up the delay exactly, and the clip sounds from then on.
  device.Advance(0.5);
  EXPECT_EQ(read(), (std::vector<float>{0.25f, 0.125f, 0, 0}));
}

TEST_F(AudioTest, TheMixerKeepsOnlyItsExposedParameters) {
  auto mixer = AudioMixer::Create("Main", {{"fxVolume", 0.0f}, {"musicVolume", 0.0f}},
                                  {"Master", "Master/Music", "Master/Fx"});
  EXPECT_TRUE(mixer->SetFloat("musicVolume", -80.0f));
  EXPECT_FALSE(mixer->SetFloat("voiceVolume", -80.0f));
  float value = 1.0f;
  EXPECT_TRUE(mixer->GetFloat("musicVolume", value));
  EXPECT_EQ(value, -80.0f);
  EXPECT_FALSE(mixer->GetFloat("voiceVolume", value));
  // "Master" finds itself and the two groups below it, and "Music" is found by the last part of
  // its path. "Mast" finds nothing, as only whole path parts match.
  EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 3u);
  ASSERT_EQ(mixer->FindMatchingGroups("Music").size(), 1u);
  EXPECT_EQ(mixer->FindMatchingGroups("Music")[0]->Path(), "Master/Music");
  EXPECT_TRUE(mixer->FindMatchingGroups("Mast").empty());
}

}  // namespace
}  // namespace Eng
