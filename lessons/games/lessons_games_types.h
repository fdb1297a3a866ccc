#pragma once
// Registered types of the online activity lessons and board games (module
// "Lessons.Games"), after the classroom framework.
namespace Lessons::Games {

void RegisterLessonsGamesTypes();

}  // namespace Lessons::Games
