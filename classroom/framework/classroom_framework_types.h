#pragma once
// Registered types of the classroom activity framework (module
// "Halcyra.App.Classroom"), after the online lesson platform.
namespace Halcyra::App::Classroom {

void RegisterClassroomFrameworkTypes();

}  // namespace Halcyra::App::Classroom
