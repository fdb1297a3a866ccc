/*
 * Runs the sound player on a headless device with a fixed step of 0.02 s, so that the ends of
 * clips, delays and fades fall on known frames. The tests start sounds through the facade, step
 * the device, then look at the returned info, the pool count and the audio log. Several of them
 * keep an old info while its pooled task is used again, to show that a handle acts on its own use
 * of the task and not on the next one.
 */
#include "engine/sound/sound_player.h"

#include <gtest/gtest.h>

#include "engine/engine_integration_types.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/described_fields.h"

namespace Quarn::Sound {
namespace {

using Eng::AudioClip;
using Eng::AudioLog;
using Eng::Device;
using Eng::Handle;
using Eng::Vector3;
using Lines = std::vector<std::string>;

// Each test gets its own device, and with it a new pool and channel list. The device is declared
// before the scope because the scope refers to it and must be destroyed first.
class SoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};

  // Builds a sound asset in memory. Length and delay are in seconds, so a length of 0.1 lasts five
  // frames.
  Handle<AudioClipSound> ClipSound(const char* name, float length, float delay = 0.0f,
                                   bool looping = false, float volume = 1.0f) {
    auto sound = Eng::DataAsset::CreateInstance<AudioClipSound>();
    sound->SetName(name);
    sound->Data.Clip = AudioClip::Create(name, length);
    sound->Data.Delay = delay;
    sound->Data.IsLooping = looping;
    sound->Data.Volume = volume;
    return sound;
  }
  // Dereferences the pool, which exists once the player has woken, so a test has to play something
  // first.
  Pooling::Pool<AudioTask>& Pool() { return *SoundPlayer::AudioTaskPool(); }
  // Gives entries as "frame:kind clip" and empties the log, so the next call shows just what
  // happened since.
  Lines Log() {
    Lines out;
    for (auto& e : AudioLog::Entries()) out.push_back(std::to_string(e.frame) + ":" + e.kind + " " + e.clip);
    AudioLog::Clear();
    return out;
  }
};

TEST_F(SoundTest, AOneShotPlaysOnAPooledSourceAndReturnsWhenTheClipEnds) {
  auto tap = ClipSound("tap", 0.1f);
  AudioInfo info = SoundUtil::PlayInstance(tap.Get());
  ASSERT_TRUE(info.IsPlaying());
  ASSERT_TRUE(info.Task());
  EXPECT_TRUE(info.Source->GetSceneObject()->ActiveInHierarchy());
  EXPECT_EQ(info.Source->Owner()->TransformPtr()->ParentPtr(),
            SoundPlayer::Instance()->Owner()->TransformPtr())
      << "one-shot sources live under the player";
  device.StepFrames(5);  // the clip ends at the start of frame 5; the task stops in its update
  EXPECT_FALSE(info.IsPlaying());
  EXPECT_EQ(info.Task()->State(), Vimo::TaskState::None);
  EXPECT_FALSE(info.Source->GetSceneObject()->ActiveSelf());
  // Count is the number of idle tasks: the one that was taken is back.
  EXPECT_EQ(Pool().Count(), 1);
  EXPECT_EQ(Log(), (Lines{"0:play tap", "5:end tap"}));

  // Warm: the next one-shot reuses the task and its source, making no object.
  const auto objects = Eng::World::Current().ObjectCount();
  // The position differs from the first play to show that a reused source is moved.
  AudioInfo again = SoundUtil::PlayInstance(tap.Get(), Vector3(3, 0, 0));
  EXPECT_EQ(again.Source, info.Source);
  EXPECT_EQ(again.Source->GetTransform()->Position(), Vector3(3, 0, 0));
  EXPECT_EQ(Eng::World::Current().ObjectCount(), objects);
}

// Delay is the least time between two plays of one sound. At time 0 the sound counts as just
// played, at 0.5 s it may play, and 0.2 s after that it is refused again.
TEST_F(SoundTest, ASoundInsideItsDelayPlaysNothingAndItsTaskGoesBackAtOnce) {
  auto take = ClipSound("take", 0.1f, 0.5f);
  EXPECT_FALSE(SoundUtil::PlayInstance(take.Get()).IsPlaying())
      << "the first play too: the last play time starts at 0";
  EXPECT_EQ(Pool().Count(), 1) << "the task taken for it is back before the call returns";
  device.StepFrames(25);  // 0.5 s
  AudioInfo first = SoundUtil::PlayInstance(take.Get());
  EXPECT_TRUE(first.IsPlaying());
  device.StepFrames(10);  // 0.2 s later
  AudioInfo second = SoundUtil::PlayInstance(take.Get());
  EXPECT_FALSE(second.IsPlaying());
  EXPECT_FALSE(second.Source);
  EXPECT_FALSE(second.Task());
  // The first sound lasted 0.1 s and ended during the ten frames, and the refused play gave its
  // task back, so the same single task is idle.
  EXPECT_EQ(Pool().Count(), 1);
}

TEST_F(SoundTest, DurationsAndLoopingDecideWhenAOneShotEnds) {
  auto loop = ClipSound("loop", 0.5f, 0.0f, true);
  AudioInfo timed = SoundUtil::PlayInstance(loop.Get(), std::nullopt, 0.0f, 2.0f);
  AudioInfo endless = SoundUtil::PlayInstance(loop.Get());
  // 99 steps are 1.98 s, just under the duration of 2. The clip is only 0.5 s long, so it is
  // looping that keeps it going until then.
  device.StepFrames(99);
  EXPECT_TRUE(timed.IsPlaying());
  // The task sums float frame times: 100 steps of 0.02 s fall just short of
  // 2, so it stops in the next one.
  device.StepFrames(2);
  EXPECT_FALSE(timed.IsPlaying()) << "stopped after 2 s of frame time";
  EXPECT_TRUE(endless.IsPlaying()) << "a looping sound without a duration never stops by itself";
  endless.Stop(0);
  EXPECT_FALSE(endless.IsPlaying());

  // The clip form: duration 0 loops; 1.5 plays once and ends after 1.5 s.
  auto longClip = AudioClip::Create("long", 3.0f);
  AudioInfo zero = SoundUtil::PlayInstance(longClip.Get(), std::nullopt, 0.0f);
  EXPECT_TRUE(zero.IsLooping);
  EXPECT_TRUE(zero.Source->Loop());
  zero.Stop(0);
  AudioInfo once = SoundUtil::PlayInstance(longClip.Get(), std::nullopt, 1.5f);
  EXPECT_FALSE(once.IsLooping);
  // 74 steps are 1.48 s, still inside the 1.5; two more make 1.52 and the sound is cut although
  // the clip lasts 3 s.
  device.StepFrames(74);
  EXPECT_TRUE(once.IsPlaying());
  device.StepFrames(2);
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_FALSE(once.Source->GetSceneObject()->ActiveSelf()) << "its object deactivated: the sound is cut";
}

TEST_F(SoundTest, AStaleInfoNeverReachesTheSoundItsPooledSourcePlaysNow) {
  auto tap = ClipSound("tap", 0.1f);
  auto ding = ClipSound("ding", 1.0f);
  AudioInfo old = SoundUtil::PlayInstance(tap.Get());
  // Six frames outlast the five of the clip, so the task is back in the pool and the next play
  // takes the same source.
  device.StepFrames(6);
  AudioInfo now = SoundUtil::PlayInstance(ding.Get());
  ASSERT_EQ(now.Source, old.Source);
  EXPECT_FALSE(old.IsPlaying()) << "the source plays another clip";
  // Stopping through the stale info must leave the new sound alone.
  old.Stop(0);
  EXPECT_TRUE(now.IsPlaying());
  now.Stop(0);

  // The same clip again on the reused task: the old handle is stale too.
  AudioInfo first = SoundUtil::PlayInstance(tap.Get());
  // With the same clip on the same source, comparing clips cannot tell the two uses apart; the
  // info has to know which use of the task it belongs to.
  device.StepFrames(6);
  AudioInfo second = SoundUtil::PlayInstance(tap.Get());
  ASSERT_EQ(second.Task(), first.Task());
  EXPECT_FALSE(first.IsPlaying());
  first.Stop(0);
  EXPECT_TRUE(second.IsPlaying());
}

TEST_F(SoundTest, AFadedStopLowersTheVolumeThenEndsTheTaskAndNeverTouchesTheNextUse) {
  auto music = ClipSound("hum", 5.0f, 0.0f, true);
  AudioInfo info = SoundUtil::PlayInstance(music.Get());
  device.StepFrame();
  info.Stop(0.5f);
  // 13 steps are 0.26 s, about half of the 0.5 s fade, so the volume lies between 0 and 1. The
  // next 13 bring it to 0.52 s, past the end.
  device.StepFrames(13);
  EXPECT_GT(info.Source->Volume(), 0.0f);
  EXPECT_LT(info.Source->Volume(), 1.0f);
  EXPECT_TRUE(info.IsPlaying());
  device.StepFrames(13);
  EXPECT_FALSE(info.IsPlaying());
  EXPECT_EQ(Pool().Count(), 1);
  AudioInfo next = SoundUtil::PlayInstance(music.Get());
  EXPECT_EQ(next.Source, info.Source);
  EXPECT_EQ(next.Source->Volume(), 1.0f) << "the next use starts at volume 1";

  // A fade of an old use whose task came back and was reused is dropped.
  next.Task()->Fade(1.0f);
  device.StepFrame();
  next.Stop(0);  // ends the use; its fade must not reach the new sound
  AudioInfo third = SoundUtil::PlayInstance(music.Get());
  ASSERT_EQ(third.Task(), next.Task());
  // 1.6 s is longer than the dropped fade of 1 s, so a fade that still ran would have lowered the
  // volume or ended the sound by now.
  device.StepFrames(80);
  EXPECT_TRUE(third.IsPlaying());
  EXPECT_EQ(third.Source->Volume(), 1.0f);
}

// The logged volume is the sound's own times the overall one: 0.8 times 1 at first, then 0.8 times
// 0.5, which is 0.4.
TEST_F(SoundTest, PlaysOnTheDefaultSourceAndTheOverallVolume) {
  auto tap = ClipSound("tap", 0.2f, 0.0f, false, 0.8f);
  AudioInfo shot = SoundUtil::Play(tap.Get());
  auto player = SoundPlayer::Instance();
  EXPECT_EQ(shot.Source, System::DescribedField<Handle<Eng::AudioSource>>(*player, "_defaultAudioSource"));
  EXPECT_EQ(shot.Source->OneShotCount(), 1) << "a non-looping non-instance play overlaps as a one-shot";
  EXPECT_FLOAT_EQ(AudioLog::Entries().back().volume, 0.8f);
  SoundUtil::PlayInstance(tap.Get(), std::nullopt, 0.0f, std::nullopt, 0.5f);
  EXPECT_EQ(player->OverallSoundVolume(), 0.5f);
  SoundUtil::Play(tap.Get());
  EXPECT_FLOAT_EQ(AudioLog::Entries().back().volume, 0.4f) << "later plays keep the 0.5";
  EXPECT_EQ(shot.Source->OneShotCount(), 2);
}

TEST_F(SoundTest, ARandomSoundPicksOneEntryWithOneDraw) {
  auto scripted = std::make_shared<Eng::ScriptedRandom>();
  // The scripted draw of 1 picks the second entry, "b".
  scripted->PushInt(1);
  device.SetRandomSource(scripted);
  auto random = Eng::DataAsset::CreateInstance<RandomSound>();
  for (const char* name : {"a", "b", "c"}) {
    Sound::SoundData d;
    d.Clip = AudioClip::Create(name, 0.1f);
    random->Sounds.push_back(d);
  }
  AudioInfo info = SoundUtil::PlayInstance(random.Get());
  EXPECT_EQ(info.Clip->Name(), "b");
  EXPECT_EQ(scripted->DrawCount(), 1u);
  // An empty list plays nothing and takes no draw, so the count stays at 1.
  auto empty = Eng::DataAsset::CreateInstance<RandomSound>();
  EXPECT_FALSE(SoundUtil::PlayInstance(empty.Get()).IsPlaying());
  EXPECT_EQ(scripted->DrawCount(), 1u);
}

TEST_F(SoundTest, MusicAndTheMixerLevels) {
  auto song = ClipSound("song", 10.0f);
  AudioInfo music = SoundUtil::PlayMusic(song.Get());
  auto player = SoundPlayer::Instance();
  EXPECT_TRUE(player->IsPlayingMusic());
  EXPECT_EQ(music.Source->Name(), "Music:song");
  EXPECT_EQ(music.Source->GetSceneObject()->GetScene(),
            Eng::Scene::FromData(Eng::World::Current().SurvivorScene()))
      << "the music source survives scene loads";
  SoundUtil::StopMusic();
  EXPECT_FALSE(player->IsPlayingMusic());
  EXPECT_FALSE(SoundUtil::PlayMusic(nullptr).IsPlaying()) << "no sound: the empty info";

  auto level = [&](const char* name) {
    float v = 1;
    player->AudioMixer()->GetFloat(name, v);
    return v;
  };
  player->ApplySettings(false, true);
  EXPECT_EQ(level("musicVolume"), -80.0f);
  EXPECT_EQ(level("fxVolume"), 0.0f);
  player->SetSoundEnabled(false);
  EXPECT_EQ(level("fxVolume"), -80.0f);
  // Covers clamping at both ends, 1.5 counting as 1 and -1 as 0, and the middle, where 0.5 lies
  // halfway between -80 and 0 dB.
  for (auto [value, db] : std::vector<std::pair<float, float>>{{1.5f, 0}, {-1, -80}, {0.5f, -40}, {1, 0}}) {
    player->ApplyMasterVolume(value);
    EXPECT_EQ(level("masterVolume"), db) << value;
  }
  EXPECT_TRUE(SoundUtil::IsDeviceSoundEnabled());
}

TEST_F(SoundTest, FlowsDoNotRestartTheSameSoundAndRememberWhatAMutedChannelMissed) {
  auto a = ClipSound("a", 2.0f);
  auto b = ClipSound("b", 2.0f);
  // Index 2 on an empty list also checks that the slots before it are left empty.
  auto first = SoundUtil::PlayFlow(a.Get(), 2, 1, false);
  ASSERT_TRUE(first && first->IsPlaying());
  ASSERT_EQ(SoundUtil::FlowInfos()->size(), 3u) << "grown with empty slots";
  EXPECT_FALSE((*SoundUtil::FlowInfos())[0]);
  device.StepFrames(10);
  EXPECT_FALSE(SoundUtil::PlayFlow(a.Get(), 2, 1, false)) << "already playing: no value";
  // Drops the start of "a", so the log compared below holds just what muting and unmuting did.
  AudioLog::Clear();
  SoundUtil::MuteFlow(2);
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_FALSE(SoundUtil::PlayFlow(b.Get(), 2, 1, false)) << "muted: nothing plays";
  SoundUtil::UnmuteFlow(2);
  // Read before Log(), which empties the entries.
  EXPECT_FLOAT_EQ(AudioLog::Entries().back().volume, 1.0f);
  EXPECT_EQ(Log(), (Lines{"10:stop a", "10:oneshot b"})) << "unmuting starts the sound it missed";
  SoundUtil::StopFlow(2);
  SoundUtil::StopFlow(7);  // no such channel: nothing
}

}  // namespace
}  // namespace Quarn::Sound
