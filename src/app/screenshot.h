// Screenshots the player asks for with F12.
#pragma once

#include <filesystem>
#include <string>

// The first free name "screenshot_0001.png" ... "screenshot_9999.png" in `folder`; empty when
// every number is taken.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder);

// Writes the drawing surface, as it is shown, to the next numbered PNG beside the save file and
// logs the file's path (or why it could not be written).
void SaveNumberedScreenshot();
