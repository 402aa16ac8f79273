// A world header that reaches up into the game scene.
#pragma once

#include "base/log.h"
#include "game/game.h"
