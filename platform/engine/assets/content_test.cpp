/*
 * Checks how content files become objects: loading templates, data assets and texts, cloning them,
 * reading the project table and reporting malformed input. Most tests load files under
 * "Tests/Engine" and compare them with fixed values, so those files and these expectations must
 * change together. Static calls such as Resources::Load act on the device whose scope is open, and
 * the fixture keeps one open for the whole test. Component hooks write lines to the current
 * device's trace; Take returns the lines so far and clears them, which is why tests call it just
 * before the step they want to observe.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "platform/engine/assets/content.h"
#include "platform/engine/scene/engine_test_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/assets/text_asset.h"
#include "platform/engine/physics/layer_collisions_2d.h"
#include "platform/engine/scene/world.h"
#include "platform/runtime/type_registry.h"

namespace EngineTests {

// The names registered here are the ones content files and error messages use, such as
// "EngineTests.Mover" in a component's "type". Renaming one breaks the files and the expected
// messages below.
SYSTEM_TYPE_REGISTRATION(RegisterEngineTestTypes, "EngineTests", module, Eng::RegisterEngineTypes) {
  module.Enum<Mode>("EngineTests.Mode", {{"Idle", Mode::Idle}, {"Run", Mode::Run}, {"Jump", Mode::Jump}});
  module.Enum<Flags>("EngineTests.Flags",
                     {{"None", Flags::None}, {"A", Flags::A}, {"B", Flags::B}, {"C", Flags::C}}, true);
  module.Types<Stats, Note, Config, Helper, Mover, Stepper>();
}

}  // namespace EngineTests

namespace Eng {
namespace {

using EngineTests::Config;
using EngineTests::Helper;
using EngineTests::Mover;
using Lines = std::vector<std::string>;

class ContentTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite and so before any fixture creates its device,
  // which means the types are known when content is first loaded.
  static void SetUpTestSuite() { EngineTests::RegisterEngineTestTypes(); }
  // The device must be declared before its scope: members are destroyed in reverse order, so the
  // scope closes while the device still exists.
  Device device{Testing::FixedStepOptions()};
  Device::Scope scope{device};
  Lines Take() { return Testing::CurrentTrace().Take(); }
};

// Reads one template that uses many field kinds and compares each field with the value in its
// file. References are checked against objects found by walking the hierarchy, so a reference to
// some other object with equal values would fail.
TEST_F(ContentTest, ATemplateLoadsOnceWithEveryFieldKindAndRunsNoHooks) {
  auto root = Resources::Load<SceneObject>("Tests/Engine/Mover");
  ASSERT_TRUE(root);
  EXPECT_EQ(Resources::Load<SceneObject>("Tests/Engine/Mover"), root) << "the same instance";
  EXPECT_TRUE(root->IsTemplate());
  EXPECT_FALSE(root->ActiveInHierarchy());
  EXPECT_EQ(root->Name(), "Mover");
  EXPECT_EQ(root->Tag(), "Player");
  EXPECT_EQ(root->Layer(), 3);
  EXPECT_FLOAT_EQ(root->GetTransform()->LocalPosition().z, 3.0f);
  EXPECT_NEAR(root->GetTransform()->LocalEulerAngles().z, 90.0f, 1e-4f);

  auto mover = root->GetComponent<Mover>();
  ASSERT_TRUE(mover);
  // Asking for a component type at a template's path gives the component on the loaded root, not a
  // second copy.
  EXPECT_EQ(Resources::Load<Mover>("Tests/Engine/Mover"), mover);
  EXPECT_FLOAT_EQ(mover->_speed, 2.5f);
  EXPECT_EQ(mover->_count, 3);
  EXPECT_EQ(mover->_label, "runner");
  EXPECT_TRUE(mover->_flag);
  EXPECT_EQ(mover->_mode, EngineTests::Mode::Jump);
  EXPECT_EQ(static_cast<int>(mover->_flags), 5);
  EXPECT_FLOAT_EQ(mover->_offset.y, 0.5f);
  EXPECT_FLOAT_EQ(mover->_tint.r, 1.0f);
  // An alpha byte of 128 becomes 128/255, about 0.502, hence the comparison with a tolerance.
  EXPECT_NEAR(mover->_tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(mover->_turn.EulerAngles().y, 90.0f, 1e-4f);
  EXPECT_EQ(mover->_levels, (std::vector<int>{1, 2, 3}));
  // Find takes a '/'-separated path of child names starting below this transform, so the root's
  // own name is not part of it.
  auto arm = root->GetTransform()->Find("Arm");
  auto hand = root->GetTransform()->Find("Arm/Hand");
  ASSERT_EQ(mover->_targets.size(), 2u);
  EXPECT_EQ(mover->_targets[0], arm);
  EXPECT_EQ(mover->_targets[1], hand);
  EXPECT_EQ(mover->_child, hand->Owner());
  EXPECT_EQ(mover->_self, mover);
  EXPECT_EQ(mover->_helper, hand->GetComponent<Helper>());
  EXPECT_EQ(mover->_stats.hp, 10);
  EXPECT_EQ(mover->_stats.anchor, arm);
  ASSERT_TRUE(mover->_note);
  EXPECT_EQ(mover->_note->text, "hello");
  EXPECT_FALSE(mover->_maybe.has_value());
  // An asset reference leads to the same instance that a direct load gives. The same holds one
  // step further, for the ball that the config refers to.
  EXPECT_EQ(mover->_config, Resources::Load<Config>("Tests/Engine/Config"));
  EXPECT_EQ(mover->_config->_ball, Resources::Load<SceneObject>("Tests/Engine/Ball"));
  EXPECT_EQ(mover->_ball, mover->_config->_ball);
  EXPECT_FALSE(root->GetComponents<Helper>().front()->Enabled());

  // Loading ran only the after-loading hook, no lifecycle.
  for (auto& line : Take()) EXPECT_TRUE(line.ends_with(".OnAfterDeserialize")) << line;
  // Templates are not in any scene.
  EXPECT_FALSE(FindObjectOfType<Mover>(true));
  EXPECT_TRUE(FindAllSceneObjects(true).empty());
}

// Each of these failures gives an empty handle and no exception, so callers can test the handle.
TEST_F(ContentTest, ResourcesGiveNoneForMissingPathsOtherTypesAndEscapingPaths) {
  EXPECT_FALSE(Resources::Load("Tests/Engine/Nothing"));
  // The file exists but holds another kind of object: a template is no Config, and the ball has no
  // Mover.
  EXPECT_FALSE(Resources::Load<Config>("Tests/Engine/Mover"));
  EXPECT_FALSE(Resources::Load<Mover>("Tests/Engine/Ball"));
  EXPECT_FALSE(Resources::Load("Tests/Engine/Level")) << "scenes load through the scene manager";
  // A path that climbs out of the root is refused even if it then leads back to an existing file.
  // Absolute paths and backslashes are refused as well.
  EXPECT_FALSE(Resources::Load("../content/Tests/Engine/Ball"));
  EXPECT_FALSE(Resources::Load("/etc/passwd"));
  EXPECT_FALSE(Resources::Load("Tests\\Engine\\Ball"));
  EXPECT_TRUE(Resources::Exists("Tests/Engine/Ball"));
  EXPECT_FALSE(Resources::Exists("Tests/Engine/Nothing"));

  auto text = Resources::Load<TextAsset>("Tests/Engine/Readme");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "hello text\n");
  // Text() is 11 characters long and the file has 14 bytes. The difference of three is the length
  // of a UTF-8 byte order mark, which Bytes() keeps.
  EXPECT_EQ(text->Bytes().size(), 14u);
  auto plain = Resources::Load<TextAsset>("Tests/Engine/Plain");
  ASSERT_TRUE(plain) << "JSON that is no template is text";
  EXPECT_EQ(plain->Text(), "{\"a\": 1}\n");
}

// A request completes in one of two ways: the next frame finishes it, or reading its asset earlier
// forces the load on the spot.
TEST_F(ContentTest, AsynchronousLoadsAreDoneAtTheNextFrameOrWhenRead) {
  auto request = Resources::LoadAsync("Tests/Engine/Ball");
  EXPECT_FALSE(request->IsDone());
  device.StepFrame();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->AssetAs<SceneObject>(), Resources::Load<SceneObject>("Tests/Engine/Ball"));
  auto early = Resources::LoadAsync("Tests/Engine/Config");
  // No frame is stepped before this read, so it is the read itself that completes the request.
  EXPECT_TRUE(early->AssetAs<Config>());
  EXPECT_TRUE(early->IsDone());
}

// Clones a template and checks three kinds of reference: those to objects inside the template must
// point at the clone's counterparts, those to assets and other templates stay as they are, and
// nested plain objects are copied.
TEST_F(ContentTest, CloningCopiesFieldsDeepAndRemapsReferencesInsideTheTemplate) {
  auto templ = Resources::Load<SceneObject>("Tests/Engine/Mover");
  auto source = templ->GetComponent<Mover>();
  // Set on the template so that the check below can tell a field left at its default from one that
  // was copied.
  source->runtimeValue = 7;
  // Drops the lines written while loading, so the list compared below starts with the clone.
  Take();
  auto clone = Instantiate(*templ);
  EXPECT_FALSE(clone->IsTemplate());
  EXPECT_TRUE(clone->ActiveInHierarchy());
  EXPECT_EQ(clone->Name(), "Mover") << "a clone keeps the name exactly";
  EXPECT_NE(clone->GetInstanceID(), templ->GetInstanceID());
  EXPECT_EQ(clone->Tag(), "Player");
  EXPECT_EQ(clone->Layer(), 3);
  EXPECT_FLOAT_EQ(clone->GetTransform()->Position().x, 1.0f);
  EXPECT_FLOAT_EQ(clone->GetTransform()->LocalScale().x, 2.0f);

  auto copy = clone->GetComponent<Mover>();
  auto arm = clone->GetTransform()->Find("Arm");
  auto hand = clone->GetTransform()->Find("Arm/Hand");
  EXPECT_EQ(copy->_self, copy);
  EXPECT_EQ(copy->_child, hand->Owner());
  EXPECT_EQ(copy->_targets[0], arm);
  EXPECT_EQ(copy->_targets[1], hand);
  EXPECT_EQ(copy->_helper, hand->GetComponent<Helper>());
  EXPECT_EQ(copy->_stats.anchor, arm) << "references inside records are remapped";
  EXPECT_EQ(copy->_config, source->_config) << "assets are shared";
  EXPECT_EQ(copy->_ball, source->_ball) << "references to other templates are kept";
  ASSERT_TRUE(copy->_note);
  EXPECT_NE(copy->_note, source->_note) << "nested objects are copied";
  EXPECT_EQ(copy->_note->text, "hello");
  EXPECT_EQ(copy->runtimeValue, 0) << "run-time fields start at their defaults";
  EXPECT_FALSE(clone->GetComponents<Helper>().front()->Enabled());
  EXPECT_FALSE(hand->Owner()->ActiveSelf());

  // The hooks run in three passes: before-serialise on the whole source, after-deserialise on the
  // whole copy, then the wake-up. Mover.Helper is disabled, so it gets Awake without OnEnable; the
  // hand's object is inactive, so its helper gets neither yet.
  EXPECT_EQ(Take(), (Lines{"Mover.Mover.OnBeforeSerialize", "Mover.Helper.OnBeforeSerialize",
                           "Hand.Helper.OnBeforeSerialize", "Mover.Mover.OnAfterDeserialize",
                           "Mover.Helper.OnAfterDeserialize", "Hand.Helper.OnAfterDeserialize",
                           "Mover.Mover.Awake", "Mover.Mover.OnEnable", "Mover.Helper.Awake"}))
      << "source hooks, copy hooks, then awake/enable where active (the hand is inactive)";

  // Changing the copy leaves the template alone.
  copy->_levels.push_back(9);
  copy->_note->count = 99;
  EXPECT_EQ(source->_levels.size(), 3u);
  EXPECT_EQ(source->_note->count, 2);
}

// Tries the overloads of Instantiate. The template sits at local x = 1 and the parent at x = 10,
// so the result shows whether the stored position was taken as local or as world.
TEST_F(ContentTest, CloneFormsPlaceTheCopyByParentOrWorldValues) {
  auto templ = Resources::Load<SceneObject>("Tests/Engine/Mover");
  auto parent = SceneObject::Create("Parent");
  parent->GetTransform()->SetLocalPosition({10, 0, 0});

  // With a parent alone the stored values stay local: local x is 1 and world x is 10 + 1 = 11.
  auto under = Instantiate(*templ, parent->GetTransform().Get());
  EXPECT_EQ(under->GetTransform()->Parent(), parent->GetTransform());
  EXPECT_FLOAT_EQ(under->GetTransform()->LocalPosition().x, 1.0f) << "parent-relative";
  EXPECT_FLOAT_EQ(under->GetTransform()->Position().x, 11.0f);

  // The given position and rotation replace the template's own, including its 90 degree turn about
  // z, but the scale is still the template's.
  auto placed = Instantiate(*templ, Vector3(5, 5, 5), Quaternion::Identity());
  EXPECT_EQ(placed->GetTransform()->Parent(), nullptr);
  EXPECT_FLOAT_EQ(placed->GetTransform()->Position().y, 5.0f);
  EXPECT_NEAR(placed->GetTransform()->EulerAngles().z, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(placed->GetTransform()->LocalScale().x, 2.0f) << "the template's scale";

  // With true the stored values count as world values: world x stays 1, so the local x under the
  // parent must be 1 - 10 = -9.
  auto worldSpace = Instantiate(*templ, parent->GetTransform().Get(), true);
  EXPECT_FLOAT_EQ(worldSpace->GetTransform()->Position().x, 1.0f);
  EXPECT_FLOAT_EQ(worldSpace->GetTransform()->LocalPosition().x, -9.0f);

  // Cloning a component clones its object and gives the counterpart.
  auto handTemplate = templ->GetTransform()->Find("Arm/Hand")->GetComponent<Helper>();
  // The copy begins at the component's own object, not at the template's root, so the hand arrives
  // without a parent.
  auto handCopy = Instantiate(*handTemplate);
  EXPECT_EQ(handCopy->Name(), "Hand");
  EXPECT_EQ(handCopy->GetTransform()->Parent(), nullptr);
  EXPECT_FALSE(handCopy->Owner()->ActiveSelf()) << "the hand template is inactive";
  Take();
  // Awake was held back because the copy was inactive. The first activation runs it, followed by
  // OnEnable.
  handCopy->Owner()->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"Hand.Helper.Awake", "Hand.Helper.OnEnable"}));
}

// The source of a clone may itself be a clone. Its present field values are copied, and references
// inside it are remapped to the new object, not left pointing at the first one.
TEST_F(ContentTest, CloningALiveObjectCopiesItsCurrentValues) {
  auto templ = Resources::Load<SceneObject>("Tests/Engine/Mover");
  auto first = Instantiate(*templ);
  // The template's value is 3, so finding 42 in the second clone shows that the live object was
  // read.
  first->GetComponent<Mover>()->_count = 42;
  auto second = Instantiate(*first);
  auto copy = second->GetComponent<Mover>();
  EXPECT_EQ(copy->_count, 42);
  EXPECT_EQ(copy->_self, copy);
  EXPECT_EQ(copy->_child, second->GetTransform()->Find("Arm/Hand")->Owner());
}

// A data asset can be cloned like a template: serialised fields and asset references carry over,
// while a run-time field starts at its default.
TEST_F(ContentTest, DataAssetsLoadWithTheirHooksAndCopyIndependently) {
  auto config = Resources::Load<Config>("Tests/Engine/Config");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->Name(), "Config");
  EXPECT_EQ(config->_level, 4);
  config->runtimeValue = 3;
  auto copy = Instantiate(*config);
  EXPECT_NE(copy, config);
  EXPECT_EQ(copy->_title, "Easy");
  EXPECT_EQ(copy->_ball, config->_ball);
  EXPECT_EQ(copy->runtimeValue, 0);
  copy->_title = "Hard";
  EXPECT_EQ(config->_title, "Easy");
  // Destruction is deferred. The handle still holds after the call and becomes empty once the
  // frame has been stepped, while the original asset is untouched.
  Object::Destroy(copy.Get());
  EXPECT_TRUE(copy);
  device.StepFrame();
  EXPECT_FALSE(copy);
  EXPECT_TRUE(config);
}

TEST_F(ContentTest, EachDeviceLoadsItsOwnCopyOfTheContent) {
  auto here = Resources::Load<Config>("Tests/Engine/Config");
  here->runtimeValue = 1;
  // A second device with a scope of its own. From the inner scope on, loads go to that device
  // until the end of the test.
  Device other(Testing::FixedStepOptions("other"));
  Device::Scope otherScope(other);
  auto there = Resources::Load<Config>("Tests/Engine/Config");
  EXPECT_NE(here.Get(), there.Get());
  // The value 1 set on the first device's asset does not appear here, so run-time changes stay
  // within one device.
  EXPECT_EQ(there->runtimeValue, 0);
}

// Two devices given the same steps must write identical traces, instance ids included, so the
// order of creation has to be the same in both.
TEST_F(ContentTest, TwoDevicesInstantiateInLockstepWithTheSameOrder) {
  Device pupil(Testing::FixedStepOptions("pupil"));
  auto spawnAtFrameTwo = [](Device& d) {
    d.AddPhaseHook(FramePhase::Update, [](Device& self) {
      // Limits the hook to a single frame, so each device makes exactly one clone.
      if (self.Clock().FrameCount() != 2) return;
      auto clone = Instantiate(*Resources::Load<SceneObject>("Tests/Engine/Mover"));
      // Puts the id into the trace, so a difference in numbering fails the comparison even when
      // the hooks ran in the same order.
      Testing::CurrentTrace().Add("clone id " + std::to_string(clone->GetInstanceID()));
    });
  };
  spawnAtFrameTwo(device);
  spawnAtFrameTwo(pupil);
  // The devices take turns frame by frame, so state shared between them by mistake would be likely
  // to show. The frames after the clone give Start time to run.
  for (int f = 0; f < 4; ++f) {
    device.StepFrame();
    pupil.StepFrame();
  }
  Lines teacherTrace = Take();
  Lines pupilTrace;
  {
    // Take reads the current device's trace, so the pupil's lines can only be fetched while its
    // scope is open.
    Device::Scope pupilScope(pupil);
    pupilTrace = Take();
  }
  EXPECT_EQ(teacherTrace, pupilTrace);
  auto start = std::find(teacherTrace.begin(), teacherTrace.end(), "Mover.Mover.Awake");
  ASSERT_NE(start, teacherTrace.end());
  EXPECT_EQ(*(start + 1), "Mover.Mover.OnEnable");
  EXPECT_EQ(*(start + 2), "Mover.Helper.Awake");
  // The id line is added after Instantiate returns, so finding it right behind the three hook
  // lines shows that those ran inside the call. Start is looked for separately, as it comes at a
  // later point.
  EXPECT_TRUE((start + 3)->starts_with("clone id ")) << "awake and enable run inside the clone call";
  EXPECT_NE(std::find(teacherTrace.begin(), teacherTrace.end(), "Mover.Mover.Start"),
            teacherTrace.end());
}

// Components can be added by their registered name. Hooks run within the call, since the object is
// already active.
TEST_F(ContentTest, AddingComponentsByTypeName) {
  auto object = SceneObject::Create("Dyn");
  Take();
  auto added = object->AddComponent("EngineTests.Helper");
  EXPECT_TRUE(added.As<Helper>());
  EXPECT_EQ(Take(), (Lines{"Dyn.Helper.Awake", "Dyn.Helper.OnEnable"}));
  EXPECT_TRUE(object->AddComponent("Mover").As<Mover>()) << "a unique short name";
  // Asking for a base type gives the first match in the order of adding: the helper was added
  // before the mover.
  EXPECT_EQ(object->GetComponent(System::TypeOf<Behaviour>()), added);
  // An unknown name and a known type that is no component raise the same exception type.
  EXPECT_THROW(object->AddComponent("EngineTests.Nothing"), System::ArgumentException);
  EXPECT_THROW(object->AddComponent("EngineTests.Config"), System::ArgumentException);
}

// A message goes to the components in the order they were added, and arguments travel as std::any
// values, so the receiver's parameter type has to match what is stored.
TEST_F(ContentTest, CallsByNameReachEveryComponentThatHasTheMethodInOrder) {
  auto object = SceneObject::Create("Target");
  auto mover = object->AddComponent<Mover>();
  object->AddComponent<Helper>();
  Take();
  object->SendMessage("Ping");
  EXPECT_EQ(Take(), (Lines{"Target.Mover.Ping", "Target.Helper.Ping"}));
  const std::any five[] = {std::any(5)};
  object->SendMessage("Hit", five);
  EXPECT_EQ(mover->_count, 5);
  // This argument makes the receiver throw. SendMessage does not pass the exception on; it ends up
  // in the device's log, where exactly one is expected below.
  const std::any bad[] = {std::any(-1)};
  object->SendMessage("Hit", bad);
  object->SendMessage("Missing");
  // The last argument says whether a receiver is required. With false a missing one is accepted
  // silently, which is why two calls to "Missing" leave just one error.
  object->SendMessage("Missing", {}, false);
  EXPECT_EQ(device.Log().Messages(LogType::Exception).size(), 1u);
  EXPECT_EQ(device.Log().Messages(LogType::Error), (Lines{"No receiver for 'Missing' on Target"}));
}

TEST_F(ContentTest, DataAssetsByRunTimeType) {
  auto made = DataAsset::CreateInstance("EngineTests.Config");
  EXPECT_TRUE(made.As<Config>());
  // The type is registered, but it is a component, not a data asset, so it is refused.
  EXPECT_THROW(DataAsset::CreateInstance("EngineTests.Mover"), System::ArgumentException);
}

// Builds a small content root of its own, because the project table is read for the device's whole
// content folder and the shared test content should not have to change.
TEST_F(ContentTest, TheProjectTableGivesSceneBuildIndicesAndLayerNames) {
  // The process id keeps test processes that run at the same time out of each other's folders.
  auto dir = std::filesystem::temp_directory_path() / ("engine-project-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Scenes");
  {
    std::ofstream(dir / "project.json")
        << R"({"ignoredLayerCollisions": [["Rails", "Cargo"]], "scenes": ["Scenes/First"], "layers": {"8": "Cargo", "9": "Rails"}})";
    std::ofstream(dir / "Scenes/First.json")
        << R"({"scene": {"roots": [{"name": "Crate", "layer": "Cargo"}]}})";
  }
  DeviceOptions options;
  options.contentPath = dir;
  Device d(options);
  Device::Scope s(d);
  EXPECT_EQ(LayerMask::NameToLayer("Cargo"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  // An unknown layer name gives -1, so callers must test the result before shifting by it.
  EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
  EXPECT_EQ(LayerMask::LayerToName(9), "Rails");
  // The unknown name adds no bit: the mask is 256 + 512 = 768.
  EXPECT_EQ(LayerMask::GetMask({"Cargo", "Rails", "Nothing"}), (1 << 8) | (1 << 9));
  // The pairs named before the layers they name are read all the same.
  EXPECT_EQ(Content::IgnoredLayerCollisions(), (std::vector<std::pair<int, int>>{{9, 8}}));
  EXPECT_TRUE(LayerCollisions2D::GetIgnoreLayerCollision(8, 9));
  EXPECT_FALSE(LayerCollisions2D::GetIgnoreLayerCollision(8, 8));
  // The argument is an index into the table's "scenes" list. The frame stepped next comes before
  // the checks, so the scene is in place when they run.
  SceneManager::LoadScene(0);
  d.StepFrame();
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "First");
  EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 0);
  // The scene file gives the layer by name, and the object ends up with the number from the
  // project table.
  EXPECT_EQ(SceneObject::Find("Crate")->Layer(), 8);
  std::filesystem::remove_all(dir);
}

// The text of a content file and the complete message expected for it. A null message stands for
// parser wording, of which just the beginning is compared.
struct BadCase {
  const char* json;
  const char* message;
};

// Feeds broken templates straight to the parser and compares the full error text. Whatever was
// built before the error must be gone again, so the number of objects in the world is compared
// after each case.
TEST_F(ContentTest, MalformedTemplatesFailNamingTheFileAndTheFieldAndLeaveNothing) {
  // A message reads file, object path, then field. For the wrong entry in the child's list that is
  // "T/C" for the object and "_levels[1]" for the second element, as indices count from zero.
  const BadCase cases[] = {
      {R"({"template": {"name": "T", )", nullptr},  // malformed JSON: message from the parser
      {R"({"template": {"name": "T", "colour": 1}})", "content/Bad.json: T: colour: unknown key"},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Missing"}]}})",
       "content/Bad.json: T: components[0].type: unknown type 'EngineTests.Missing'"},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Config"}]}})",
       "content/Bad.json: T: components[0].type: 'EngineTests.Config' is not a component type"},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"_sped": 1}}]}})",
       "content/Bad.json: T: EngineTests.Mover._sped: 'EngineTests.Mover' has no serialised field "
       "'_sped'"},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"_speed": "fast"}}]}})",
       "content/Bad.json: T: EngineTests.Mover._speed: expected a number, got \"fast\""},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"_count": 1.5}}]}})",
       "content/Bad.json: T: EngineTests.Mover._count: expected a whole number, got 1.5"},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"_mode": "Fly"}}]}})",
       "content/Bad.json: T: EngineTests.Mover._mode: 'EngineTests.Mode' has no value 'Fly'"},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"_child": {"ref": "Nope"}}}]}})",
       "content/Bad.json: T: EngineTests.Mover._child: no object at \"Nope\""},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"_helper": {"ref": ""}}}]}})",
       "content/Bad.json: T: EngineTests.Mover._helper: no EngineTests.Helper on \"\""},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"_config": {"asset": "Tests/Engine/Ball"}}}]}})",
       "content/Bad.json: T: EngineTests.Mover._config: \"Tests/Engine/Ball\" holds no EngineTests.Config"},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"_config": {"asset": "Tests/None"}}}]}})",
       "content/Bad.json: T: EngineTests.Mover._config: no asset at \"Tests/None\""},
      {R"({"template": {"name": "T", "children": [{"name": "C", "components": [{"type": "EngineTests.Mover", "fields": {"_levels": [1, "x"]}}]}]}})",
       "content/Bad.json: T/C: EngineTests.Mover._levels[1]: expected a whole number, got \"x\""},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"_stats": {"hp": 1, "mana": 2}}}]}})",
       "content/Bad.json: T: EngineTests.Mover._stats.mana: 'EngineTests.Stats' has no serialised "
       "field 'mana'"},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"RuntimeValue": 2}}]}})",
       "content/Bad.json: T: EngineTests.Mover.RuntimeValue: 'EngineTests.Mover' has no serialised "
       "field 'RuntimeValue'"},
      {R"({"template": {"name": "T", "components": [{"type": "EngineTests.Mover", "fields": {"_tint": "red"}}]}})",
       "content/Bad.json: T: EngineTests.Mover._tint: a colour is \"#RRGGBB\" or \"#RRGGBBAA\", got "
       "\"red\""},
      {R"({"template": {"name": "T", "layer": 40}})", "content/Bad.json: T: layer: a layer is 0 to 31"},
  };
  // Some cases refer to this asset. Loading it before the objects are counted keeps its own
  // objects from looking like leftovers of a failed case.
  ASSERT_TRUE(Resources::Load("Tests/Engine/Ball"));  // a template the cases refer to
  // Clears what loading the ball may have written, so the check at the end sees just the cases'
  // own lines.
  Take();
  const std::size_t objectsBefore = World::Current().ObjectCount();
  for (const auto& c : cases) {
    try {
      // The second argument is merely the name used in messages; the text comes from the first, so
      // no such file has to exist.
      Content::ParseTemplate(c.json, "content/Bad.json");
      ADD_FAILURE() << "no error for " << c.json;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.File(), "content/Bad.json");
      if (c.message)
        EXPECT_EQ(std::string(e.what()), c.message);
      else
        EXPECT_TRUE(std::string(e.what()).starts_with("content/Bad.json: malformed JSON: "))
            << e.what();
    }
    EXPECT_EQ(World::Current().ObjectCount(), objectsBefore)
        << "nothing half-built stays after " << c.json;
  }
  EXPECT_TRUE(Take().empty()) << "no hooks ran";
}

// Loading a template also loads the assets it refers to, so a file that names itself would recurse
// without end if it were not detected.
TEST_F(ContentTest, ATemplateMayNotReferToItselfThroughAnAsset) {
  // The field refers to the very path the text is stored under below, which makes the shortest
  // possible circle.
  const std::string text =
      R"({"template": {"name": "Loop", "components": [{"type": "EngineTests.Mover", "fields": {"_ball": {"asset": "Tests/Engine/Loop"}}}]}})";
  auto dir = std::filesystem::temp_directory_path() / ("engine-content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Tests/Engine");
  { std::ofstream(dir / "Tests/Engine/Loop.json") << text; }
  DeviceOptions options;
  options.contentPath = dir;
  Device d(options);
  Device::Scope s(d);
  try {
    Resources::Load("Tests/Engine/Loop");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    // The message names the file and field where the circle closes and the path that was already
    // being loaded.
    EXPECT_EQ(std::string(e.what()),
              "content/Tests/Engine/Loop.json: Loop: EngineTests.Mover._ball: circular reference to "
              "\"Tests/Engine/Loop\"");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Eng
