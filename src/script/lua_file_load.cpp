#include "script/lua_file_load.h"

#include <lauxlib.h>

#include <string_view>

#include "base/log.h"
#include "resources/text_decode.h"
#include "script/script_sandbox.h"

namespace FileLoadFuncs {

int LoadLuaBuffer(lua_State* state, const std::string& name) {
  if (state == nullptr) return kNoTarget;
  return WithFile(name, [state, &name](const trevok::File& file) {
    // Only source is loaded: compiled chunks bypass Lua's checks and can break the game's
    // memory, and a script is never shipped compiled. Lua takes any text whose first byte is
    // the signature's for a compiled chunk, so that byte is refused, before and after decoding
    // (which drops a byte order mark).
    const auto size = static_cast<size_t>(file.size);
    const std::string source = text::DecodeResourceText(std::string_view(file.data.get(), size));
    if (script_sandbox::IsBinaryChunk(file.data.get(), size) ||
        script_sandbox::IsBinaryChunk(source.data(), source.size())) {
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
