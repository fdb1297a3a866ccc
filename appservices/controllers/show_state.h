#pragma once
// The visibility phases (the core library's enumeration).
#include "core/show_state.h"
