// The texts a teacher sees on the way into a lesson and in it, in every
// language the content declares: every catalogue card's title and every
// topic, difficulty and option the activity selection and the lesson
// creation view show, and the level screen's help of every classroom card,
// have a text; and the demo's check of the texts on screen names every key
// that has none.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/framework/config/classroom_activity_config.h"
#include "lessons/games/demo/demo_steps.h"
#include "lessons/games/demo/lesson_demo_run.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "lessons/platform/ui/activity_selection_view.h"
#include "platform/engine/device/system_language.h"
#include "platform/room/room_client.h"
#include "platform/room/room_harness.h"
#include "ui/localization/localizator.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;
using Quarn::Engine::Localization::LanguageInfo;
using Quarn::Engine::Localization::Localizator;

// A teacher's device of the demo whose system is set to the language,
// stepped to lesson selection.
class Teacher {
 public:
  explicit Teacher(std::optional<Eng::SystemLanguage> language) : _harness([] {
    Net::RoomHarness::Options options;
    options.contentPath = DemoContentPath();
    return options;
  }()) {
    auto& device = _harness.AddDevice("teacher");
    Eng::Device::Scope scope(device);
    if (language) Eng::DeviceLocale::SetSystemLanguage(*language);
    Net::RoomClient::Of(device).SetNickName("teacher");
    StartDemoDevice("lessons://app/?playerType=TEACHER", Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers);
  }
  template <class F>
  auto On(F&& f) {
    Eng::Device::Scope scope(_harness.Device(0));
    return f();
  }
  bool RunUntil(const std::function<bool()>& done, int frames) {
    return _harness.RunUntil([&] { return On(done); }, frames);
  }

 private:
  Net::RoomHarness _harness;
};

std::optional<Eng::SystemLanguage> SystemLanguageNamed(const std::string& name) {
  for (int i = 0; i < 64; ++i)
    if (Eng::ToString(static_cast<Eng::SystemLanguage>(i)) == name) return static_cast<Eng::SystemLanguage>(i);
  return std::nullopt;
}

// The keys the selection and the creation view look up for the catalogue's
// rows (the five topic levels, the option, the card's title), and the
// level screen's help (its title and text) of every classroom card.
std::vector<std::string> CatalogueKeys() {
  std::vector<std::string> keys;
  auto add = [&keys](const std::optional<std::string>& key) {
    if (key && !key->empty() && std::find(keys.begin(), keys.end(), *key) == keys.end()) keys.push_back(*key);
  };
  auto service = Dedoreruz::Lessons::DedoreruzService::Instance();
  const auto descriptors = service->ClassroomActivityDescriptors();
  for (const auto& row : *service->Activities()) {
    for (const auto* level : {&row->SectionId, &row->StrandId, &row->ThemeId, &row->SkillId, &row->DetailId,
                              &row->OptionId})
      add(*level);
    add(*row->Id + "_Title");
    for (const auto& asset : descriptors)
      if (auto* descriptor = dynamic_cast<Halcyra::App::Classroom::Activities::ClassroomActivityDescriptor*>(asset.Get());
          descriptor && descriptor->Name() == *row->Id) {
        add(descriptor->FaqTitle());
        add(descriptor->FaqText());
      }
  }
  return keys;
}

TEST(LessonTexts, EveryCatalogueTextTheTeacherSeesHasATextInEveryLanguageTheContentDeclares) {
  std::vector<std::string> languages;
  {
    Teacher first(std::nullopt);
    ASSERT_TRUE(first.RunUntil([] { return InLessonSelection(); }, 600));
    languages = first.On([] { return Localizator::LanguageNames(); });
  }
  // The localisation table's header: Key, English, Russian.
  ASSERT_EQ(languages, (std::vector<std::string>{"English", "Russian"}));
  for (const auto& name : languages) {
    SCOPED_TRACE(name);
    const auto language = SystemLanguageNamed(name);
    ASSERT_TRUE(language);
    Teacher teacher(language);
    ASSERT_TRUE(teacher.RunUntil([] { return InLessonSelection(); }, 600));
    EXPECT_EQ(teacher.On([] { return Localizator::CurrentLanguage()->Name(); }), name);
    // What the selection shows: topics and card titles.
    EXPECT_EQ(teacher.On([] { return EmptyTextsShown(); }), std::vector<std::string>{});
    // Every row's texts, the options and difficulties the creation view
    // shows once a card is picked among them.
    const auto keys = teacher.On([] { return CatalogueKeys(); });
    // 208 catalogue texts (a partner card per activity of the course) and
    // the help of 50 classroom cards.
    EXPECT_EQ(keys.size(), 208u + 100u);
    for (const auto& key : keys)
      EXPECT_NE(teacher.On([&key] { return Localizator::GetString(key); }), "") << key;
    // A card picked: its lobby's creation view, in the language.
    const CatalogueChoice biggest{"MathChooseBiggestByTenFrame", "Easy", ""};
    ASSERT_TRUE(teacher.On([&] { return PickActivity(biggest); }));
    ASSERT_TRUE(teacher.RunUntil([] { return static_cast<bool>(ClassroomCreationView()); }, 600));
    EXPECT_EQ(teacher.On([] { return EmptyTextsShown(); }), std::vector<std::string>{});
    const auto option = teacher.On([] { return ClassroomCreationView()->Options->At(0)->Name->Value(); });
    EXPECT_EQ(option, name == "English" ? "More animals" : "Больше животных");
  }
}

TEST(LessonTexts, TheDemoNamesEveryKeyOnScreenWithoutAText) {
  Teacher teacher(std::nullopt);
  ASSERT_TRUE(teacher.RunUntil([] { return InLessonSelection(); }, 600));
  // A language without texts made current, the selection filled again.
  const auto missing = teacher.On([] {
    Localizator::SetForcedLanguage(std::make_shared<LanguageInfo>("Nothing", false, "xx"));
    auto selection = std::dynamic_pointer_cast<Dedoreruz::States::LessonSelectionGameState>(
        ::Lessons::AppController::SMachine().State());
    selection->Window()->Init(*Dedoreruz::Lessons::DedoreruzService::Instance()->Activities());
    return EmptyTextsShown();
  });
  // The two sections (Math, English), then the strands from the first
  // (Numbers), ... then the card titles.
  ASSERT_GT(missing.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(missing.begin(), missing.begin() + 3),
            (std::vector<std::string>{"Math", "English", "Numbers"}));
  for (const std::string key : {"Operations", "CountToTen", "Easy", "Hard", "DuzuvezezBoard:Counting_Title",
                                "MathChooseTenFrameVoiceNumber_Title", "Velmora:MeltIce_b_Title"})
    EXPECT_NE(std::find(missing.begin(), missing.end(), key), missing.end()) << key;
  for (const auto& key : missing) EXPECT_NE(key, "");
}

}  // namespace
}  // namespace Tests::Classroom
