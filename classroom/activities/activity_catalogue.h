#pragma once
// Where an activity is found: its catalogue id (also the name of its
// descriptor asset, which is what task data's Config names) and its content
// folder in the application's content pack. Each activity class says it once
// (`static constexpr ActivityInfo kCatalogue`); a family lists its classes
// once (`ActivityList<...>`), which registers them and gives the entries,
// each with the scripted child's answer the activity's folder declares
// (`ChildAnswerTo`, see classroom/framework/answers/child_answers.h).
#include <string>
#include <vector>

#include "classroom/framework/answers/child_answers.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Classroom::Activities {

struct ActivityInfo {
  const char* id;      // catalogue id = descriptor name
  const char* folder;  // content folder, relative to the content pack
};

struct ActivityEntry {
  std::string id;
  std::string folder;
  const System::TypeInfo* type = nullptr;
  // The child's answer (none when the activity declares none).
  Answers::ChildAnswers::Script answer;
  // The descriptor asset (named after the id) and the view template.
  std::string Descriptor() const { return folder + "/" + id; }
  std::string Template() const { return folder + "/" + id + "View"; }
};

template <class... A>
struct ActivityList {
  static void Register(System::ModuleBuilder& module) { module.Types<A...>(); }
  static std::vector<ActivityEntry> Entries() {
    return {ActivityEntry{A::kCatalogue.id, A::kCatalogue.folder, &System::TypeOf<A>(),
                          Answers::ChildAnswers::Of<A>()}...};
  }
};

}  // namespace Halcyra::App::Classroom::Activities
