/*
 * Plays made-up clips of known length on a simulated device and checks when playbacks change clip,
 * fade and end. Timing is read from the unscaled clock, which advances in fixed steps, so the
 * expected moments are clip lengths plus gaps with a small tolerance. The conversation tests add
 * in-memory packs to check which language and table supply a phrase. A shared fixture provides the
 * sound template and the player.
 */
#include <gtest/gtest.h>

#include "velmora/core/testing/velmora_test_support.h"

namespace Halcyra::Velmora {
namespace {

using Channel = VelmoraSoundPlayer::Channel;
using Testing::MemoryPack;

// Registers a template for the Sound channel alone, which lets a test use Music as the channel
// without one.
struct SoundDevice : Testing::VelmoraDevice {
  SoundDevice() {
    soundTemplate = Eng::Content::ParseTemplate(
        R"({"template": {"name": "Sound", "components": [{"type": "Engine.AudioSource"}]}})", "sound");
    player = std::make_shared<VelmoraSoundPlayer>(
        std::map<Channel, Eng::Handle<Eng::SceneObject>>{{Channel::Sound, soundTemplate}});
  }
  // Seconds since the device started (fixed step of 1/60 s).
  double Now() { return device.Clock().UnscaledTime(); }
  // Runs until the predicate holds; the time it held at.
  double TimeWhen(const std::function<bool()>& predicate) {
    // A predicate that does not hold within the limit is recorded as a failure, but the current
    // time is still returned, so the caller's own checks run as well.
    EXPECT_TRUE(device.RunUntil(predicate, 1000));
    return Now();
  }
  Eng::Handle<Eng::SceneObject> soundTemplate;
  std::shared_ptr<VelmoraSoundPlayer> player;
};

// Gives "-" before Play, when there is no source yet, and for an empty slot, when the source has
// no clip. Tests can therefore poll it at any time.
std::string ClipName(const VelmoraSoundPlayer::PlaybackPtr& playback) {
  auto source = playback->AudioSource();
  return source && source->Clip() ? source->Clip()->Name() : std::string("-");
}

TEST(VelmoraSoundPlayerTest, ASequencePlaysWithGapsAndEndsItself) {
  SoundDevice d;
  auto first = Eng::AudioClip::Create("First", 1.0f);
  auto second = Eng::AudioClip::Create("Second", 2.0f);
  auto playback = d.player->Create({first, second}, Channel::Sound);
  EXPECT_FALSE(playback->AudioSource()) << "not playing before Play";
  const double start = d.Now();
  EXPECT_EQ(playback->Play(false), playback);
  EXPECT_EQ(ClipName(playback), "First");
  EXPECT_FALSE(playback->AudioSource()->Loop());
  const double secondAt = d.TimeWhen([&] { return ClipName(playback) == "Second"; });
  // The first clip lasts 1.0 s and the gap 0.1 s, so the second starts at 1.1 s. The tolerance is
  // one and a half frames, 0.025 s, because a step can only fire on a frame.
  EXPECT_NEAR(secondAt - start, 1.1, 1.5 / 60);
  // Copied before the end, so that the handle can be checked after the playback is disposed.
  const auto instance = playback->Instance();
  const double endAt = d.TimeWhen([&] { return playback->IsDisposed(); });
  // Counted from the second clip: 2.0 s of sound plus the closing gap of 0.1 s.
  EXPECT_NEAR(endAt - secondAt, 2.1, 1.5 / 60);
  // The handle is tested one frame after disposal, which leaves the engine time to destroy the
  // object.
  d.device.StepFrame();
  EXPECT_FALSE(instance) << "the copy of the template is destroyed";
}

TEST(VelmoraSoundPlayerTest, LoopsAndTimeScale) {
  SoundDevice d;
  // At a quarter of normal speed, steps on scaled time would come four times later, and the list
  // below would be shorter.
  Eng::Device::Current().Clock().SetTimeScale(0.25f);
  auto one = d.player->Create(Eng::AudioClip::Create("Loop", 0.5f), Channel::Sound)->Play(true);
  EXPECT_TRUE(one->AudioSource()->Loop()) << "one clip loops on the source itself";
  auto three = d.player->Create({Eng::AudioClip::Create("A", 0.3f), Eng::AudioClip::Create("B", 0.3f),
                                 Eng::AudioClip::Create("C", 0.3f)},
                                Channel::Sound)
                   ->Play(true);
  EXPECT_FALSE(three->AudioSource()->Loop());
  std::vector<std::string> heard{ClipName(three)};
  const double start = d.Now();
  // A step comes every 0.3 + 0.1 = 0.4 s, so the clips change at about 0.4, 0.8, 1.2 and 1.6 s.
  // Stopping at 1.7 s leaves room before the next change at 2.0 s. Names are recorded just when
  // they change.
  while (d.Now() - start < 1.7) {
    d.device.StepFrame();
    if (ClipName(three) != heard.back()) heard.push_back(ClipName(three));
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "C", "A", "B"})) << "steps ignore the time scale";
  // Far longer than either loop's total length, so a playback that ended by itself would be
  // disposed by now.
  d.device.Advance(10);
  EXPECT_FALSE(one->IsDisposed()) << "a looping clip plays until stopped";
  EXPECT_FALSE(three->IsDisposed());
  EXPECT_THROW(d.player->Create(Eng::AudioClip::Create("M", 1), Channel::Music), System::KeyNotFoundException);
}

TEST(VelmoraSoundPlayerTest, StopFadesThenDisposes) {
  SoundDevice d;
  // The clip is much longer than the test, so the disposal seen below comes from Stop and not from
  // the clip's end.
  auto playback = d.player->Create(Eng::AudioClip::Create("Long", 10.0f), Channel::Sound)->Play(false);
  playback->Stop(0.5f);
  d.device.Advance(0.25);
  // Halfway through the 0.5 s fade. The wide bounds check that the volume is on its way down
  // without fixing the shape of the curve.
  const float halfway = playback->AudioSource()->Volume();
  EXPECT_GT(halfway, 0.05f);
  EXPECT_LT(halfway, 0.95f);
  EXPECT_FALSE(playback->IsDisposed());
  const auto instance = playback->Instance();
  // Brings the total to 0.55 s, just past the 0.5 s fade.
  d.device.Advance(0.3);
  EXPECT_TRUE(playback->IsDisposed());
  EXPECT_FALSE(instance);

  auto other = d.player->Create(Eng::AudioClip::Create("Other", 10.0f), Channel::Sound)->Play(false);
  // With a duration of 0 the volume changes inside the call, so no frame is needed before the
  // check.
  other->SetVolume(0.5f, 0);
  EXPECT_FLOAT_EQ(other->AudioSource()->Volume(), 0.5f);
  other->Stop(0);
  EXPECT_TRUE(other->IsDisposed());
  d.player->Dispose();
}

TEST(VelmoraConversationPlayerTest, OneConversationAtATime) {
  SoundDevice d;
  auto pack = std::make_shared<MemoryPack>();
  auto conversation = std::make_shared<VelmoraConversationPlayer>(
      d.player, std::make_shared<VelmoraConversationPlayer::PackTable>(
                    VelmoraConversationPlayer::PackTable{{"English", pack}}));
  auto first = conversation->Play(Eng::AudioClip::Create("Hello", 3.0f));
  EXPECT_EQ(conversation->CurrentConversation(), first);
  auto second = conversation->Play(Eng::AudioClip::Create("Again", 1.0f));
  EXPECT_TRUE(first->IsDisposed()) << "the old conversation stops at once, without a fade";
  EXPECT_EQ(conversation->CurrentConversation(), second);
  // The clip's 1.0 s and the 0.1 s gap end at 1.1 s, so the playback has disposed itself, and its
  // Disposed handler has cleared the current conversation.
  d.device.Advance(1.2);
  EXPECT_TRUE(second->IsDisposed());
  EXPECT_EQ(conversation->CurrentConversation(), nullptr);

  auto third = conversation->Play(Eng::AudioClip::Create("Long", 5.0f));
  // A fade of the requested 3 s would still be running at the last check, 0.25 s later; the fixed
  // 0.2 s fade is over by then. The first check, at 0.1 s, shows that the stop is not immediate.
  conversation->StopLast(3.0f);
  d.device.Advance(0.1);
  EXPECT_FALSE(third->IsDisposed());
  d.device.Advance(0.15);
  EXPECT_TRUE(third->IsDisposed()) << "StopLast fades over 0.2 s whatever it is asked";
}

TEST(VelmoraConversationPlayerTest, PhrasesResolveThroughLanguagePacks) {
  SoundDevice d;
  struct Case {
    const char* path;
    const char* language;
    const char* expected;
  };
  // The cases cover a path with both the folder and the suffix marker, English left as it is,
  // repeated markers, and a path without markers. In the third, the second folder stays because it
  // shares its slash with the first match, while the two suffixes are separate matches and both
  // change.
  for (const Case& c : {Case{"Assets/Voice/English/Apple_English.wav", "German", "Assets/Voice/German/Apple_German.wav"},
                        Case{"Assets/Voice/English/Apple_English.wav", "English", "Assets/Voice/English/Apple_English.wav"},
                        Case{"Assets/English/English/a_English._English.x", "Russian",
                             "Assets/Russian/English/a_Russian._Russian.x"},  // replacements do not overlap
                        Case{"Assets/Voice/Apple.wav", "German", "Assets/Voice/Apple.wav"}})
    EXPECT_EQ(VelmoraConversationPlayer::LocalizePath(c.path, c.language), c.expected) << c.path;

  auto german = std::make_shared<MemoryPack>();
  auto english = std::make_shared<MemoryPack>();
  auto later = std::make_shared<MemoryPack>();
  // Apple exists in both languages and Pear in English alone, so the two lookups below tell the
  // preferred language from the fallback.
  german->assets["Assets/Voice/German/Apple_German.wav"] = Eng::AudioClip::Create("Apfel", 1);
  english->assets["Assets/Voice/English/Apple_English.wav"] = Eng::AudioClip::Create("Apple", 1);
  english->assets["Assets/Voice/English/Pear_English.wav"] = Eng::AudioClip::Create("Pear", 1);
  later->assets["Assets/Voice/English/Pear_English.wav"] = Eng::AudioClip::Create("PearLater", 1);
  auto table = std::make_shared<VelmoraConversationPlayer::PackTable>(
      VelmoraConversationPlayer::PackTable{{"German", german}, {"English", english}});
  VelmoraConversationPlayer conversation(d.player, table);
  auto reference = [](const std::string& path) {
    auto r = std::make_shared<Quarn::Engine::AudioClipReference>();
    r->_path = path;
    return r;
  };
  Eng::Handle<Eng::AudioClip> clip;
  ASSERT_TRUE(conversation.TryLoad(*reference("Assets/Voice/English/Apple_English.wav"), clip));
  EXPECT_EQ(clip->Name(), "Apfel") << "the current language first";
  ASSERT_TRUE(conversation.TryLoad(*reference("Assets/Voice/English/Pear_English.wav"), clip));
  EXPECT_EQ(clip->Name(), "Pear") << "English when the language lacks the phrase";
  auto laterTable = std::make_shared<VelmoraConversationPlayer::PackTable>(
      VelmoraConversationPlayer::PackTable{{"English", later}});
  conversation.Add(laterTable);
  // The older table still has its own Pear, so getting "PearLater" proves the table order and not
  // a mere fallback.
  ASSERT_TRUE(conversation.TryLoad(*reference("Assets/Voice/English/Pear_English.wav"), clip));
  EXPECT_EQ(clip->Name(), "PearLater") << "the last added table first";
  conversation.Remove(laterTable);
  // No pack has Plum. The handle still holds PearLater from the lookup above, so the next check
  // shows that a failed lookup clears it.
  EXPECT_FALSE(conversation.TryLoad(*reference("Assets/Voice/English/Plum_English.wav"), clip));
  EXPECT_FALSE(clip);

  // Emptied so that the count of one error below refers to this Play alone.
  d.device.Log().Clear();
  // Plum comes first and becomes an empty slot. The playback still starts, and Pear follows after
  // the 0.1 s gap.
  auto playback = conversation.Play(std::vector<VelmoraConversationPlayer::ClipReferencePtr>{
      reference("Assets/Voice/English/Plum_English.wav"), reference("Assets/Voice/English/Pear_English.wav")});
  const auto errors = d.device.Log().Messages(Eng::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "[Error] Error loading AudioClip ath path Assets/Voice/English/Plum_English.wav");
  EXPECT_TRUE(d.TimeWhen([&] { return ClipName(playback) == "Pear"; }) > 0) << "the empty slot is skipped";
  // An empty list leaves no valid index, so the call throws before any playback is created.
  EXPECT_THROW(conversation.PlayRandom({}), System::IndexOutOfRangeException);
}

}  // namespace
}  // namespace Halcyra::Velmora
