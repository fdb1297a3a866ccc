/*
 * Runs one configured listener by looking its method up by name in the target's registered type; a
 * failed lookup or a wrong argument count is logged with the target as context, and nothing is
 * called.
 */
#include "platform/engine/device/engine_event.h"

#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/serialized_fields.h"
#include "platform/runtime/type_registry.h"

namespace Eng::detail {

void InvokeConfiguredListener(Object* target, const std::string& method,
                              const std::vector<std::any>& arguments) {
  const System::TypeInfo* type = RegisteredTypeOf(*target);
  const System::MemberInfo* member = type ? type->FindMember(method) : nullptr;
  if (!member || !member->IsMethod()) {
    Debug::LogError("Event listener: " + System::FullTypeNameOf(*target) + " has no method '" +
                        method + "'.",
                    target);
    return;
  }
  std::vector<std::any> passed = arguments;
  // A method without parameters fits any event: with Invoke(2) a listener on "Ring" drops the 2
  // and still runs. Other counts must match exactly.
  if (member->ParameterCount() == 0) passed.clear();
  if (static_cast<std::size_t>(member->ParameterCount()) != passed.size()) {
    Debug::LogError("Event listener: " + System::FullTypeNameOf(*target) + "." + method +
                        " takes " + std::to_string(member->ParameterCount()) + " arguments.",
                    target);
    return;
  }
  member->Invoke(MemberAddress(*target), passed);
}

}  // namespace Eng::detail
