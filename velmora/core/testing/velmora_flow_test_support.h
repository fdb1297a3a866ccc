/*
 * Builds a small course as JSON text and plays it through the stand-alone flow on a simulated
 * device. FlowCourse's two tables feed both the registered assets and the bundle files, so ids,
 * asset paths and bundle names have to agree across Register, Bundles and Manifest. FlowDevice's
 * constructor scripts the web transport, registers the course and fills the permanent service
 * layer; Start then runs frames until the bundles are ready and creates the flow. Its lookups go
 * through the context provider of the flow's own service layer, so they are meant for the time
 * after Start.
 */
#pragma once
// Test support of the stand-alone course flow: a device with the
// application's UI root, an event system, the flow's host services (bundle
// manager, progress file) and a scripted web transport that serves the
// test course's bundles from an update address; the test course itself
// (code-made and registered by path): two sections, levels holding the
// test activity kind, its bundles and their manifest; and taps at windows'
// and map items' places, as a finger gives them.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appservices/files/asset_bundles.h"
#include "core/services/service_container.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/event_system.h"
#include "platform/web/fake_transport.h"
#include "platform/web/web_transport.h"
#include "ui/localization/language_info.h"
#include "ui/localization/localizator.h"
#include "velmora/core/flow/host/standalone_velmora_host.h"
#include "velmora/core/flow/velmora_game_controller.h"
#include "velmora/core/testing/velmora_test_support.h"

namespace Halcyra::Velmora::Testing {

// Bundle names are appended to it as they are, so the closing slash is needed. The transport's
// script and the host's update address both use it and have to stay the same.
inline constexpr const char* FlowBundlesUrl = "https://bundles.test/velmora/";
// Serves as the path the config is registered under and as the mark by which FlowDevice::Start
// tells the test course from the application's own.
inline constexpr const char* FlowConfigPath = "Tests/Velmora/Flow/Config";

// --- the test course ---

// Sections: "fruits" (fruits_1 with 3 activities, fruits_2 with 1,
// fruits_3 with 2, fruits_4 and fruits_5 with 1), "veggies" (veggies_1 with
// 1 activity, veggies_soon coming soon, veggies_video holding a video),
// "berries" (coming soon) and "nuts" (nuts_1; an icon without animator; its
// bundle is the one tests make fail). Every activity but the video is the
// test activity kind with MaxMistakes 1.
struct FlowCourse {
  // Sections() fills this by position, so a new field belongs at the end, with a default, or the
  // existing rows shift.
  struct Section {
    std::string id;
    std::vector<std::string> levels;
    bool comingSoon = false;
    // A path inside a bundle, not a registered one: it has to be a key of tests-flow-common in
    // Bundles().
    std::string icon = "Assets/Velmora/Flow/SectionIcon.prefab";
    // Makes Register name a "tests-flow-<id>-loc-english" bundle for the section. Bundles() lists
    // the one for fruits by hand, so setting this on another section needs an entry there too.
    bool voices = false;
  };
  // Maps a level id to the ids of its activities. The level veggies_video is absent because the
  // loops in Register give every activity listed here the test kind; Register writes that level
  // separately.
  static const std::vector<std::pair<std::string, std::vector<std::string>>>& Levels() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> levels{
        {"fruits_1", {"fruits_1_a", "fruits_1_b", "fruits_1_c"}},
        {"fruits_2", {"fruits_2_a"}},
        {"fruits_3", {"fruits_3_a", "fruits_3_b"}},
        {"fruits_4", {"fruits_4_a"}},
        {"fruits_5", {"fruits_5_a"}},
        {"veggies_1", {"veggies_1_a"}},
        {"veggies_soon", {"veggies_soon_a"}},
        {"berries_1", {"berries_1_a"}},
        {"nuts_1", {"nuts_1_a"}}};
    return levels;
  }
  // The order here becomes the order of the sections in the course description. Each level id
  // named has to be registered, either from Levels() or by hand as veggies_video is.
  static const std::vector<Section>& Sections() {
    static const std::vector<Section> sections{
        {"fruits", {"fruits_1", "fruits_2", "fruits_3", "fruits_4", "fruits_5"}, false,
         "Assets/Velmora/Flow/SectionIcon.prefab", true},
        {"veggies", {"veggies_1", "veggies_soon", "veggies_video"}},
        {"berries", {"berries_1"}, true},
        {"nuts", {"nuts_1"}, false, "Assets/Tests/Flow/PlainIcon.prefab"}};
    return sections;
  }

  // Registers every asset of the course under "Tests/Velmora/Flow/...".
  static void Register() {
    // The path doubles as the label given to the parser.
    auto reg = [](const std::string& path, const std::string& json) {
      Eng::Resources::Register(path, ParseAsset(json, path));
    };
    // Gives a JSON reference to a bundle. The name is what ties it to a key of Bundles() and to
    // the manifest; the path is only composed from it.
    auto bundle = [](const std::string& name) {
      return R"({"_name": ")" + name + R"(", "_path": "Assets/Bundles/)" + name + R"(.asset"})";
    };
    // Activities refer to this as "Assets/Tests/Flow/Environment.prefab"; the bundle
    // tests-flow-activities maps that path to the one registered here. The object template below
    // works the same way.
    Eng::Resources::Register("Tests/Velmora/Flow/Environment",
                             Eng::Content::ParseTemplate(R"({"template": {"name": "FlowEnvironment"}})", "env"));
    Eng::Resources::Register("Tests/Velmora/Flow/Object",
                             Eng::Content::ParseTemplate(R"({"template": {"name": "FlowObject"}})", "object"));
    // All test activities share one environment, one object template and one bundle, so they
    // differ by Id alone.
    for (const auto& [level, activities] : Levels())
      for (const auto& activity : activities)
        reg("Tests/Velmora/Flow/Activities/" + activity, R"({"dataAsset": {"type": "Tests.Velmora.TestActivityDescription",
            "fields": {"Id": ")" + activity + R"(", "MaxMistakes": 1,
            "Environment": "Assets/Tests/Flow/Environment.prefab", "ObjectTemplate": "Assets/Tests/Flow/Object.prefab",
            "Bundles": [)" + bundle("tests-flow-activities") + R"(]}}})");
    for (const auto& [level, activities] : Levels()) {
      // Joins the references with commas: the separator is left out while the list is still empty.
      // For fruits_3 the result holds fruits_3_a, a comma, then fruits_3_b.
      std::string list;
      for (const auto& activity : activities)
        list += (list.empty() ? "" : ", ") + std::string(R"({"asset": "Tests/Velmora/Flow/Activities/)") + activity + "\"}";
      // Only this level carries the flag itself. In berries the section carries it, and its level
      // berries_1 is registered as an ordinary one.
      const bool comingSoon = level == "veggies_soon";
      // The label is the last character of the id: fruits_3 shows "3" and veggies_soon shows "n".
      reg("Tests/Velmora/Flow/Levels/" + level, R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraLevelDescription",
          "fields": {"Id": ")" + level + R"(", "LabelText": ")" + level.substr(level.size() - 1) + R"(",
          "IsComingSoon": )" + (comingSoon ? "true" : "false") + R"(, "Activities": [)" + list + "]}}}");
    }
    // Written by hand because it has another description type and names no environment, template,
    // bundle or mistake limit.
    reg("Tests/Velmora/Flow/Activities/veggies_video_a", R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraVideoActivity",
        "fields": {"Id": "veggies_video_a"}}})");
    // The id has to match the entry in the veggies section, which refers to the level by this
    // path.
    reg("Tests/Velmora/Flow/Levels/veggies_video", R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraLevelDescription",
        "fields": {"Id": "veggies_video", "LabelText": "V",
        "Activities": [{"asset": "Tests/Velmora/Flow/Activities/veggies_video_a"}]}}})");
    // A bare object with nothing but a name. The nuts section reaches it through the
    // PlainIcon.prefab key of tests-flow-common.
    Eng::Resources::Register("Tests/Velmora/Flow/PlainIcon",
                             Eng::Content::ParseTemplate(R"({"template": {"name": "PlainIcon"}})", "icon"));
    std::string sections;
    // Runs after the levels are registered and gathers the references that the course description
    // below takes as its Sections.
    for (const auto& section : Sections()) {
      std::string list;
      for (const auto& level : section.levels)
        list += (list.empty() ? "" : ", ") + std::string(R"({"asset": "Tests/Velmora/Flow/Levels/)") + level + "\"}";
      const std::string& id = section.id;
      // For fruits the bundle is tests-flow-fruits, and the localization list holds
      // tests-flow-fruits-loc-english; for sections without voices that list is empty. The two
      // view paths are the same in every section, and each section's own bundle has both as keys.
      reg("Tests/Velmora/Flow/Sections/" + id, R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraSectionDescription",
          "fields": {"Id": ")" + id + R"(", "Name": ")" + id + R"(", "NameTid": "Velmora_Section_)" + id + R"(",
          "IsComingSoon": )" + (section.comingSoon ? "true" : "false") + R"(,
          "SelectLevelView": {"_path": "Assets/Velmora/Flow/LevelMap.prefab"},
          "LevelResultView": {"_path": "Assets/Velmora/Flow/LevelResultView.prefab"},
          "Bundle": )" + bundle("tests-flow-" + id) + R"(,
          "Icon": {"_path": ")" + section.icon + R"("},
          "LocalizationBundles": [)" + (section.voices ? bundle("tests-flow-" + id + "-loc-english") : "") + R"(],
          "Levels": [)" + list + "]}}}");
      sections += (sections.empty() ? "" : ", ") + std::string(R"({"asset": "Tests/Velmora/Flow/Sections/)") + id + "\"}";
    }
    // Gives a reference by bundle path. The "asset" references used for sections, levels and
    // activities name the registered path directly instead and need no bundle entry.
    auto reference = [](const std::string& path) { return R"({"_path": ")" + path + "\"}"; };
    // Each path under Common has to be a key of a bundle the config names: the voice answers are
    // in tests-flow-loc-english, the rest in tests-flow-common.
    reg("Tests/Velmora/Flow/Course", R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraDescription", "fields": {
        "Common": {
          "VelmoraCamera": )" + reference("Assets/Velmora/Common/VelmoraCamera.prefab") + R"(,
          "SelectSectionWindow": )" + reference("Assets/Velmora/Flow/SelectSectionWindow.prefab") + R"(,
          "SelectLevelWindow": )" + reference("Assets/Velmora/Flow/SelectLevelWindow.prefab") + R"(,
          "LevelWindow": )" + reference("Assets/Velmora/Flow/LevelWindow.prefab") + R"(,
          "SoundPrefab": )" + reference("Assets/Velmora/Common/VelmoraSound.prefab") + R"(,
          "MusicPrefab": )" + reference("Assets/Velmora/Common/VelmoraMusic.prefab") + R"(,
          "MusicSound": )" + reference("Assets/Velmora/Music/VM_Music_Menu.wav") + R"(,
          "LevelMusicSound": )" + reference("Assets/Velmora/Music/VM_Music_Level.wav") + R"(,
          "RightAnswers": [)" + reference("Assets/Velmora/Voice/English/VM_Right_1_English.wav") + R"(],
          "WrongAnswers": [)" + reference("Assets/Velmora/Voice/English/VM_Wrong_1_English.wav") + R"(]},
        "Sections": [)" + sections + "]}}}");
    // The description's path is a key of tests-flow-common, so the config has to list that bundle
    // for the course to be found. The wait window's path lies under Assets/Resources and is in
    // none of the course's bundles.
    reg(FlowConfigPath, R"({"dataAsset": {"type": "Halcyra.Velmora.VelmoraConfig", "fields": {
        "VelmoraDescription": {"_path": "Assets/Tests/Flow/FlowCourse.asset"},
        "WaitWindow": {"_path": "Assets/Resources/Velmora/Flow/WaitWindow.prefab"},
        "CommonBundles": [)" + bundle("tests-flow-common") + R"(],
        "LocalizationBundles": [)" + bundle("tests-flow-loc-english") + "]}}}");
  }

  // The bundle files of the course: name -> file text.
  static std::map<std::string, std::string> Bundles() {
    // Composes one bundle file from pairs of bundle path and registered path. A pair A.prefab, T/A
    // in bundle b gives {"name": "b", "assets": {"A.prefab": {"content": "T/A"}}}. Nothing is
    // escaped, so names and paths must not contain quotes or backslashes.
    auto file = [](const std::string& name, const std::vector<std::pair<std::string, std::string>>& assets) {
      std::string text = R"({"name": ")" + name + R"(", "assets": {)";
      for (std::size_t i = 0; i < assets.size(); ++i)
        text += (i ? ", " : "") + ("\"" + assets[i].first + R"(": {"content": ")" + assets[i].second + "\"}");
      return text + "}}";
    };
    // The map keeps the names sorted, and Manifest numbers the bundles in that order.
    std::map<std::string, std::string> bundles{
        {"tests-flow-common",
         file("tests-flow-common", {{"Assets/Tests/Flow/FlowCourse.asset", "Tests/Velmora/Flow/Course"},
                                    {"Assets/Velmora/Common/VelmoraCamera.prefab", "Velmora/Flow/VelmoraFlowCamera"},
                                    {"Assets/Velmora/Common/VelmoraSound.prefab", "Velmora/Common/VelmoraSound"},
                                    {"Assets/Velmora/Common/VelmoraMusic.prefab", "Velmora/Common/VelmoraMusic"},
                                    {"Assets/Velmora/Flow/SelectSectionWindow.prefab", "Velmora/Flow/SelectSectionWindow"},
                                    {"Assets/Velmora/Flow/SelectLevelWindow.prefab", "Velmora/Flow/SelectLevelWindow"},
                                    {"Assets/Velmora/Flow/LevelWindow.prefab", "Velmora/Flow/LevelWindow"},
                                    {"Assets/Velmora/Flow/SectionIcon.prefab", "Velmora/Flow/SectionIcon"},
                                    {"Assets/Tests/Flow/PlainIcon.prefab", "Tests/Velmora/Flow/PlainIcon"},
                                    {"Assets/Velmora/Music/VM_Music_Menu.wav", "Velmora/Music/VM_Music_Menu"},
                                    {"Assets/Velmora/Music/VM_Music_Level.wav", "Velmora/Music/VM_Music_Level"}})},
        {"tests-flow-loc-english",
         file("tests-flow-loc-english",
              {{"Assets/Velmora/Voice/English/VM_Right_1_English.wav", "Velmora/Voice/English/VM_Right_1_English"},
               {"Assets/Velmora/Voice/English/VM_Wrong_1_English.wav", "Velmora/Voice/English/VM_Wrong_1_English"}})},
        {"tests-flow-fruits-loc-english",
         file("tests-flow-fruits-loc-english",
              {{"Assets/Velmora/Voice/English/VM_Number_1_English.wav", "Velmora/Voice/English/VM_Number_1_English"}})},
        {"tests-flow-activities",
         file("tests-flow-activities", {{"Assets/Tests/Flow/Environment.prefab", "Tests/Velmora/Flow/Environment"},
                                        {"Assets/Tests/Flow/Object.prefab", "Tests/Velmora/Flow/Object"}})}};
    // Every section gets a bundle, the coming soon ones included, since Register names one for
    // each of them.
    for (const auto& section : Sections())
      bundles["tests-flow-" + section.id] =
          file("tests-flow-" + section.id, {{"Assets/Velmora/Flow/LevelMap.prefab", "Velmora/Flow/LevelMap"},
                                            {"Assets/Velmora/Flow/LevelResultView.prefab", "Velmora/Flow/LevelResultView"}});
    return bundles;
  }

  // The manifest of the course's bundles (the built-in ones of the
  // application after them), without the names left out.
  static Halcyra::Gamelib::AssetBundles::AssetBundleJsonManifest Manifest(const std::vector<std::string>& leftOut = {}) {
    Halcyra::Gamelib::AssetBundles::AssetBundleJsonManifest manifest;
    // Counts the left-out bundles as well, so leaving one out does not change the values of the
    // others: tests-flow-nuts is seventh by name and keeps "f107" even without tests-flow-common.
    int n = 0;
    for (const auto& [name, text] : Bundles()) {
      ++n;
      if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) continue;
      Halcyra::Gamelib::AssetBundles::AssetBundleJsonManifestItem item;
      item.Description = {name, "f10" + std::to_string(n)};
      manifest.Items.push_back(item);
    }
    return manifest;
  }
};

// --- the device ---

class FlowDevice {
 public:
  struct Options {
    std::string name = "flow";
    // Empty: a fresh folder. A folder a previous device wrote: a restart.
    std::filesystem::path persistentDataPath;
    // Read only for the test course. A bundle left out here is still served at the update address;
    // just its manifest item is missing.
    std::vector<std::string> leftOutOfManifest;
    // The course played: the test course, or one of the application's
    // (with the built-in manifest as the current one).
    std::string configPath = FlowConfigPath;
    // Answers of the update address for a bundle, in place of its file.
    std::map<std::string, std::vector<Web::FakeAnswer>> bundleAnswers;
  };

  // Static because it runs in the constructor's initializer list, before any member exists.
  static Eng::DeviceOptions DeviceOptionsOf(const Options& options) {
    auto device = ContentPackOptions(options.name);
    device.persistentDataPath = options.persistentDataPath;
    return device;
  }

  FlowDevice() : FlowDevice(Options{}) {}
  // Members are built in the order of their declaration, so the device is made from options before
  // _options takes them over. The body has to read _options, as options has been moved from by
  // then.
  explicit FlowDevice(Options options) : device(DeviceOptionsOf(options)), scope(device), _options(std::move(options)) {
    // Comes before FlowCourse::Register, whose JSON names a type registered here. Later devices in
    // the same process find the types already registered.
    RegisterVelmoraTestTypes();
    using Quarn::Service::ServiceContainer;
    // A fixed size keeps the screen points that the taps use the same from run to run.
    Eng::Screen::SetResolution(1920, 1080);
    // The course has voice bundles for English alone, so the language must not depend on the
    // machine.
    Quarn::Engine::Localization::Localizator::SetForcedLanguage(
        std::make_shared<Quarn::Engine::Localization::LanguageInfo>("English", false, ""));
    // Put in place before the services are added and initialized, so that their requests meet the
    // scripted answers.
    web = std::make_shared<Web::FakeTransport>(device);
    Web::WebTransport::Set(web);
    // Each bundle answers with its file text unless the options give a list of answers for it. The
    // loop goes over the course's own bundles, so an entry of bundleAnswers under any other name
    // has no effect.
    for (const auto& [name, text] : FlowCourse::Bundles()) {
      const auto answers = _options.bundleAnswers.find(name);
      if (answers != _options.bundleAnswers.end())
        web->Script("GET", std::string(FlowBundlesUrl) + name, answers->second);
      else
        web->Script(std::string(FlowBundlesUrl) + name, Web::FakeAnswer::Text(text));
    }
    FlowCourse::Register();
    Eng::SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
    auto layer = ServiceContainer::PermanentServices();
    ui = layer->Add<::Lessons::UI::UIController>(Dedoreruz::UiControllerCreator::Create());
    StandaloneVelmoraOptions host;
    host.bundlesUpdateUrl = FlowBundlesUrl;
    AddStandaloneVelmoraServices(*layer, host);
    // Has to follow both additions above, so that the UI controller and the host's services are in
    // the layer when it is initialized.
    ServiceContainer::InitializeLayer(ServiceContainer::PermanentLayerId);
  }

  // Disposes the flow while the device, its scope and the services still exist, as members are
  // destroyed only after this body. The flow is null when a test never called Start.
  ~FlowDevice() {
    if (flow) flow->Dispose();
  }

  // Waits for the bundle manager, then starts the flow through the host.
  void Start() {
    // Stays empty for a course other than the test one, which leaves the built-in manifest in use.
    std::optional<Halcyra::Gamelib::AssetBundles::AssetBundleJsonManifest> manifest;
    if (_options.configPath == FlowConfigPath) manifest = FlowCourse::Manifest(_options.leftOutOfManifest);
    // The readiness check is polled once a frame, for 30 frames at most.
    device.RunUntil([&] { return StandaloneVelmoraBundlesReady(manifest); }, 30);
    flow = std::make_shared<StandaloneVelmoraFlow>(_options.configPath);
    game = flow->Game();
  }

  // The other lookups and the world taps dereference this without a check, so call them only once
  // the flow has set up its context.
  std::shared_ptr<VelmoraContextProvider> Provider() const {
    return Quarn::Service::ServiceContainer::GetService<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer);
  }
  // Null when the context is not the stand-alone one; Data() likewise gives null for another kind
  // of data controller.
  std::shared_ptr<StandaloneVelmoraApplicationSpecificContext> Host() const {
    return std::dynamic_pointer_cast<StandaloneVelmoraApplicationSpecificContext>(
        Provider()->VelmoraApplicationSpecificContext());
  }
  std::shared_ptr<VelmoraLevelDataController> Data() const {
    return std::dynamic_pointer_cast<VelmoraLevelDataController>(Provider()->Data());
  }
  // Null before Start and also while a state of another type is current, so a test can wait for a
  // state by running frames until this is not null.
  template <class S>
  std::shared_ptr<S> State() const {
    return game ? std::dynamic_pointer_cast<S>(game->CurrentState()) : nullptr;
  }
  // Compares ids exactly, as in Section("nuts"); an unknown id gives null.
  SectionHandle Section(const std::string& id) const {
    for (const auto& section : Provider()->Description()->Sections)
      if (section->Id == id) return section;
    return nullptr;
  }

  // A finger on a window's element (an overlay canvas: its world point is
  // the screen point).
  static void Tap(const Eng::Component* element) {
    // Takes the transform's own position, so that point has to lie on the part of the element that
    // takes touches.
    const auto p = element->GetTransform()->Position();
    Eng::SimulatedInput::Tap(p.x, p.y);
  }
  // A finger on a world point, seen through the course camera.
  void TapWorld(Eng::Vector3 point) const {
    const auto screen = Provider()->Camera()->WorldToScreenPoint(point);
    Eng::SimulatedInput::Tap(screen.x, screen.y);
  }
  // The same projection TapWorld uses, without the tap, for tests that need the point itself.
  Eng::Vector2 ScreenOf(Eng::Vector3 point) const {
    const auto screen = Provider()->Camera()->WorldToScreenPoint(point);
    return {screen.x, screen.y};
  }
  bool RunUntil(const std::function<bool()>& predicate, int maxFrames = 600) {
    return device.RunUntil(predicate, maxFrames);
  }

  // Device and scope come first so that they are destroyed last, after the pointers below have let
  // go of what they hold.
  Eng::Device device;
  Eng::Device::Scope scope;
  std::shared_ptr<Web::FakeTransport> web;
  std::shared_ptr<::Lessons::UI::UIController> ui;
  // Null until Start, as is game.
  std::shared_ptr<StandaloneVelmoraFlow> flow;
  // The flow's controller (kept here after the child has left it).
  std::shared_ptr<Core::VelmoraGameController> game;

 private:
  Options _options;
};

}  // namespace Halcyra::Velmora::Testing
