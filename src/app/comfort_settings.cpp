/*
 * Applies the settings held in INILoader's store, so the settings file must be loaded first.
 */
#include "app/comfort_settings.h"

#include "app/screenshot.h"
#include "kit/window.h"

void ApplyComfortSettings() {
  ApplyComfortSettings(ReadComfortSettings(INILoader::Store(), INILoader::Path()));
  kit::win::SetScreenshotHandler(&SaveNumberedScreenshot);
}
