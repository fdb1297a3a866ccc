#pragma once
// Registered types of the online activity lessons and board games (module
// "Lessons.Games"), after the classroom framework and the partner course
// (its math activities' registration, the top of the course's libraries).
namespace Lessons::Games {

void RegisterLessonsGamesTypes();

}  // namespace Lessons::Games
