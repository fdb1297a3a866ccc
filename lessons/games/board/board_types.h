#pragma once
// The board game's classes, registered by the library's registration and
// its wire rows (see model/board_model.h for the ids).
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Lessons::WanderingBoard {
void RegisterBoardTypes(System::ModuleBuilder& module);
}
