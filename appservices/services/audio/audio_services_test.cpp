// The audio services: music cross-fades and fade-ins, the sound set's clip
// choice and delay, the mixer group recovery, and the audio session.
#include "appservices/services/audio/audio_services.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "appservices/services/services_test_support.h"
#include "appservices/testing/serialized_fields.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/audio/audio_session.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::Gamelib::Audio {
namespace {

using Quarn::AppServices::Testing::ServicesDevice;
using Quarn::AppServices::Testing::SetSerialized;

// Gives each test an initialized service that stops over 0.5 s, starts over 0.2 s and changes
// volume over 0.4 s. The values are positional, in the order in which Settings declares its
// fields, and the advances in the tests are chosen around them.
class AudioServiceTest : public ::testing::Test {
 protected:
  AudioServiceTest() {
    service = std::make_shared<AudioService>(AudioService::Settings{0.5f, 0.2f, 0.4f});
    service->Initialize();
  }
  // Delay stays 0, so music requests that follow each other closely are not refused by the shared
  // clip sound.
  static AudioService::Sound Music(const Eng::Handle<Eng::AudioClip>& clip, float volume = 0.8f) {
    AudioService::Sound sound;
    sound.Clip = clip;
    sound.Volume = volume;
    return sound;
  }

  // Declared first, so the device exists before the clips and the service are created and is
  // destroyed after them.
  ServicesDevice d;
  std::shared_ptr<AudioService> service;
  Eng::Handle<Eng::AudioClip> theme = Eng::AudioClip::Create("theme", 30.0f);
  Eng::Handle<Eng::AudioClip> lobby = Eng::AudioClip::Create("lobby", 30.0f);
};

TEST_F(AudioServiceTest, MusicFadesInAndTheSameClipOnlyChangesItsVolume) {
  service->PlayMusic(Music(theme));
  auto music = service->CurrentMusic();
  ASSERT_TRUE(music.IsPlaying());
  EXPECT_TRUE(music.IsLooping);
  EXPECT_FLOAT_EQ(music.Source->Volume(), 0.01f);
  // 0.3 s is past the 0.2 s start fade, so the volume has reached its target.
  d.device.Advance(0.3);
  EXPECT_FLOAT_EQ(music.Source->Volume(), 0.8f) << "faded in over StartTime";

  // Moves the music well away from its beginning, so that a restart would show as a jump back in
  // position.
  d.device.Advance(1.0);
  const float position = music.Source->Time();
  service->PlayMusic(Music(theme, 0.4f));
  EXPECT_EQ(service->CurrentMusic().Source, music.Source);
  EXPECT_FLOAT_EQ(music.Source->Time(), position) << "not restarted";
  // 0.5 s covers the 0.4 s volume change.
  d.device.Advance(0.5);
  EXPECT_FLOAT_EQ(music.Source->Volume(), 0.4f);

  // No time is advanced before the check, because this call sets the volume directly instead of
  // fading it.
  service->SetMusicVolume(0.1f);
  EXPECT_FLOAT_EQ(music.Source->Volume(), 0.1f);
}

TEST_F(AudioServiceTest, AnotherClipFadesTheOldMusicOutWhileTheNewOneStarts) {
  service->PlayMusic(Music(theme));
  // A copy is taken because the next PlayMusic overwrites the service's record, and the old source
  // is still examined afterwards.
  auto old = service->CurrentMusic();
  d.device.Advance(0.3);
  service->PlayMusic(Music(lobby));
  auto current = service->CurrentMusic();
  EXPECT_EQ(current.Clip, lobby);
  EXPECT_NE(current.Source, old.Source);
  // Halfway through the 0.5 s stop fade the old music is quieter but still playing. The further
  // 0.4 s makes 0.65 s in total, by which time it has ended.
  d.device.Advance(0.25);
  EXPECT_TRUE(old.IsPlaying()) << "fading out over StopTime";
  EXPECT_LT(old.Source->Volume(), 0.8f);
  d.device.Advance(0.4);
  EXPECT_FALSE(old.IsPlaying());
  EXPECT_TRUE(current.IsPlaying());

  service->StopMusic();
  d.device.Advance(0.6);
  EXPECT_FALSE(current.IsPlaying());
  // Nothing playing: both do nothing.
  service->StopMusic();
  service->SetMusicVolume(1.0f);
}

TEST_F(AudioServiceTest, OneClipSoundServesEveryPlaySoItsDelayCountsAcrossSounds) {
  auto ding = Music(Eng::AudioClip::Create("ding", 0.5f), 1.0f);
  // The delay is written into the shared clip sound at each play, and that object also measures
  // the time since its previous play.
  ding.Delay = 1.0f;
  d.device.Advance(1.1);  // the delay counts from start-up for the first play
  auto first = service->PlaySound(ding, 0.0f);
  EXPECT_TRUE(first.IsPlaying());
  EXPECT_FALSE(first.IsLooping);
  // No time has passed since the first play, so the 1 s delay refuses this one.
  auto refused = service->PlaySound(ding, 0.0f);
  EXPECT_FALSE(refused.IsPlaying());
  EXPECT_FALSE(refused.Source) << "the empty record";
  d.device.Advance(1.1);
  EXPECT_TRUE(service->PlaySound(ding, 0.0f).IsPlaying());
}

// Loads clips from a table by path.
class TableLoader : public AssetBundles::IAssetLoader {
 public:
  std::map<std::string, Eng::Handle<Eng::AudioClip>> clips;
  Eng::Handle<Eng::Object> LoadAssetObject(const std::string& path) override {
    // An unknown path gives a null handle, which SoundsSet::Play answers with the empty record.
    auto it = clips.find(path);
    return it == clips.end() ? nullptr : Eng::Handle<Eng::Object>(it->second);
  }
};

TEST(SoundsSetTest, TheSelectedClipPlaysOnceWithinItsDelayFromItsWrappedStartTime) {
  ServicesDevice d;
  auto set = Eng::DataAsset::CreateInstance<SoundsSet>();
  std::vector<Quarn::Engine::AudioClipReference> clips(2);
  // This path is listed in the set but never given to the loader, so a failed load can be tested
  // apart from a failed name match.
  clips[0]._path = "Sounds/Voice/hello.wav";
  clips[1]._path = "Sounds/Voice/bye.wav";
  // The field is private and is reached by its serialized name, which must stay the same as the
  // one in SoundsSet::Describe.
  SetSerialized(*set, "_clips", clips);
  Quarn::Sound::Sound::SoundSetting settings;
  settings.Volume = 0.5f;
  settings.Delay = 2.0f;
  settings.IsLooping = true;
  SetSerialized(*set, "_settings", settings);
  auto loader = std::make_shared<TableLoader>();
  loader->clips["Sounds/Voice/bye.wav"] = Eng::AudioClip::Create("bye", 5.0f);
  set->Loader = loader;
  auto source = Eng::SceneObject::Create("Speaker")->AddComponent<Eng::AudioSource>();
  // The object starts inactive so that the later ActiveSelf check can show that playing activates
  // it.
  source->GetSceneObject()->SetActive(false);

  set->SelectedClipName = "nothing.wav";
  EXPECT_FALSE(set->Play(source.Get(), 1.0f, 0.0f, true).Source) << "no reference ends with the name";
  set->SelectedClipName = "hello.wav";
  EXPECT_FALSE(set->Play(source.Get(), 1.0f, 0.0f, true).Source) << "the loader has no such clip";

  set->SelectedClipName = "bye.wav";
  // The two misses just before did not start the 2 s delay, otherwise this play would be refused.
  auto played = set->Play(source.Get(), 0.8f, 12.0f, true);
  ASSERT_TRUE(played.IsPlaying());
  EXPECT_TRUE(source->GetSceneObject()->ActiveSelf());
  // The set's volume 0.5 times the requested 0.8 gives 0.4.
  EXPECT_FLOAT_EQ(source->Volume(), 0.4f);
  EXPECT_FLOAT_EQ(source->Time(), 2.0f) << "12 s into a 5 s clip";
  EXPECT_TRUE(source->Loop());
  EXPECT_FALSE(set->Play(source.Get(), 1.0f, 0.0f, true).Source) << "within the delay";
  d.device.Advance(2.1);
  EXPECT_TRUE(set->Play(source.Get(), 1.0f, 0.0f, true).IsPlaying());
}

TEST(AudioMixerGroupRecoverTest, TheSourceFindsTheConfiguredGroupOfItsGroupsName) {
  ServicesDevice d;
  // Both mixers have an Fx group, but these are distinct objects sharing a name. Voice exists only
  // in the second mixer, so it has no counterpart in the configuration.
  auto application = Eng::AudioMixer::Create("Main", {}, {"Master", "Master/Music", "Master/Fx"});
  auto bundled = Eng::AudioMixer::Create("Copy", {}, {"Master", "Master/Fx", "Master/Voice"});
  auto config = Eng::DataAsset::CreateInstance<AudioMixerConfig>();
  config->Groups = {application->FindMatchingGroups("Master/Music")[0], application->FindMatchingGroups("Master/Fx")[0]};
  Eng::Resources::Register(AudioMixerConfig::kFileName, config);

  auto make = [&](const Eng::Handle<Eng::AudioMixerGroup>& group) {
    auto object = Eng::SceneObject::Create("Source");
    // The object stays inactive until the source has its group and the component is added, so
    // Start cannot run before there is a group name to read.
    object->SetActive(false);
    auto source = object->AddComponent<Eng::AudioSource>();
    source->SetOutputAudioMixerGroup(group);
    object->AddComponent<AudioMixerGroupRecover>();
    object->SetActive(true);
    return source;
  };
  auto fx = make(bundled->FindMatchingGroups("Master/Fx")[0]);
  auto voice = make(bundled->FindMatchingGroups("Master/Voice")[0]);
  // Start runs with the frame, not at activation, so one step is needed before the groups are
  // compared.
  d.device.StepFrame();
  // Groups[1] is the application's Fx group, so the source has moved from the bundled object to
  // the configured one.
  EXPECT_EQ(fx->OutputAudioMixerGroup(), config->Groups[1]);
  EXPECT_FALSE(voice->OutputAudioMixerGroup()) << "no configured group of that name";
}

TEST(SetAudioSessionServiceTest, ThePlaybackModeIsAskedAtStartAndOnEveryRegainedFocus) {
  ServicesDevice d;
  // The proxy must be there before the layer is initialized, because the service fetches it in
  // Initialize and subscribes to it at once.
  auto proxy = d.AddProxy();
  auto service = std::make_shared<Halcyra::Gamelib::SetAudioSessionService>();
  Quarn::Service::ServiceContainer::Add<Halcyra::Gamelib::SetAudioSessionService>(
      Quarn::Service::ServiceContainer::PermanentLayerId, service);
  Quarn::Service::ServiceContainer::InitializeLayer(Quarn::Service::ServiceContainer::PermanentLayerId);
  EXPECT_EQ(Eng::AudioSession::PlaybackModeCalls(), 1);
  // Losing focus raises the same event with false, which the handler ignores, so the count stays
  // at 1.
  proxy->ApplicationFocused.Raise(false);
  EXPECT_EQ(Eng::AudioSession::PlaybackModeCalls(), 1);
  proxy->ApplicationFocused.Raise(true);
  EXPECT_EQ(Eng::AudioSession::PlaybackModeCalls(), 2);
  EXPECT_EQ(Halcyra::Gamelib::SetupAudioSession::GetMicrophonePermissionStatus(), -1);
  service->Dispose();
  proxy->ApplicationFocused.Raise(true);
  EXPECT_EQ(Eng::AudioSession::PlaybackModeCalls(), 2) << "unsubscribed with the service";
}

}  // namespace
}  // namespace Halcyra::Gamelib::Audio
