/*
 * Checks how controllers are found, built, initialized and destroyed for their informers, and how
 * component informers behave on a live device. The test types are registered once per process,
 * while each test runs on its own device, so the factory's cache, which lives in a device slot,
 * starts empty every time. The order of registration is part of what is tested, because the
 * factory takes the first marked type that accepts the informer. Destruction is deferred, so tests
 * step a frame by hand before they expect an object to be gone.
 */
#include "appservices/controllers/controller_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appservices/app_services_types.h"
#include "appservices/controllers/component_informer_base.h"
#include "appservices/controllers/controller.h"
#include "appservices/controllers/ui_informer_base.h"
#include "engine/behaviours/small_behaviours.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Tests::Controllers {

using namespace Halcyra::Gamelib::Controllers;
using namespace Halcyra::Gamelib::Informers;
using Eng::Handle;
using Eng::SceneObject;

// Informers of a small hierarchy: the shape informer's controller is marked
// for it and comes before the circle's own; the square's own controller comes
// before the one marked for the rectangle base.
class ShapeInformer : public ComponentInformerBase {};
class CircleInformer : public ShapeInformer {};
class RectangleInformer : public ComponentInformerBase {};
class SquareInformer : public RectangleInformer {};
class PublicInformer : public ComponentInformerBase {};
class UnmarkedInformer : public ComponentInformerBase {};
class CloseTracker : public ComponentInformerBase {
 public:
  // Borrowed from the test and dereferenced without a check, so it must be set before Close() runs
  // either override.
  std::vector<std::string>* calls = nullptr;
  void OnClose() override { calls->push_back("OnClose"); }
  void Hide() override { calls->push_back("Hide"); }
};

class ShapeController : public ControllerBase<ShapeInformer> {
 public:
  // Counts OnInitialized runs, which lets a test tell a controller that was merely built (0) from
  // one that was initialized (1).
  int initialized = 0;

 protected:
  // The friendship covers the factory's own new C(argument), but not std::is_constructible_v,
  // which checks access from an unrelated context. The protected constructor is therefore recorded
  // as non-public and can still be called by the factory.
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit ShapeController(ShapeInformer* informer) : ControllerBase(informer) {}
  void OnInitialized() override { ++initialized; }
};
class CircleController : public ControllerBase<CircleInformer> {
 private:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit CircleController(CircleInformer* informer) : ControllerBase(informer) {}
};
// With no access specifier the constructor is private, which the factory treats the same as a
// protected one.
class SquareController : public ControllerBase<SquareInformer> {
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit SquareController(SquareInformer* informer) : ControllerBase(informer) {}
};
class RectangleController : public ControllerBase<RectangleInformer> {
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit RectangleController(RectangleInformer* informer) : ControllerBase(informer) {}
};
// Marked, but its constructor taking the informer is public.
class PublicController : public ControllerBase<PublicInformer> {
 public:
  // Being public makes std::is_constructible_v true, so the constructor's row is marked public and
  // Construct skips it. The type is found for its informer, yet creation fails.
  explicit PublicController(PublicInformer* informer) : ControllerBase(informer) {}
};
// Not marked: only reachable as a custom controller.
class CustomShapeController : public ControllerBase<ShapeInformer> {
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit CustomShapeController(ShapeInformer* informer) : ControllerBase(informer) {}
};

// A pair that knows each other.
class PanelController;
// The controller is only declared at this point, and it needs the informer as a template argument
// in turn, so the informer has to be defined first.
class PanelInformer : public ComponentControllerInformerBase<PanelController> {};
class PanelController : public ControllerInformerBase<PanelInformer, PanelController> {
 public:
  int initialized = 0;
  // Points back at the controller that holds it. While it is set the controller keeps itself
  // alive, so a test that expects the controller to die must reset it first.
  std::shared_ptr<PanelController> controllerSeenAtInitialize;

 protected:
  GAMELIB_CONTROLLER_FACTORY_ACCESS();
  explicit PanelController(PanelInformer* informer) : ControllerInformerBase(informer) {}
  void OnInitialized() override {
    ++initialized;
    // Asks the informer rather than using this, to record whether the informer already had its
    // controller when the hook ran.
    controllerSeenAtInitialize = Informer()->Controller();
  }
};

// The static's initializer runs once per process. That matters because the derived fixture is a
// suite of its own and calls this again through the inherited SetUpTestSuite.
void RegisterTestTypes() {
  static const bool registered = [] {
    // The library's types go in first, since the test classes below name its bases.
    Quarn::AppServices::RegisterAppServicesTypes();
    auto module = System::TypeRegistry::Instance().Module("Tests.Controllers");
    module.Class<ShapeInformer, ComponentInformerBase>("Tests.Controllers.ShapeInformer");
    module.Class<CircleInformer, ShapeInformer>("Tests.Controllers.CircleInformer");
    module.Class<RectangleInformer, ComponentInformerBase>("Tests.Controllers.RectangleInformer");
    module.Class<SquareInformer, RectangleInformer>("Tests.Controllers.SquareInformer");
    module.Class<PublicInformer, ComponentInformerBase>("Tests.Controllers.PublicInformer");
    module.Class<UnmarkedInformer, ComponentInformerBase>("Tests.Controllers.UnmarkedInformer");
    module.Class<CloseTracker, ComponentInformerBase>("Tests.Controllers.CloseTracker");
    // Registered on ComponentInformerBase, not on its direct C++ base, because that template names
    // PanelController, which is registered further down.
    module.Class<PanelInformer, ComponentInformerBase>("Tests.Controllers.PanelInformer");

    // The order of the marked controllers decides the results. A CircleInformer is also a
    // ShapeInformer, so the search stops here and does not reach CircleController; swapping the
    // two would change which controller a circle gets.
    module.Class<ShapeController, ControllerBase<ShapeInformer>>("Tests.Controllers.ShapeController", [](auto& t) {
      t.AddAttribute(ControllerFactory::For<ShapeInformer>())
          .AddAttribute(ControllerFactory::Constructor<ShapeController, ShapeInformer>());
    });
    module.Class<CircleController, ControllerBase<CircleInformer>>("Tests.Controllers.CircleController", [](auto& t) {
      t.AddAttribute(ControllerFactory::For<CircleInformer>())
          .AddAttribute(ControllerFactory::Constructor<CircleController, CircleInformer>());
    });
    // Placed before RectangleController so that a SquareInformer meets its own controller first.
    // In the opposite order the rectangle's marking would accept the square and win.
    module.Class<SquareController, ControllerBase<SquareInformer>>("Tests.Controllers.SquareController", [](auto& t) {
      t.AddAttribute(ControllerFactory::For<SquareInformer>())
          .AddAttribute(ControllerFactory::Constructor<SquareController, SquareInformer>());
    });
    module.Class<RectangleController, ControllerBase<RectangleInformer>>(
        "Tests.Controllers.RectangleController", [](auto& t) {
          t.AddAttribute(ControllerFactory::For<RectangleInformer>())
              .AddAttribute(ControllerFactory::Constructor<RectangleController, RectangleInformer>());
        });
    module.Class<PublicController, ControllerBase<PublicInformer>>("Tests.Controllers.PublicController", [](auto& t) {
      t.AddAttribute(ControllerFactory::For<PublicInformer>())
          .AddAttribute(ControllerFactory::Constructor<PublicController, PublicInformer>());
    });
    // Carries a constructor row but no For marking, so the search for marked types passes it by
    // while CreateCustomController can still build it.
    module.Class<CustomShapeController, ControllerBase<ShapeInformer>>(
        "Tests.Controllers.CustomShapeController",
        [](auto& t) { t.AddAttribute(ControllerFactory::Constructor<CustomShapeController, ShapeInformer>()); });
    // The registered base is ControllerBase<PanelInformer>, which stands in for
    // ControllerInformerBase because that template names PanelController itself.
    module.Class<PanelController, ControllerBase<PanelInformer>>("Tests.Controllers.PanelController", [](auto& t) {
      t.AddAttribute(ControllerFactory::For<PanelInformer>())
          .AddAttribute(ControllerFactory::Constructor<PanelController, PanelInformer>());
    });
    return true;
  }();
  (void)registered;
}

// GoogleTest builds a new fixture object for each test, so no scene object or cached type list
// carries over from one test's device to the next.
class ControllerFactoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestTypes(); }

  // Puts one informer on a new scene object. The name matters in failure tests, since it appears
  // in messages such as "Open (Tests.Controllers.PublicInformer)".
  template <class T>
  static Handle<T> NewView(const std::string& name) {
    return SceneObject::Create(name)->AddComponent<T>();
  }
  // Keeps the cache's order but drops types from other namespaces, so the expected lists do not
  // depend on which controllers the library itself marks.
  static std::vector<std::string> CachedNames() {
    std::vector<std::string> names;
    for (auto* type : ControllerFactory::CachedControllerTypes())
      if (type->Namespace() == "Tests.Controllers") names.push_back(type->Name());
    return names;
  }
  // Returns the message of an InvalidOperationException, or "(no error)" if the call succeeds.
  // Other exception types are not caught here and fail the test.
  template <class F>
  static std::string InvalidOperationText(F&& call) {
    try {
      call();
    } catch (const System::InvalidOperationException& e) {
      return e.Message();
    }
    return "(no error)";
  }

  Eng::Device device;
  // Declared after the device so that it is destroyed first, while the device it refers to still
  // exists.
  Eng::Device::Scope scope{device};
};

// Create checks for null before it looks up a type, so the failed call does not fill the cache;
// the first call with a real informer does.
TEST_F(ControllerFactoryTest, NullInformerThrowsAndLeavesTheCacheEmpty) {
  EXPECT_EQ(InvalidOperationText([] { ControllerFactory::Create<IController>(nullptr); }), "Infromer is null!");
  EXPECT_TRUE(ControllerFactory::CachedControllerTypes().empty());

  auto shape = NewView<ShapeInformer>("Shape");
  ControllerFactory::Create<ShapeController>(shape.Get());
  // Filled once, in registration order; the unmarked class is no candidate.
  EXPECT_EQ(CachedNames(), (std::vector<std::string>{"ShapeController", "CircleController", "SquareController",
                                                     "RectangleController", "PublicController", "PanelController"}));
}

TEST_F(ControllerFactoryTest, FirstMarkedTypeInCacheOrderWins) {
  struct Case {
    const char* informer;
    const char* controller;
  };
  // The circle is a shape: the shape's controller comes first and wins over
  // the circle's own. The square's own comes before the rectangle's.
  const std::vector<Case> cases = {{"Shape", "Tests.Controllers.ShapeController"},
                                   {"Circle", "Tests.Controllers.ShapeController"},
                                   {"Rectangle", "Tests.Controllers.RectangleController"},
                                   {"Square", "Tests.Controllers.SquareController"}};
  for (const auto& c : cases) {
    IInformer* informer = nullptr;
    // A std::string makes the comparisons below compare characters rather than pointers.
    std::string name = c.informer;
    // The handle is a temporary, but the raw pointer stays usable because the engine owns the
    // component.
    if (name == "Shape") informer = NewView<ShapeInformer>(name).Get();
    if (name == "Circle") informer = NewView<CircleInformer>(name).Get();
    if (name == "Rectangle") informer = NewView<RectangleInformer>(name).Get();
    if (name == "Square") informer = NewView<SquareInformer>(name).Get();
    auto controller = ControllerFactory::Create<IController>(informer);
    ASSERT_TRUE(controller) << name;
    // The pointer is an IController, so the runtime type is what shows which class the factory
    // picked.
    EXPECT_EQ(System::GetTypeOf(*controller).FullName(), c.controller) << name;
    EXPECT_EQ(controller->Informer(), informer) << name;
  }
}

// Covers the three stages in order: no marked type is found, a type is found but has no usable
// constructor, and the built object is not of the requested class.
TEST_F(ControllerFactoryTest, FailuresNameTheInformerAndTheController) {
  auto unmarked = NewView<UnmarkedInformer>("Loose");
  EXPECT_EQ(InvalidOperationText([&] { ControllerFactory::Create<IController>(unmarked.Get()); }),
            "Couldn't find a Controller for a Tests.Controllers.UnmarkedInformer");

  auto publicView = NewView<PublicInformer>("Open");
  EXPECT_EQ(InvalidOperationText([&] { ControllerFactory::Create<IController>(publicView.Get()); }),
            "Couldn't create controlelr for Open (Tests.Controllers.PublicInformer). Make sure "
            "Tests.Controllers.PublicController has non-public constructor");

  // The circle's marked controller is a ShapeController, not a CircleController.
  auto circle = NewView<CircleInformer>("Circle");
  // The requested class plays no part in the search. A ShapeController is found and built, and
  // only the final cast rejects it.
  EXPECT_THROW(ControllerFactory::Create<CircleController>(circle.Get()), System::InvalidCastException);
  // The cache stays as it was.
  EXPECT_EQ(CachedNames().size(), 6u);
}

TEST_F(ControllerFactoryTest, MarkingRequiresAnInformerType) {
  // Calls the constructor directly because For<I>() would already refuse such a type at compile
  // time.
  EXPECT_EQ(InvalidOperationText([] { ControllerForAttribute(System::TypeOf<Eng::Behaviour>()); }),
            "Informer should implement IInformer interface!");
  // Compares addresses: the attribute keeps a pointer to the registered type, which outlives the
  // temporary attribute.
  EXPECT_EQ(&ControllerForAttribute(System::TypeOf<ShapeInformer>()).InformerType(),
            &System::TypeOf<ShapeInformer>());
}

TEST_F(ControllerFactoryTest, CustomControllerNeedsNoMarking) {
  auto shape = NewView<ShapeInformer>("Shape");
  auto custom = ControllerFactory::CreateCustomController<CustomShapeController>(shape.Get());
  ASSERT_TRUE(custom);
  EXPECT_EQ(custom->Informer(), shape.Get());
  // The custom path goes straight from the class to its constructors, so the cache of marked types
  // is not filled.
  EXPECT_TRUE(ControllerFactory::CachedControllerTypes().empty());
  EXPECT_THROW(ControllerFactory::CreateCustomController<CustomShapeController>(nullptr),
               System::NullReferenceException);
  // A class without a non-public constructor for the informer.
  auto circle = NewView<UnmarkedInformer>("Other");
  // The class does have a non-public constructor, but it takes a ShapeInformer, which an
  // UnmarkedInformer is not. Construct rejects the row and reports it just as it would a missing
  // constructor.
  EXPECT_EQ(InvalidOperationText([&] { ControllerFactory::CreateCustomController<CustomShapeController>(circle.Get()); }),
            "Couldn't create controlelr for Other (Tests.Controllers.UnmarkedInformer). Make sure "
            "Tests.Controllers.CustomShapeController has non-public constructor");
}

TEST_F(ControllerFactoryTest, CreateDoesNotInitialize) {
  auto shape = NewView<ShapeInformer>("Shape");
  auto controller = ControllerFactory::Create<ShapeController>(shape.Get());
  EXPECT_EQ(controller->initialized, 0);
  controller->Initialize();
  EXPECT_EQ(controller->initialized, 1);
}

TEST_F(ControllerFactoryTest, ControllerInformerPairKnowEachOther) {
  auto panel = NewView<PanelInformer>("Panel");
  auto controller = ControllerFactory::Create<PanelController>(panel.Get());
  // Creating the controller gives it the informer, but not the other way round; that half of the
  // link is made by Initialize.
  EXPECT_EQ(panel->Controller(), nullptr);
  controller->Initialize();
  EXPECT_EQ(controller->initialized, 1);
  // The informer has its controller before OnInitialized runs.
  EXPECT_EQ(controller->controllerSeenAtInitialize, controller);
  // Clears the controller's reference to itself, which would otherwise keep it alive and spoil the
  // lifetime checks below.
  controller->controllerSeenAtInitialize.reset();
  EXPECT_EQ(panel->Controller(), controller);
  // The informer owns its controller: the pair lives until the informer's
  // object is swept.
  std::weak_ptr<PanelController> weak = controller;
  controller.reset();
  EXPECT_FALSE(weak.expired());
  // Destroying the scene object takes the informer with it at the next sweep, and with the
  // informer goes the last shared reference to the controller.
  Eng::Object::Destroy(panel->GetSceneObject().Get());
  device.StepFrame();
  EXPECT_TRUE(weak.expired());
}

TEST_F(ControllerFactoryTest, DestroyRemovesTheInformerObjectOnlyWhileAlive) {
  auto shape = NewView<ShapeInformer>("Shape");
  // Taken before the destruction so the object's state can still be queried after it is gone.
  Handle<SceneObject> object = shape->GetSceneObject();
  auto controller = ControllerFactory::Create<ShapeController>(shape.Get());
  controller->Destroy();
  EXPECT_TRUE(object.IsAlive());  // deferred to the frame's sweep
  device.StepFrame();
  EXPECT_FALSE(object.IsAlive());
  // The controller outlives its informer here, and its liveness-checked pointer reads as null
  // after the sweep.
  EXPECT_EQ(controller->Informer(), nullptr);
  controller->Destroy();  // already gone: nothing
  device.StepFrame();
}

// Only the component is destroyed first. The controller then has no live informer through which to
// reach the scene object, so the object survives.
TEST_F(ControllerFactoryTest, DestroyAfterTheComponentAloneWasSweptDoesNothing) {
  auto shape = NewView<ShapeInformer>("Shape");
  Handle<SceneObject> object = shape->GetSceneObject();
  auto controller = ControllerFactory::Create<ShapeController>(shape.Get());
  Eng::Object::Destroy(shape.Get());
  device.StepFrame();
  controller->Destroy();
  device.StepFrame();
  EXPECT_TRUE(object.IsAlive());
}

class ComponentInformerTest : public ControllerFactoryTest {};

TEST_F(ComponentInformerTest, CloseRunsOnCloseThenHideThenDestroys) {
  std::vector<std::string> calls;
  auto tracker = NewView<CloseTracker>("Window");
  tracker->calls = &calls;
  Handle<SceneObject> object = tracker->GetSceneObject();
  tracker->Close();
  EXPECT_EQ(calls, (std::vector<std::string>{"OnClose", "Hide"}));
  EXPECT_TRUE(object->ActiveSelf());  // Hide was overridden to do nothing
  device.StepFrame();
  EXPECT_FALSE(object.IsAlive());
}

TEST_F(ComponentInformerTest, ShowHideAndTheObjectAccessors) {
  auto view = NewView<ShapeInformer>("View");
  // The interface's accessors must agree with the engine's own view of the component.
  EXPECT_EQ(view->SceneObject().Get(), view->Owner());
  EXPECT_EQ(view->Transform().Get(), view->GetTransform().Get());
  EXPECT_EQ(view->Component(), view.Get());
  view->Hide();
  EXPECT_FALSE(view->Owner()->ActiveSelf());
  view->Show();
  EXPECT_TRUE(view->Owner()->ActiveSelf());
}

TEST_F(ComponentInformerTest, UpdatedUsesOneReporterPerObject) {
  namespace Reporters = Halcyra::Lib::ComponentEventReporters;
  auto view = NewView<ShapeInformer>("View");
  std::vector<std::string> calls;
  // Only the address is used, as the identity in the handler key; the value has no meaning.
  int keyTarget = 0;
  view->AddUpdated([&] { calls.push_back("a"); });
  view->AddUpdated([&] { calls.push_back("b"); }, System::HandlerKey{&keyTarget, 1});
  view->AddFixedUpdated([&] { calls.push_back("fixed"); });
  // Two Updated handlers share one reporter component, while fixed updates have a reporter of
  // their own.
  EXPECT_EQ(view->Owner()->GetComponents<Reporters::UpdateRepoter>().size(), 1u);
  EXPECT_EQ(view->Owner()->GetComponents<Reporters::FixedUpdateReporter>().size(), 1u);
  device.StepFrame();
  // The test does not rely on how many fixed updates one step runs, so those entries are removed
  // and only the order of the Updated handlers is compared.
  calls.erase(std::remove(calls.begin(), calls.end(), "fixed"), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  calls.clear();
  // The key is built anew and matches by its contents, so a caller need not keep the original. The
  // handler added without a key stays.
  view->RemoveUpdated(System::HandlerKey{&keyTarget, 1});
  device.StepFrame();
  calls.erase(std::remove(calls.begin(), calls.end(), "fixed"), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  // Removing a handler leaves the reporter component on the object.
  EXPECT_EQ(view->Owner()->GetComponents<Reporters::UpdateRepoter>().size(), 1u);
}

TEST_F(ComponentInformerTest, SpawnChildClonesUnderTheInformer) {
  auto view = NewView<ShapeInformer>("View");
  auto templateObject = SceneObject::Create("Star");
  templateObject->GetTransform()->SetLocalPosition({3.0f, 4.0f, 0.0f});
  view->GetTransform()->SetLocalPosition({10.0f, 0.0f, 0.0f});
  view->SpawnChild(*templateObject);
  ASSERT_EQ(view->GetTransform()->ChildCount(), 1);
  auto child = view->GetTransform()->GetChild(0);
  EXPECT_EQ(child->Name(), "Star");
}

TEST_F(ComponentInformerTest, PlaySoundPlaysTheClipOnceAtTheInformer) {
  auto view = NewView<ShapeInformer>("View");
  view->GetTransform()->SetPosition({2.0f, 5.0f, 0.0f});
  auto clip = Eng::AudioClip::Create("tick", 0.25f);
  // The log is reached through static calls, so it is emptied first to make the count below cover
  // this PlaySound alone.
  Eng::AudioLog::Clear();
  view->PlaySound(clip.Get());
  const auto entries = Eng::AudioLog::Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, "play");
  EXPECT_EQ(entries[0].clip, "tick");
  EXPECT_EQ(entries[0].volume, 1.0f);
  EXPECT_FALSE(entries[0].loop);
  EXPECT_THROW(view->PlaySound(nullptr), System::NullReferenceException);
}

TEST_F(ComponentInformerTest, UiInformerDefaults) {
  auto root = Halcyra::Gamelib::UI::UIInformerBase::Instance();
  EXPECT_EQ(root->FadeDuration(), 0.5f);
  EXPECT_FALSE(root->HUDPanel().IsAssigned());
  EXPECT_TRUE(System::IsInstanceOf(*root, System::TypeOf<IInformer>()));
}

}  // namespace Tests::Controllers
