/*
 * Checks how a strip fills, scrolls and recycles its tiles by reading cells, sources and child
 * names back from a generator on a simulated device. Activation fills a strip, so its fields are
 * set while its object is inactive; later moves of the camera or the generator reach it with the
 * next stepped frame. Where a test calls Script, a random source shared by device and fixture
 * makes the picks predictable and the draws countable. The second fixture adds registered scenes
 * as sources, whose tiles start empty and are filled when loads complete in later frames.
 */
#include "engine/behaviours/tile_generators.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/engine_integration_types.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/device/screen.h"

namespace Halcyra::Lib::TileGenerator {
namespace {

using Eng::Device;
using Eng::Handle;
using Eng::SceneObject;
using Eng::Vector3;
using Lines = std::vector<std::string>;

// A 1000 x 1000 screen and an orthographic camera of size 5 at the origin:
// the view spans x from -5 to 5, so tiles 2 units wide cover cells -3 to 3.
class TileStripTest : public ::testing::Test {
 protected:
  // Runs before the first fixture object is built, so the types are registered before a device
  // exists.
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
  Device device{Eng::Testing::FixedStepOptions("tiles")};
  // Declared after the device, so the scope ends before the device it refers to is destroyed.
  Device::Scope scope{device};
  Handle<Eng::Camera> camera;
  std::map<std::string, Handle<SceneObject>> templates;
  // Kept by the fixture as well as the device, so a test can push further values and read
  // DrawCount while the strip is running.
  std::shared_ptr<Eng::ScriptedRandom> scripted;

  void SetUp() override {
    Eng::Screen::SetResolution(1000, 1000);
    auto cam = SceneObject::Create("Camera");
    cam->TransformPtr()->SetPosition({0, 0, -10});
    camera = cam->AddComponent<Eng::Camera>();
    for (const char* name : {"A", "B", "C"})
      templates[name] = Eng::Content::ParseTemplate(
          std::string(R"({"template": {"name": ")") + name + R"(", "transform": {"position": [0, 1, 2]}}})",
          std::string("content/Tests/") + name + ".json");
  }
  // The values are used up in draw order; with none left, a draw gives its lowest value, which
  // picks the first candidate.
  void Script(std::vector<int> ints) {
    scripted = std::make_shared<Eng::ScriptedRandom>();
    for (int v : ints) scripted->PushInt(v);
    device.SetRandomSource(scripted);
  }
  // A generator filled on its activation.
  Handle<SceneObjectHorizontalTileGenerator> Strip(const std::string& sources, int extraTiles = 0,
                                                   float width = 2.0f) {
    auto object = SceneObject::Create("Strip");
    // An active object would run Awake inside AddComponent, while Tiles is still empty, and the
    // strip would stay unfilled until a later frame.
    object->SetActive(false);
    auto strip = object->AddComponent<SceneObjectHorizontalTileGenerator>();
    for (char c : sources) strip->Tiles.push_back(templates[std::string(1, c)]);
    strip->TileSize = {width, 1.0f};
    strip->ExtraTiles = extraTiles;
    object->SetActive(true);
    return strip;
  }
  // "cell:source" for every tile, in cell order.
  static Lines Layout(const SceneObjectHorizontalTileGenerator& strip) {
    // The map sorts by cell, and two tiles on one cell would collapse into a single entry, so
    // tests that care about the tile count check CurrentTiles().size() as well.
    std::map<int, std::string> cells;
    for (const auto& tile : strip.CurrentTiles()) cells[tile->Position] = tile->Source->Name();
    Lines out;
    for (const auto& [cell, source] : cells) out.push_back(std::to_string(cell) + ":" + source);
    return out;
  }
  // Sibling order, not cell order: SetCaption makes a tile the last child, so the list runs from
  // the tile placed longest ago to the latest one.
  static Lines ChildNames(const SceneObjectHorizontalTileGenerator& strip) {
    Lines out;
    for (auto* child : strip.Owner()->TransformPtr()->ChildrenRaw()) out.push_back(child->Owner()->Name());
    return out;
  }
  // Moves the camera without refilling; the strip reacts in the late update of the next stepped
  // frame.
  void MoveCamera(float dx) {
    auto* t = camera->Owner()->TransformPtr();
    const Vector3 p = t->Position();
    t->SetPosition({p.x + dx, p.y, p.z});
  }
};

// The cells run from floor(-5 / 2) = -3 to ceil(5 / 2) = 3. Cell -3 has no neighbours and takes A;
// cell -2 excludes A and takes B from (B, C); cell -1 excludes B and takes A from (A, C). There
// are at least two candidates at each cell, hence seven draws for seven tiles.
TEST_F(TileStripTest, TheViewIsFilledAtActivationWithCaptionsAndPlaces) {
  Script({});  // every draw gives its lowest value
  auto strip = Strip("ABC");
  EXPECT_EQ(Layout(*strip), (Lines{"-3:A", "-2:B", "-1:A", "0:B", "1:A", "2:B", "3:A"}));
  EXPECT_EQ(scripted->DrawCount(), 7u);
  EXPECT_EQ(ChildNames(*strip), (Lines{"->-3", "->-2", "->-1", "->0", "->1", "->2", "->3"}));
  const auto& first = strip->CurrentTiles().front()->Content;
  EXPECT_TRUE(first->TransformPtr()->LocalPosition().Equals(Vector3(-6, 1, 2)));  // template's y and z
  EXPECT_EQ(strip->CurrentTiles().size(), 7u);

  Handle<SceneObjectHorizontalTileGenerator> wide = Strip("ABC", 2);
  EXPECT_EQ(wide->CurrentTiles().size(), 11u);  // cells -5 to 5
}

// Whichever of two adjacent cells is filled second excludes the source of the first, so the rule
// also holds for tiles left outside the view. With three distinct sources and at most two
// neighbours a candidate remains, and the repeated A of "ABCA" does not change that.
TEST_F(TileStripTest, ThreeOrMoreSourcesNeverRepeatANeighbour) {
  for (int seed : {1, 7, 42, 1234}) {
    device.Random().InitState(seed);
    auto strip = Strip(seed % 2 ? "ABC" : "ABCA", 1);
    for (int frame = 0; frame < 120; ++frame) {
      // 80 steps of 0.7 go 56 units right, then 40 steps of 1.3 go 52 back, so tiles are recycled
      // at both ends. The camera is not reset: the next seed starts 4 units further right.
      MoveCamera(frame < 80 ? 0.7f : -1.3f);
      device.StepFrame();
      std::map<int, std::string> cells;
      for (const auto& tile : strip->CurrentTiles()) {
        // emplace reports false for a cell that is already taken, which would mean a recycled tile
        // landed on another one.
        ASSERT_TRUE(cells.emplace(tile->Position, tile->Source->Name()).second) << "one tile per cell";
      }
      for (const auto& [cell, source] : cells) {
        auto next = cells.find(cell + 1);
        if (next != cells.end()) {
          ASSERT_NE(source, next->second) << "seed " << seed << " cells " << cell;
        }
      }
      const float x = camera->Owner()->TransformPtr()->Position().x;
      // Repeats the generator's range for a half view of 5, a width of 2 and one extra tile. The
      // generator stays at its start position, so no shift enters.
      for (int cell = static_cast<int>(std::floor((x - 5) / 2)) - 1; cell <= std::ceil((x + 5) / 2) + 1; ++cell)
        ASSERT_TRUE(strip->TileAt(cell)) << "seed " << seed << " cell " << cell;
    }
    // The destruction is carried out by the following step, so the old strip is gone before the
    // next seed builds its own.
    Eng::Object::Destroy(strip->Owner());
    device.StepFrame();
  }
}

// The scripted 1 is an index into (A, B) and gives B at cell -3. From there the exclusion leaves a
// single candidate per cell, so the sources alternate.
TEST_F(TileStripTest, TwoSourcesAlternateAndAFullNeighbourhoodMayRepeat) {
  Script({1});
  auto strip = Strip("AB");
  // One draw for the first cell; every later cell has one neighbour and gets
  // the other source without a draw.
  EXPECT_EQ(Layout(*strip), (Lines{"-3:B", "-2:A", "-1:B", "0:A", "1:B", "2:A", "3:B"}));
  EXPECT_EQ(scripted->DrawCount(), 1u);

  // Cell 0 emptied between A at -1 and B at 1: any entry, by a random index.
  auto at = [&](int cell) { return strip->TileAt(cell); };
  // Cell 0 now has two neighbours, which is not fewer than the two entries, so PickSource skips
  // the exclusion. The pushed 0 selects A, although A also stands at -1. The only tile outside the
  // range is the B at 200, so FillCell makes an eighth tile.
  strip->MoveTileTo(*at(-1), 200);
  strip->MoveTileTo(*at(0), -1);
  scripted->PushInt(0);
  device.StepFrame();
  EXPECT_EQ(scripted->DrawCount(), 2u);
  EXPECT_EQ(at(0)->Source->Name(), "A");
  EXPECT_EQ(strip->CurrentTiles().size(), 8u) << "the B left at 200 does not serve an A";
  EXPECT_EQ(at(-1)->Source->Name(), "A");
}

// At cell -3 there are 0 neighbours against 1 entry, so the exclusion path runs; from cell -2 on
// it is 1 against 1, and the plain random index is used, which draws even for a single entry.
TEST_F(TileStripTest, OneSourceServesEveryCell) {
  Script({});
  auto strip = Strip("C");
  EXPECT_EQ(Layout(*strip), (Lines{"-3:C", "-2:C", "-1:C", "0:C", "1:C", "2:C", "3:C"}));
  // No draw for the first cell (one candidate), then one random index each.
  EXPECT_EQ(scripted->DrawCount(), 6u);
}

TEST_F(TileStripTest, ScrollingRightReusesTheLowestTilesOfThePickedSource) {
  Script({});
  auto strip = Strip("ABC");
  std::map<int, const SceneObject*> original;
  // Remembers which object stood at which cell before the scroll, so that reuse can be told from a
  // new clone with the same source.
  for (const auto& tile : strip->CurrentTiles()) original[tile->Position] = tile->Content.Get();

  // The view spans 3 to 13, so the range is floor(1.5) = 1 to ceil(6.5) = 7 and cells 4 to 7 are
  // empty.
  MoveCamera(8.0f);  // cells 1 to 7
  device.StepFrame();
  EXPECT_EQ(Layout(*strip), (Lines{"1:A", "2:B", "3:A", "4:B", "5:A", "6:B", "7:A"}));
  EXPECT_EQ(strip->CurrentTiles().size(), 7u);
  // Cell 4 follows an A and picks B; the outside tiles are A at -3, B at -2, A at -1 and B at 0,
  // so the B at -2 moves. Cell 5 then takes the A at -3, cell 6 the B left at 0 and cell 7 the A
  // left at -1.
  EXPECT_EQ(strip->TileAt(4)->Content.Get(), original[-2]);
  EXPECT_EQ(strip->TileAt(5)->Content.Get(), original[-3]);
  EXPECT_EQ(strip->TileAt(6)->Content.Get(), original[0]);
  EXPECT_EQ(strip->TileAt(7)->Content.Get(), original[-1]);
  EXPECT_EQ(ChildNames(*strip), (Lines{"->1", "->2", "->3", "->4", "->5", "->6", "->7"}));
  EXPECT_TRUE(strip->TileAt(7)->Content->TransformPtr()->LocalPosition().Equals(Vector3(14, 1, 2)));

  // A source no tile outside the view has: a new tile; the others stay put.
  scripted->PushInt(1);  // cell 8 after A: C of (B, C)
  // The view spans 5 to 15, cells 2 to 8. Only cell 8 is empty, and the one tile outside is the A
  // at 1, which cannot serve a C.
  MoveCamera(2.0f);
  device.StepFrame();
  EXPECT_EQ(strip->TileAt(8)->Source->Name(), "C");
  EXPECT_EQ(strip->CurrentTiles().size(), 8u);
  EXPECT_FALSE(strip->TileAt(0));
  EXPECT_TRUE(strip->TileAt(1)) << "the tile at 1 stays although it left the view";
}

// The shift is floor((0 - -2) / 2) = 1, which turns cells -3 to 3 into -2 to 4. Cell 4 follows an
// A and needs B, while the tile left outside at -3 is an A, so an eighth tile is made. Its world x
// is 4 * 2 - 2 = 6.
TEST_F(TileStripTest, CellsAreCountedInTheGeneratorsFrame) {
  Script({});
  auto strip = Strip("AB");
  auto* t = strip->Owner()->TransformPtr();
  t->SetPosition({-2, 0, 0});  // one tile width left: the range moves one cell right
  device.StepFrame();
  ASSERT_TRUE(strip->TileAt(4));
  EXPECT_TRUE(strip->TileAt(4)->Content->TransformPtr()->Position().Equals(Vector3(6, 1, 2)));
  EXPECT_EQ(strip->CurrentTiles().size(), 8u);

  // A scaled generator divides the tile width by its scale.
  auto scaled = Strip("A");
  scaled->Owner()->TransformPtr()->SetLocalScale({2, 1, 1});
  EXPECT_EQ(scaled->ScaledTileWidth(), 1.0f);
}

TEST_F(TileStripTest, WithoutACameraTheStripWarnsEachFrameUntilOneAppears) {
  // Immediate, so the camera is already gone when the strip wakes. The strip's own object is then
  // the single root that the warning counts.
  Eng::Object::DestroyImmediate(camera->Owner());
  auto strip = Strip("AB");
  device.StepFrames(2);
  // One warning comes from Awake and one from each of the two stepped frames.
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Warning),
            (Lines(3, "Scene 'Untitled' Root count = '1'")));
  EXPECT_TRUE(strip->CurrentTiles().empty());

  auto holder = SceneObject::Create("Holder");
  auto late = SceneObject::Create("Late Camera");
  // Placed below a root, so the search has to look into children and not just at the roots
  // themselves.
  late->TransformPtr()->SetParent(holder->TransformPtr(), false);
  late->TransformPtr()->SetPosition({20, 0, -10});
  late->AddComponent<Eng::Camera>();
  late->SetActive(false);  // inactive cameras are found too
  device.StepFrame();
  EXPECT_EQ(strip->CachedCamera().Get(), late->GetComponent<Eng::Camera>().Get());
  // The camera at 20 sees 15 to 25, which gives cells 7 to 13.
  EXPECT_TRUE(strip->TileAt(12));
  EXPECT_FALSE(strip->TileAt(0));
  EXPECT_EQ(device.Log().Messages(Eng::LogType::Warning).size(), 3u);
}

// The camera at 40 sees 35 to 45, cells 17 to 23. Init records 3 as the start offset; with the 0
// from Awake the shift would be floor(-3 / 2) = -2, and the range would end at 21 instead of 23.
TEST_F(TileStripTest, InitTakesTheCameraAndTheStartOffset) {
  auto other = SceneObject::Create("Other");
  other->TransformPtr()->SetPosition({40, 0, -10});
  auto otherCamera = other->AddComponent<Eng::Camera>();
  auto strip = Strip("AB");
  strip->Owner()->TransformPtr()->SetPosition({3, 0, 0});
  strip->Init(otherCamera.Get());
  EXPECT_TRUE(strip->TileAt(20));  // the start offset is now 3: no shift
  EXPECT_TRUE(strip->TileAt(23));
  EXPECT_FALSE(strip->TileAt(24));
}

// Both strips find the camera, so no warning appears, and both return before a source is picked,
// so nothing is drawn.
TEST_F(TileStripTest, NoSourcesOrNoWidthMakeNoTiles) {
  Script({});
  auto none = Strip("");
  auto flat = Strip("AB", 0, 0.0f);
  device.StepFrames(2);
  EXPECT_TRUE(none->CurrentTiles().empty());
  EXPECT_TRUE(flat->CurrentTiles().empty());
  EXPECT_EQ(scripted->DrawCount(), 0u);
  EXPECT_TRUE(device.Log().Messages().empty());
}

// After a B the two A entries count as one distinct candidate, so no draw is needed there either;
// only the first cell draws.
TEST_F(TileStripTest, RepeatedEntriesThatLeaveNoOtherSourceFallBackToAnyEntry) {
  Script({});
  auto strip = Strip("AAB");
  EXPECT_EQ(Layout(*strip), (Lines{"-3:A", "-2:B", "-1:A", "0:B", "1:A", "2:B", "3:A"}));
  EXPECT_EQ(scripted->DrawCount(), 1u);
  strip->MoveTileTo(*strip->TileAt(-1), 200);
  strip->MoveTileTo(*strip->TileAt(0), -1);  // B at -1, a hole at 0, A at 1
  // The hole has neighbours B and A, two against three entries, so the exclusion is tried, but it
  // leaves nothing. The plain index 2 into (A, A, B) then gives B, and the A at 200 cannot serve
  // it.
  scripted->PushInt(2);
  device.StepFrame();
  EXPECT_EQ(scripted->DrawCount(), 2u);
  EXPECT_EQ(strip->TileAt(0)->Source->Name(), "B");
  EXPECT_TRUE(device.Log().Messages().empty());
}

// --- scene tiles ----------------------------------------------------------------

class SceneTileStripTest : public TileStripTest {
 protected:
  using Reference = SceneHorizontalTileGenerator::SceneReferencePtr;
  // Loaded scenes are keyed by the reference object, not its path, so tests share these two
  // pointers instead of making new references to the same scene.
  Reference hill = Ref("Scenes/TileHill");
  Reference tree = Ref("Scenes/TileTree");
  // Counts how often each scene is really built, as opposed to how many tiles asked for it.
  std::map<std::string, int> builds;
  std::vector<int> counts;

  void SetUp() override {
    TileStripTest::SetUp();
    for (const char* name : {"TileHill", "TileTree"}) {
      Eng::SceneManager::RegisterScene(
          name,
          [this, n = std::string(name)](Eng::Scene) {
            ++builds[n];
            // Drops the "Tile" prefix: the root of "TileHill" is named "Hill", which tells it from
            // its scene.
            auto root = SceneObject::Create(n.substr(4));
            root->TransformPtr()->SetPosition({0, -1, 0});
            root->AddComponent<Eng::SpriteRenderer>();
          },
          std::string("Scenes/") + name);
    }
  }
  static Reference Ref(const std::string& path) {
    auto r = std::make_shared<Quarn::Engine::SceneReference>();
    r->_path = path;
    return r;
  }
  Handle<SceneHorizontalTileGenerator> SceneStrip(std::vector<Reference> sources) {
    auto object = SceneObject::Create("Scenery");
    object->SetActive(false);
    auto strip = object->AddComponent<SceneHorizontalTileGenerator>();
    strip->Tiles = std::move(sources);
    strip->TileSize = {2.0f, 1.0f};
    // Subscribed before activation, because activation already starts the loads.
    strip->OnSceneLoaded.Subscribe([this](int pending) { counts.push_back(pending); });
    object->SetActive(true);
    return strip;
  }
  // Marks inactive children, so a clone that kept its template's inactive state would fail the
  // comparison.
  static Lines Children(const SceneObject& tile) {
    Lines out;
    for (auto* child : tile.TransformPtr()->ChildrenRaw())
      out.push_back(child->Owner()->Name() + (child->Owner()->ActiveSelf() ? "" : " (inactive)"));
    return out;
  }
};

// The seven tiles are made before a load completes, so each starts empty and adds one to the
// counter. The two scenes are still built once each, and the event counts down from 6 to 0 as the
// tiles are filled.
TEST_F(SceneTileStripTest, EachSceneLoadsOnceAndItsRootsBecomeTemplates) {
  Script({});
  auto strip = SceneStrip({hill, tree});
  ASSERT_EQ(strip->CurrentTiles().size(), 7u);
  EXPECT_EQ(strip->SceneLoadCounter(), 7);
  const auto& first = strip->CurrentTiles().front()->Content;
  EXPECT_EQ(first->Name(), "->-3");
  EXPECT_TRUE(Children(*first).empty());

  device.StepFrames(3);
  EXPECT_EQ(builds, (std::map<std::string, int>{{"TileHill", 1}, {"TileTree", 1}}));
  EXPECT_EQ(counts, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(strip->SceneLoadCounter(), 0);
  EXPECT_EQ(Children(*first), (Lines{"Hill"}));
  EXPECT_EQ(Children(*strip->TileAt(-2)->Content), (Lines{"Tree"}));
  EXPECT_TRUE(first->TransformPtr()->GetChild(0)->LocalPosition().Equals(Vector3(0, -1, 0)));
  auto& loaded = SceneHorizontalTileGenerator::LoadedTiles();
  ASSERT_EQ(loaded.Count(), 2);
  for (const auto& [reference, scene] : loaded)
    for (const auto& root : scene.GetRootObjects()) EXPECT_FALSE(root->ActiveSelf()) << root->Name();

  // A loaded scene makes its tile at once.
  MoveCamera(2.0f);
  // The range is now -2 to 4. Cell 4 follows a Hill and needs a Tree, but the tile outside at -3
  // is a Hill, so a new tile is made from the loaded scene without another load.
  device.StepFrame();
  auto made = strip->TileAt(4);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Content->Name(), "->4");
  EXPECT_EQ(Children(*made->Content), (Lines{"Tree"}));
  EXPECT_TRUE(made->Content->TransformPtr()->LocalPosition().Equals(Vector3(8, 0, 0)));
  EXPECT_EQ(strip->SceneLoadCounter(), 0);
  EXPECT_EQ(counts.size(), 7u);
}

// The surviving strip keeps its view full and requests no scene again, so the shared map stays
// empty after the unload.
TEST_F(SceneTileStripTest, DestroyingAGeneratorUnloadsEverySharedScene) {
  Script({});
  auto first = SceneStrip({hill});
  device.StepFrames(3);
  auto second = SceneStrip({tree});
  device.StepFrames(3);
  EXPECT_EQ(SceneHorizontalTileGenerator::LoadedTiles().Count(), 2);
  Eng::Object::Destroy(first->Owner());
  // OnDestroy merely starts the unloads; the extra frames let them finish.
  device.StepFrames(2);
  EXPECT_TRUE(SceneHorizontalTileGenerator::LoadedTiles().empty());
  EXPECT_FALSE(Eng::SceneManager::GetSceneByName("TileHill").IsLoaded());
  EXPECT_FALSE(Eng::SceneManager::GetSceneByName("TileTree").IsLoaded()) << "the other generator's too";
  EXPECT_TRUE(second);
}

// The map is still empty when OnDestroy runs, so there is nothing to unload; the scene joins it
// afterwards, when the pending loads complete.
TEST_F(SceneTileStripTest, AGeneratorGoneBeforeItsLoadsCompleteLeavesTheScenesAsTemplates) {
  Script({});
  auto strip = SceneStrip({hill});
  Eng::Object::DestroyImmediate(strip->Owner());  // before the loads complete
  device.StepFrames(3);
  auto& loaded = SceneHorizontalTileGenerator::LoadedTiles();
  ASSERT_EQ(loaded.Count(), 1);
  for (const auto& root : loaded.begin()->second.GetRootObjects()) EXPECT_FALSE(root->ActiveSelf());
  EXPECT_TRUE(counts.empty());
  EXPECT_TRUE(device.Log().Messages(Eng::LogType::Exception).empty());
}

// CreateInstance throws at the first cell, before the tile joins the list, and the fill stops
// there. The exception ends up in the log instead of reaching the test, and since no frame is
// stepped, there is one entry from Awake.
TEST_F(SceneTileStripTest, ASceneWithoutAPathIsAnArgumentError) {
  Script({});
  auto strip = SceneStrip({Ref("")});
  EXPECT_TRUE(strip->CurrentTiles().empty());
  const Lines errors = device.Log().Messages(Eng::LogType::Exception);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with start 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(errors[0].rfind("System.ArgumentNullException", 0), 0u) << errors[0];
}

}  // namespace
}  // namespace Halcyra::Lib::TileGenerator
