// A base class's private serialised fields belong to a derived object too:
// templates of the derived class set them, and clones copy them.
#include <gtest/gtest.h>

#include "platform/engine/assets/content.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/engine_types.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Eng {
namespace {

class Unrelated {
 public:
  virtual ~Unrelated() = default;
  int padding = 7;
};

class PanelBase : public Behaviour {
  SYSTEM_CLASS(PanelBase, "EngineTests.PanelBase", Behaviour)

 public:
  float Fade() const { return _fade; }
  static void Describe(auto& t) {
    t.Field("_fade", &PanelBase::_fade, {.access = System::MemberAccess::Private});
  }

 private:
  float _fade = 0.5f;
};

// Another base first, so the panel part does not start the object.
class Panel final : public Unrelated, public PanelBase {
  SYSTEM_CLASS(Panel, "EngineTests.Panel", PanelBase)

 public:
  int Level() const { return _level; }
  static void Describe(auto& t) { t.Field("_level", &Panel::_level); }

 private:
  int _level = 0;
};

void RegisterPanelTypes();
SYSTEM_TYPE_REGISTRATION(RegisterPanelTypes, "EngineTests.Panels", module, RegisterEngineTypes) {
  module.Types<PanelBase, Panel>();
}

TEST(BasePrivateFieldsTest, ATemplateSetsThemAndAClonesKeepsThem) {
  RegisterPanelTypes();
  Device device;
  Device::Scope scope(device);
  auto templ = Content::ParseTemplate(
      R"({"template": {"name": "P", "components": [{"type": "EngineTests.Panel", "fields": {"_fade": 2.5, "_level": 3}}]}})",
      "Panel.json");
  ASSERT_TRUE(templ);
  auto panel = templ->template GetComponent<Panel>();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->Fade(), 2.5f);
  EXPECT_EQ(panel->Level(), 3);
  auto clone = Instantiate(*templ);
  auto copied = clone->GetComponent<Panel>();
  EXPECT_EQ(copied->Fade(), 2.5f);
  EXPECT_EQ(copied->Level(), 3);
  // Still unknown to the derived class's table by name.
  EXPECT_EQ(System::TypeOf<Panel>().FindMember("_fade"), nullptr);
}

}  // namespace
}  // namespace Eng
