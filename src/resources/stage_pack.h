// A stage pack given with --pack DIR: a folder laid out like resources/data whose files shadow
// the game's files of the same name (and add new ones). Its loader is added after every other
// loader, so it is asked first; its scripts run in the same script states (and so the same
// sandbox) as the shipped ones.
#pragma once

#include <string>

class FileLoadManager;
namespace trevok {
class LoaderBase;
}  // namespace trevok

namespace stage_pack {

// The folder of the run's pack; empty (the default) for none. Set once at start-up.
void SetFolder(const std::string& folder);
const std::string& Folder();

// Adds the pack's loader after the others when a pack is set: true when there is none or it
// was added; false (logged) when the folder is not a folder.
bool AddLoader(FileLoadManager& files);
// The pack's loader among `files`' loaders, or null.
trevok::LoaderBase* FindLoader(const FileLoadManager& files);
// After the loaders' Init: one log line for each file of the pack that shadows a file of the
// loaders before it, and one naming the pack with its count of files.
void LogShadowed(const FileLoadManager& files);

}  // namespace stage_pack
