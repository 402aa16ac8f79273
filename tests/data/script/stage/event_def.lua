-- Events for the event manager's tests. CreateEvent notes every event it starts in Started
-- ("name/param"); events are coroutines resumed by Process.
Events = {}
Started = {}
Resets = 0
Initialized = 0

local running = {}

-- Keeps the game it was started with, for tests that use it later.
function Events.Keep(game, param)
  Kept = game
end

-- Runs for ever, one step a frame.
function Events.Tick(game, param)
  Ticks = 0
  while true do
    Ticks = Ticks + 1
    coroutine.yield()
  end
end

function Events.Mark(game, param) end

-- Asks for a trigger that fires at once and starts "Mark".
function Events.MakeTrigger(game, param)
  game:CreateSingleEventTrigger("Always", "Mark")
end

function InitEveMgr()
  Resets = Resets + 1
  running = {}
  CoroutineManager.Clear()
end

function Initialize()
  Initialized = Initialized + 1
  Started = {}
end

function Process()
  for id in pairs(running) do
    if CoroutineManager.Resume(id) ~= 0 then running[id] = nil end
  end
end

function CreateEvent(name, game, param)
  local body = Events[name]
  if body == nil then return -1 end
  Started[#Started + 1] = name .. "/" .. param
  GameGiven = game ~= nil
  local id = CoroutineManager.Create(body, game, param)
  running[id] = true
  return id
end

function GetCount()
  local count = 0
  for _ in pairs(running) do count = count + 1 end
  return count
end
