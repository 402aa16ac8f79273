// An engine object that knows Lua.
#include <lua.h>

#include "world/upward.h"
