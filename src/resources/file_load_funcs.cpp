#include "resources/file_load_funcs.h"

#include <lauxlib.h>
#include <lua.h>

#include <cstring>
#include <string_view>

#include "base/log.h"
#include "kit/screen.h"
#include "kit/sound.h"
#include "resources/data_script.h"
#include "resources/text_decode.h"

namespace FileLoadFuncs {
namespace {

std::string_view BytesOf(const trevok::File& file) {
  return std::string_view(file.data.get(), static_cast<size_t>(file.size));
}

}  // namespace

int LoadCSV(CSVData* table, const std::string& name) {
  if (table == nullptr) return kNoTarget;
  return WithFile(name, [table](const trevok::File& file) {
    return ReadCSV(*table, file.data.get(), static_cast<size_t>(file.size)) == 0 ? kOk
                                                                                 : kReaderFailed;
  });
}

int LoadDataScript(DataScript* script, const std::string& name) {
  if (script == nullptr) return kNoTarget;
  return WithFile(name, [script](const trevok::File& file) {
    return script->LoadFromMemory(file.data.get(), static_cast<size_t>(file.size)) == 0
               ? kOk
               : kReaderFailed;
  });
}

int CreateGraph(const std::string& name) {
  return WithFile(name, [](const trevok::File& file) {
    return kit::screen::FromMemory(file.data.get(), file.size);
  });
}

int LoadSound(const std::string& name) {
  return WithFile(name, [](const trevok::File& file) {
    return kit::sound::FromMemory(file.data.get(), file.size);
  });
}

int LoadLuaBuffer(lua_State* state, const std::string& name) {
  if (state == nullptr) return kNoTarget;
  return WithFile(name, [state, &name](const trevok::File& file) {
    // Only source is loaded: compiled chunks bypass Lua's checks and can break the game's
    // memory, and a script is never shipped compiled. Lua takes any text whose first byte is
    // the signature's for a compiled chunk, so that byte is refused, before and after decoding
    // (which drops a byte order mark).
    const std::string source = text::DecodeResourceText(BytesOf(file));
    if (BytesOf(file).substr(0, 1) == std::string_view(LUA_SIGNATURE, 1) ||
        source.compare(0, 1, LUA_SIGNATURE, 1) == 0) {
      Log("FileLoadFuncs::LoadLuaBuffer コンパイル済みのチャンクは読み込めません。(%s)\n",
          name.c_str());
      // Left on the stack like any load error, for the caller to report.
      lua_pushfstring(state, "%s: compiled chunks are not loaded", name.c_str());
      return kLuaSyntaxError;
    }
    switch (luaL_loadbuffer(state, source.data(), source.size(), name.c_str())) {
      case 0:
        return kOk;
      case LUA_ERRMEM:
        return kLuaOutOfMemory;
      default:
        return kLuaSyntaxError;
    }
  });
}

}  // namespace FileLoadFuncs
