-- Coroutines by id. Each runs one function until it returns; an error inside one is printed
-- and ends it, so one broken coroutine never stops the others.
CoroutineManager = {}

local coroutines = {}
local next_id = 0

function CoroutineManager.Create(body, ...)
  local id = next_id
  next_id = next_id + 1
  local args = { ... }
  coroutines[id] = coroutine.create(function() return body(unpack(args)) end)
  return id
end

-- 0 while the coroutine goes on, 1 once it has returned, -1 when it failed or is unknown.
function CoroutineManager.Resume(id)
  local co = coroutines[id]
  if co == nil then return -1 end
  local ok, message = coroutine.resume(co)
  if not ok then
    GameSystem.PrintToConsole("coroutine " .. id .. " failed: " .. tostring(message) .. "\n")
    coroutines[id] = nil
    return -1
  end
  if coroutine.status(co) == "dead" then
    coroutines[id] = nil
    return 1
  end
  return 0
end

function CoroutineManager.Delete(id)
  if id ~= nil then coroutines[id] = nil end
  return 0
end

function CoroutineManager.Clear()
  coroutines = {}
  next_id = 0
end

function CoroutineManager.Count()
  local count = 0
  for _ in pairs(coroutines) do count = count + 1 end
  return count
end

function Wait(frames)
  for _ = 1, frames do coroutine.yield() end
end

function WaitUntil(condition)
  while not condition() do coroutine.yield() end
end
