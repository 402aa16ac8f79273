#include "script/script_sandbox.h"

#include <lauxlib.h>
#include <lualib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/log.h"

namespace script_sandbox {

namespace {

int watch_period = kWatchPeriod;

// Everything the allocator, the watchdog and the game's entries share for one state. It lives
// as long as the state's memory: the allocator frees it with the state's last block.
struct Sandbox {
  std::string name;
  size_t bytes = 0;
  size_t peak_bytes = 0;
  void* main_block = nullptr;  // Lua's first block holds the state itself and is freed last
  bool reserve_open = false;
  bool memory_logged = false;
  int depth = 0;
  lua_State* main = nullptr;
  std::string entry;
  long long used = 0;
  long long grace_end = 0;  // 0 until the call has run past its budget once
  bool stopped = false;
  // The last error was raised by the watchdog, in this thread, whose hooks are off until a
  // protected call catches it (an error that leaves a coroutine ends the coroutine).
  bool hook_error = false;
  lua_State* error_thread = nullptr;
  long long instructions = 0;
  long long busiest_call = 0;
  std::string busiest_entry;
};

void* Allocate(void* data, void* block, size_t old_size, size_t new_size) {
  auto* box = static_cast<Sandbox*>(data);
  if (block == nullptr) old_size = 0;
  if (new_size == 0) {
    std::free(block);
    box->bytes -= old_size;
    if (block != nullptr && block == box->main_block) delete box;
    return nullptr;
  }
  if (new_size > old_size && box->depth > 0) {
    const size_t limit = kMemoryLimit + (box->reserve_open ? kMemoryReserve : 0);
    if (box->bytes + (new_size - old_size) > limit) {
      if (!box->memory_logged) {
        box->memory_logged = true;
        Log("Luaステート\"%s\"のメモリが上限(%zu KB)に達したため、確保を拒否しました。(%s)\n",
            box->name.c_str(), kMemoryLimit / 1024, box->entry.c_str());
      }
      box->reserve_open = true;
      return nullptr;
    }
  }
  void* moved = std::realloc(block, new_size);
  if (moved == nullptr) return nullptr;
  box->bytes = box->bytes - old_size + new_size;
  box->peak_bytes = std::max(box->peak_bytes, box->bytes);
  if (box->main_block == nullptr) box->main_block = moved;
  return moved;
}

Sandbox* SandboxOf(lua_State* state) {
  void* data = nullptr;
  if (lua_getallocf(state, &data) != &Allocate) return nullptr;
  return static_cast<Sandbox*>(data);
}

// "function 'Name'", "main chunk" or "function <file:line>" for a frame.
std::string FunctionName(const lua_Debug& frame) {
  if (frame.name != nullptr && *frame.name != '\0' && std::strcmp(frame.name, "?") != 0) {
    return std::string("function '") + frame.name + "'";
  }
  if (frame.what != nullptr && *frame.what == 'm') return "main chunk";
  return std::string("function <") + frame.short_src + ":" + std::to_string(frame.linedefined) +
         ">";
}

void Watch(lua_State* state, lua_Debug* hooked) {
  Sandbox* box = SandboxOf(state);
  // Outside a call from the game no error could be caught: let the game's own work be.
  if (box == nullptr || box->depth == 0) return;
  // Hooks run again, so whatever the watchdog raised last has been caught.
  box->hook_error = false;
  box->used += lua_gethookcount(state);
  const bool first = box->grace_end == 0 && box->used > kInstructionBudget;
  if (!first && !box->stopped && (box->grace_end == 0 || box->used <= box->grace_end)) {
    // A coroutine left looking at every instruction by a stopped call goes back to the period.
    if (lua_gethookcount(state) != watch_period) {
      lua_sethook(state, &Watch, LUA_MASKCOUNT, watch_period);
    }
    return;
  }
  if (first) {
    // The script's own error handling (a coroutine manager that reports a failed mover and
    // goes on) gets a little more to run with.
    box->grace_end = box->used + kInstructionGrace;
  } else if (!box->stopped) {
    // It caught the error and went on running: from now on every instruction of this call
    // fails, so even a pcall in a loop ends at its next instruction.
    box->stopped = true;
    lua_sethook(state, &Watch, LUA_MASKCOUNT, 1);
    if (box->main != nullptr && box->main != state) {
      lua_sethook(box->main, &Watch, LUA_MASKCOUNT, 1);
    }
  }
  lua_Debug frame;
  std::string place = "?";
  std::string function = "the script";
  if (lua_getstack(state, 0, &frame) && lua_getinfo(state, "nSl", &frame)) {
    place = std::string(frame.short_src) + ":" + std::to_string(frame.currentline);
    function = FunctionName(frame);
  }
  (void)hooked;
  const std::string message = place + ": " + function + " ran too long (more than " +
                              std::to_string(kInstructionBudget) + " instructions in one call of " +
                              box->entry + ")";
  if (first) {
    Log("Luaステート\"%s\"のスクリプトを停止しました。:%s\n", box->name.c_str(), message.c_str());
  }
  box->hook_error = true;
  box->error_thread = state;
  lua_pushlstring(state, message.data(), message.size());
  lua_error(state);
}

// Names of the removed libraries and functions answer with an error naming them.
int Refuse(lua_State* state) {
  return luaL_error(state, "%s is not available to stage scripts",
                    lua_tostring(state, lua_upvalueindex(1)));
}

// __index of a library that is not there (or of what is left of one).
int RefuseField(lua_State* state) {
  const char* library = lua_tostring(state, lua_upvalueindex(1));
  const char* key = lua_type(state, 2) == LUA_TSTRING ? lua_tostring(state, 2) : "?";
  return luaL_error(state, "%s.%s is not available to stage scripts", library, key);
}

void PushRefusal(lua_State* state, const char* name) {
  lua_pushstring(state, name);
  lua_pushcclosure(state, &Refuse, 1);
}

// Gives the table on top a metatable whose __index refuses every name it lacks.
void RefuseMissing(lua_State* state, const char* library) {
  lua_newtable(state);
  lua_pushstring(state, library);
  lua_pushcclosure(state, &RefuseField, 1);
  lua_setfield(state, -2, "__index");
  lua_pushboolean(state, 0);
  lua_setfield(state, -2, "__metatable");
  lua_setmetatable(state, -2);
}

void OpenLibrary(lua_State* state, lua_CFunction open, const char* name) {
  lua_pushcfunction(state, open);
  lua_pushstring(state, name);
  lua_call(state, 1, 0);
}

// Replaces global table `library` by one holding only `kept` of it, refusing the rest.
void KeepOnly(lua_State* state, const char* library, const std::vector<const char*>& kept) {
  lua_getglobal(state, library);
  lua_newtable(state);
  for (const char* name : kept) {
    lua_getfield(state, -2, name);
    lua_setfield(state, -2, name);
  }
  RefuseMissing(state, library);
  lua_setglobal(state, library);
  lua_pop(state, 1);
}

void RefuseLibrary(lua_State* state, const char* library) {
  lua_newtable(state);
  RefuseMissing(state, library);
  lua_setglobal(state, library);
}

void LogBinaryChunk(lua_State* state, const char* loader) {
  lua_Debug frame;
  std::string place = "?";
  if (lua_getstack(state, 1, &frame) && lua_getinfo(state, "Sl", &frame)) {
    place = std::string(frame.short_src) + ":" + std::to_string(frame.currentline);
  }
  Sandbox* box = SandboxOf(state);
  Log("Luaステート\"%s\"の%sにコンパイル済みのチャンクが渡されたため、読み込みませんでした。(%s)\n",
      box != nullptr ? box->name.c_str() : "?", loader, place.c_str());
}

int RefuseBinary(lua_State* state, const char* loader) {
  LogBinaryChunk(state, loader);
  lua_pushnil(state);
  lua_pushfstring(state, "%s: compiled chunks are not loaded", loader);
  return 2;
}

// loadstring(text [, name]): source text only.
int LoadString(lua_State* state) {
  size_t size = 0;
  const char* text = luaL_checklstring(state, 1, &size);
  const char* name = luaL_optstring(state, 2, text);
  if (IsBinaryChunk(text, size)) return RefuseBinary(state, "loadstring");
  if (luaL_loadbuffer(state, text, size, name) == 0) return 1;
  lua_pushnil(state);
  lua_insert(state, -2);
  return 2;
}

struct PieceReader {
  bool first = true;
  bool binary = false;
};

// The pieces of load(function): stack slot 3 keeps the last one alive while Lua reads it.
const char* ReadPiece(lua_State* state, void* data, size_t* size) {
  auto* reader = static_cast<PieceReader*>(data);
  luaL_checkstack(state, 2, "too many nested functions");
  lua_pushvalue(state, 1);
  lua_call(state, 0, 1);
  if (lua_isnil(state, -1)) {
    *size = 0;
    return nullptr;
  }
  if (!lua_isstring(state, -1)) luaL_error(state, "reader function must return a string");
  lua_replace(state, 3);
  const char* piece = lua_tolstring(state, 3, size);
  if (reader->first && *size > 0) {
    reader->first = false;
    if (IsBinaryChunk(piece, *size)) {
      // Ends the chunk here; the empty function Lua makes of it is thrown away.
      reader->binary = true;
      *size = 0;
      return nullptr;
    }
  }
  return piece;
}

// load(function [, name]): source text only.
int LoadPieces(lua_State* state) {
  const char* name = luaL_optstring(state, 2, "=(load)");
  luaL_checktype(state, 1, LUA_TFUNCTION);
  lua_settop(state, 3);
  PieceReader reader;
  const int status = lua_load(state, &ReadPiece, &reader, name);
  if (reader.binary) return RefuseBinary(state, "load");
  if (status == 0) return 1;
  lua_pushnil(state);
  lua_insert(state, -2);
  return 2;
}

// tostring never fails: a __tostring that fails, or answers something that is no text, gives
// a plain description instead, so that a script's error report cannot fail on the error it
// reports.
int ToString(lua_State* state) {
  luaL_checkany(state, 1);
  lua_settop(state, 1);
  if (!Stopped(state) && luaL_getmetafield(state, 1, "__tostring")) {
    lua_pushvalue(state, 1);
    const int status = lua_pcall(state, 1, 1, 0);
    if (status == 0 && lua_isstring(state, -1)) return 1;
    // Stopping the call and running out of memory are not the script's to swallow.
    if (status == LUA_ERRMEM || Stopped(state)) lua_error(state);
    lua_pushfstring(state, "%s: %p (its __tostring failed)", luaL_typename(state, 1),
                    lua_topointer(state, 1));
    return 1;
  }
  switch (lua_type(state, 1)) {
    case LUA_TNUMBER:
      lua_pushstring(state, lua_tostring(state, 1));
      break;
    case LUA_TSTRING:
      lua_pushvalue(state, 1);
      break;
    case LUA_TBOOLEAN:
      lua_pushstring(state, lua_toboolean(state, 1) ? "true" : "false");
      break;
    case LUA_TNIL:
      lua_pushliteral(state, "nil");
      break;
    default:
      lua_pushfstring(state, "%s: %p", luaL_typename(state, 1), lua_topointer(state, 1));
      break;
  }
  return 1;
}

// The handler of xpcall, passed through unless the call has been stopped: Lua runs handlers
// with hooks off, where an endless loop could never be stopped.
int GuardedHandler(lua_State* state) {
  if (Stopped(state)) return 1;
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, lua_gettop(state) - 1, 1);
  return 1;
}

// Once a protected call has returned, whatever the watchdog raised inside it has been caught
// and hooks are on again.
void Caught(lua_State* state) {
  if (Sandbox* box = SandboxOf(state)) box->hook_error = false;
}

// xpcall(f, handler) with the handler above. Upvalue: the library's xpcall.
int XPCall(lua_State* state) {
  luaL_checkany(state, 2);
  lua_settop(state, 2);
  lua_pushvalue(state, 2);
  lua_pushcclosure(state, &GuardedHandler, 1);
  lua_replace(state, 2);
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, 2, LUA_MULTRET);
  Caught(state);
  return lua_gettop(state);
}

// pcall, noting what it caught. Upvalue: the library's function.
int CatchingCall(lua_State* state) {
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
  Caught(state);
  return lua_gettop(state);
}

int PatternItems(const char* pattern, size_t size) {
  int items = 0;
  for (size_t i = 0; i < size; ++i) {
    if (std::strchr("?*+-()", pattern[i]) != nullptr && pattern[i] != '\0') ++items;
  }
  return items;
}

// string.find, match, gmatch and gsub with a bound on the pattern. Upvalues: the library's
// function and its name.
int BoundedPattern(lua_State* state) {
  const bool plain = lua_toboolean(state, 4) != 0 &&
                     std::strcmp(lua_tostring(state, lua_upvalueindex(2)), "find") == 0;
  if (lua_type(state, 2) == LUA_TSTRING && !plain) {
    size_t size = 0;
    const char* pattern = lua_tolstring(state, 2, &size);
    if (PatternItems(pattern, size) > kMostPatternItems) {
      return luaL_error(state, "string.%s: the pattern has more than %d repetitions and captures",
                        lua_tostring(state, lua_upvalueindex(2)), kMostPatternItems);
    }
  }
  const int given = lua_gettop(state);
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, given, LUA_MULTRET);
  return lua_gettop(state);
}

// string.rep refuses a result past the cap at once instead of building it byte by byte (and
// never loops for an empty string). Upvalue: the library's function.
int BoundedRep(lua_State* state) {
  size_t size = 0;
  luaL_checklstring(state, 1, &size);
  const lua_Number count = luaL_checknumber(state, 2);
  if (size == 0 || !(count >= 1)) {
    lua_pushliteral(state, "");
    return 1;
  }
  if (count * static_cast<lua_Number>(size) > static_cast<lua_Number>(kMemoryLimit)) {
    return luaL_error(state, "string.rep: the result would be larger than %d MB",
                      static_cast<int>(kMemoryLimit >> 20));
  }
  lua_settop(state, 2);
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, 2, 1);
  return 1;
}

// table.insert(t, pos, value) shifts every slot from pos to the end in C, where the watchdog
// cannot count: a position far before the start would shift for minutes. Upvalue: the
// library's function.
int BoundedInsert(lua_State* state) {
  if (lua_gettop(state) == 3 && lua_type(state, 1) == LUA_TTABLE &&
      lua_type(state, 2) == LUA_TNUMBER) {
    const lua_Number end = static_cast<lua_Number>(lua_objlen(state, 1)) + 1;
    if (end - lua_tonumber(state, 2) > static_cast<lua_Number>(kMostInsertShift)) {
      return luaL_error(state, "table.insert: position %f is too far before the end (%f)",
                        lua_tonumber(state, 2), end);
    }
  }
  const int given = lua_gettop(state);
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  lua_call(state, given, 0);
  return 0;
}

void Wrap(lua_State* state, const char* library, const char* name, lua_CFunction wrapper,
          bool with_name) {
  lua_getglobal(state, library);
  lua_getfield(state, -1, name);
  int upvalues = 1;
  if (with_name) {
    lua_pushstring(state, name);
    ++upvalues;
  }
  lua_pushcclosure(state, wrapper, upvalues);
  lua_setfield(state, -2, name);
  lua_pop(state, 1);
}

void OpenLibraries(lua_State* state) {
  OpenLibrary(state, &luaopen_base, "");  // with coroutine
  OpenLibrary(state, &luaopen_table, LUA_TABLIBNAME);
  OpenLibrary(state, &luaopen_string, LUA_STRLIBNAME);
  OpenLibrary(state, &luaopen_math, LUA_MATHLIBNAME);
  OpenLibrary(state, &luaopen_os, LUA_OSLIBNAME);
  OpenLibrary(state, &luaopen_debug, LUA_DBLIBNAME);

  // Files, the shell, native code and finalizers written in Lua (newproxy), which run where
  // the watchdog cannot reach.
  for (const char* name : {"dofile", "loadfile", "require", "module", "newproxy"}) {
    PushRefusal(state, name);
    lua_setglobal(state, name);
  }
  lua_pushcfunction(state, &LoadString);
  lua_setglobal(state, "loadstring");
  lua_pushcfunction(state, &LoadPieces);
  lua_setglobal(state, "load");
  lua_pushcfunction(state, &ToString);
  lua_setglobal(state, "tostring");
  lua_getglobal(state, "xpcall");
  lua_pushcclosure(state, &XPCall, 1);
  lua_setglobal(state, "xpcall");
  lua_getglobal(state, "pcall");
  lua_pushcclosure(state, &CatchingCall, 1);
  lua_setglobal(state, "pcall");

  KeepOnly(state, LUA_OSLIBNAME, {"clock", "time", "date", "difftime"});
  KeepOnly(state, LUA_DBLIBNAME, {"traceback"});
  RefuseLibrary(state, LUA_IOLIBNAME);
  RefuseLibrary(state, LUA_LOADLIBNAME);

  for (const char* name : {"find", "match", "gmatch", "gsub"}) {
    Wrap(state, LUA_STRLIBNAME, name, &BoundedPattern, true);
  }
  Wrap(state, LUA_STRLIBNAME, "rep", &BoundedRep, false);
  Wrap(state, LUA_TABLIBNAME, "insert", &BoundedInsert, false);
}

}  // namespace

bool IsRefusal(lua_State* state, int index) { return lua_tocfunction(state, index) == &Refuse; }

lua_State* NewState(const char* name) {
  auto* box = new Sandbox();
  box->name = name;
  lua_State* state = lua_newstate(&Allocate, box);
  if (state == nullptr) {
    // Lua freed what it had (and with its first block the sandbox) or never got a block.
    if (box->main_block == nullptr) delete box;
    return nullptr;
  }
  box->main = state;
  lua_atpanic(state, [](lua_State* panicking) -> int {
    Log("Luaステートで保護されていないエラーが発生しました。:%s\n",
        lua_isstring(panicking, -1) ? lua_tostring(panicking, -1) : "?");
    return 0;
  });
  OpenLibraries(state);
  // Threads inherit the hook of the thread that makes them, so every coroutine is watched.
  lua_sethook(state, &Watch, LUA_MASKCOUNT, watch_period);
  return state;
}

void SetWatchPeriod(int period) { watch_period = period > 0 ? period : kWatchPeriod; }

Usage GetUsage(lua_State* state) {
  Usage usage;
  const Sandbox* box = state != nullptr ? SandboxOf(state) : nullptr;
  if (box == nullptr) return usage;
  usage.bytes = box->bytes;
  usage.peak_bytes = box->peak_bytes;
  usage.instructions = box->instructions;
  usage.busiest_call = box->busiest_call;
  usage.busiest_entry = box->busiest_entry;
  return usage;
}

Entry::Entry(lua_State* state, const char* entry) : state_(state) {
  Sandbox* box = SandboxOf(state);
  if (box == nullptr) return;
  if (box->depth++ > 0) return;
  box->entry = entry != nullptr ? entry : "?";
  box->used = 0;
  box->grace_end = 0;
  box->stopped = false;
  box->hook_error = false;
  box->memory_logged = false;
  lua_sethook(box->main, &Watch, LUA_MASKCOUNT, watch_period);
}

Entry::~Entry() {
  Sandbox* box = SandboxOf(state_);
  if (box == nullptr || --box->depth > 0) return;
  box->instructions += box->used;
  if (box->used > box->busiest_call) {
    box->busiest_call = box->used;
    box->busiest_entry = box->entry;
  }
  box->stopped = false;
  box->hook_error = false;
  if (box->reserve_open) {
    // What the refused script left behind is garbage now, unless it kept it.
    lua_gc(state_, LUA_GCCOLLECT, 0);
    box->reserve_open = false;
  }
}

bool Stopped(lua_State* state) {
  const Sandbox* box = SandboxOf(state);
  return box != nullptr && (box->stopped || (box->hook_error && box->error_thread == state));
}

std::string DescribeError(lua_State* state, int index) {
  const int type = lua_type(state, index);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    size_t size = 0;
    lua_pushvalue(state, index);
    const char* text = lua_tolstring(state, -1, &size);
    std::string line(text, size);
    lua_pop(state, 1);
    return line;
  }
  const std::string plain =
      std::string("(error object is a ") + lua_typename(state, type) + " value)";
  if (Stopped(state) || !lua_checkstack(state, 3)) return plain;
  const int top = lua_gettop(state);
  lua_pushvalue(state, index);
  if (!luaL_getmetafield(state, -1, "__tostring")) {
    lua_settop(state, top);
    return plain;
  }
  lua_insert(state, -2);
  std::string line = plain;
  {
    Entry entry(state, "__tostring");
    if (lua_pcall(state, 1, 1, 0) == 0 && lua_type(state, -1) == LUA_TSTRING) {
      size_t size = 0;
      const char* text = lua_tolstring(state, -1, &size);
      line.assign(text, size);
    }
  }
  lua_settop(state, top);
  return line;
}

bool IsBinaryChunk(const char* data, size_t size) {
  return size > 0 && data[0] == LUA_SIGNATURE[0];
}

}  // namespace script_sandbox
