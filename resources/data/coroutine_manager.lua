-- Coroutines by id, shared by the enemy movers and the events. The game runs this file into
-- both Lua states, so each state keeps its own registry; nothing here is seen by the other.
--
-- A coroutine runs one function of ours until it returns. An error inside one is printed to
-- the log with the coroutine's id and name and ends only that coroutine, so one broken mover or
-- event never stops the others.

CoroutineManager = {}

local entries = {}  -- id -> { co = coroutine, name = string }
local next_id = 0

-- Starts nothing yet: the body first runs on the first Resume, with the given arguments.
-- Answers the id, unique among the coroutines alive at one time.
function CoroutineManager.Create(name, body, ...)
  if type(body) ~= "function" then
    error("CoroutineManager.Create: no function for \"" .. tostring(name) .. "\"", 2)
  end
  local id = next_id
  next_id = next_id + 1
  local args = { ... }
  local count = select("#", ...)
  entries[id] = {
    name = tostring(name),
    co = coroutine.create(function() return body(unpack(args, 1, count)) end),
  }
  return id
end

local function Report(id, entry, message)
  GameSystem.PrintToConsole(string.format("coroutine %d (%s) failed: %s\n%s\n", id, entry.name,
                                          tostring(message),
                                          debug.traceback(entry.co)))
end

-- One step of one coroutine: 0 while it goes on, 1 once it has returned, -1 when it failed
-- (reported) or the id is unknown. A finished or failed coroutine is forgotten.
function CoroutineManager.Resume(id)
  local entry = entries[id]
  if entry == nil then return -1 end
  local ok, message = coroutine.resume(entry.co)
  if not ok then
    Report(id, entry, message)
    entries[id] = nil
    return -1
  end
  if coroutine.status(entry.co) == "dead" then
    entries[id] = nil
    return 1
  end
  return 0
end

-- One step of every coroutine, oldest first. Coroutines created during the pass first run on
-- the next one, so an event started by another event never runs twice in one frame.
function CoroutineManager.ResumeAll()
  local ids = {}
  for id in pairs(entries) do ids[#ids + 1] = id end
  table.sort(ids)
  for _, id in ipairs(ids) do
    if entries[id] ~= nil then CoroutineManager.Resume(id) end
  end
end

-- Forgets a coroutine wherever it stands; it is never resumed again. False for unknown ids.
function CoroutineManager.Kill(id)
  if id == nil or entries[id] == nil then return false end
  entries[id] = nil
  return true
end

-- Forgets every coroutine and starts the ids from 0 again.
function CoroutineManager.Clear()
  entries = {}
  next_id = 0
end

function CoroutineManager.Exists(id)
  return id ~= nil and entries[id] ~= nil
end

function CoroutineManager.Count()
  local count = 0
  for _ in pairs(entries) do count = count + 1 end
  return count
end

-- Names of the living coroutines, for the log when something hangs.
function CoroutineManager.Names()
  local names = {}
  for id, entry in pairs(entries) do names[#names + 1] = id .. ":" .. entry.name end
  table.sort(names)
  return names
end

-- Inside a coroutine: gives up this frame and the next frames - 1 (Wait(1) resumes on the
-- next frame).
function Wait(frames)
  for _ = 1, frames or 1 do coroutine.yield() end
end

-- Inside a coroutine: waits until condition(...) holds, checking once a frame, the first time
-- at once. With a limit, gives up after that many frames. Answers true when the condition held,
-- false when the limit ran out.
function WaitUntil(condition, limit, ...)
  local frames = 0
  while not condition(...) do
    if limit ~= nil and frames >= limit then return false end
    coroutine.yield()
    frames = frames + 1
  end
  return true
end

-- Inside a coroutine: waits while condition(...) holds.
function WaitWhile(condition, limit, ...)
  local args = { ... }
  local count = select("#", ...)
  return WaitUntil(function() return not condition(unpack(args, 1, count)) end, limit)
end
