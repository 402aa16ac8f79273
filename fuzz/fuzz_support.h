// What the fuzz targets share: a quiet log, a headless kit, and ways to hand the fuzzer's bytes
// to readers that want a named resource or a file on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fuzz {

// Sends the log to /dev/null (formatting still runs, so its faults still show) and starts the
// kit headless for readers that make pictures. Once per process.
void SetUpQuietHeadless();

// Name and bytes of resources to serve.
using Resources = std::vector<std::pair<std::string, std::string>>;

// Makes these the only resources the file load manager knows.
void ServeResources(const Resources& resources);

// Makes `name` the only resource the file load manager knows, holding `bytes`.
void ServeResource(const std::string& name, const uint8_t* bytes, size_t size);

// Writes the bytes to a file of this process in the temporary folder; its path.
std::string WriteScratchFile(const std::string& name, const uint8_t* bytes, size_t size);

// The bytes of a BMP file of that size in one grey.
std::string SolidBmp(int width, int height);

// Picture IDs the seeds use, all naming one 96x64 picture (made once, never freed).
const std::unordered_map<std::string, int>& PictureTable();

}  // namespace fuzz
