// The start-up's part of the player's own settings (see resources/comfort_settings.h).
#pragma once

#include "resources/comfort_settings.h"

// Reads the loaded settings file, applies it and sets up the screenshot key.
void ApplyComfortSettings();
