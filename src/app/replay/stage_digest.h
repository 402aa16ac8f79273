// The digest of what decides how a stage plays: its scripts and data lists. A replay keeps it,
// so playing a replay against other stage data is noticed before it silently plays out
// differently.
#pragma once

#include <cstdint>
#include <optional>

class FileLoadManager;

// Digest of every resource named *.csv, *.lua, *.das and "message_text.txt" that `files` can
// give, by name and bytes, in name order; a file overridden by a later loader counts once, as
// the game sees it.
uint64_t StageDigest(FileLoadManager& files);

// Digest of every file of the stage pack (stage_pack.h), by name and bytes, in name order;
// none without a pack.
std::optional<uint64_t> PackDigest(FileLoadManager& files);
