/*
 * Adds only the level record, type 13; the lesson settings record, type 20, is not registered by
 * this creator.
 */
#include "lessons/games/classroom/records/classroom_records.h"

namespace Halcyra::App::Classroom::Data {

void EngineStreamSerializerClassroom_Common_AssemblyTypeCreator::FillTypes(
    Quarn::Serialization::ITypeCreator& typeCreator) {
  Quarn::Serialization::AddType<ClassroomLevelData>(typeCreator, ClassroomLevelData::kTypeID);
}

}  // namespace Halcyra::App::Classroom::Data
