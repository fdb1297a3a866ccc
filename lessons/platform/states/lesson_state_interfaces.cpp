/*
 * Looks a class up by its registered name and builds it only after the attribute check, so an
 * unmarked name constructs nothing.
 */
#include "lessons/platform/states/lesson_state_interfaces.h"

namespace Dedoreruz::States {

std::shared_ptr<ILessonGameState> LessonStateKinds::Create(const std::string& stateType) {
  const System::TypeInfo* type = System::TypeRegistry::Instance().FindByFullName(stateType);
  if (!type || !type->GetAttribute<LessonStateKindAttribute>(false)) return nullptr;
  return System::CreateInstanceAs<ILessonGameState>(*type);
}

}  // namespace Dedoreruz::States
