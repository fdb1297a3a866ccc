#pragma once
// What every assessment activity writes at the accept: the result's Details,
// created on the first accept of a showing and emptied on a later one, with
// one entry per asked item keyed by the number's decimal text (or the
// number wall's "mistakes").
#include <cstdint>
#include <string>

#include "classroom/framework/data/classroom_activity_data.h"

namespace Halcyra::App::Classroom::Activities::Assessment {

// The result's Details, new or emptied, ready to be filled.
inline Data::PropertyDictionary& BeginDetails(Data::ClassroomActivityResult& result) {
  if (!result.Details)
    result.Details = Data::NewPropertyDictionary(false);
  else
    result.Details->clear();
  return *result.Details;
}

// Details emptied when they exist (the resets of some activities).
inline void ClearDetails(Data::ClassroomActivityResult* result) {
  if (result && result->Details) result->Details->clear();
}

inline std::string NumberKey(std::int32_t number) { return std::to_string(number); }

}  // namespace Halcyra::App::Classroom::Activities::Assessment
