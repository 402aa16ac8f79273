// Includes that run down the layers.
#include <lua.h>

#include "game/fine.h"
#include "script/script_call.h"
#include "world/object.h"
