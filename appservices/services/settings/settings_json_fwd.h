#pragma once
// What a record's header needs of settings_json.h: the JSON type declared
// (not defined), the Record concept and the to_json/from_json declarations
// that each record namespace brings in for nlohmann's lookup. The units that
// read or write JSON include settings_json.h, which defines them.
#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/type_registry.h"

namespace Quarn::AppServices::SettingsJson {

using Json = nlohmann::ordered_json;

namespace detail {
// Finds out whether a type lists members (any visitor would do).
struct Probe : System::MemberVisitor<Probe> {};
}  // namespace detail

template <class R>
concept Record = System::Described::HasMembers<R, detail::Probe>;

template <Record R>
void to_json(Json& j, const R& record);
template <Record R>
void from_json(const Json& j, R& record);

}  // namespace Quarn::AppServices::SettingsJson
