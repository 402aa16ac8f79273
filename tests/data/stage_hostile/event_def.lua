-- The minimal stage's story from a hostile pack: besides the greeting, the banner and the two
-- waves, it starts an event that never ends its step and one whose error cannot be printed.
Events = {}
local running = {}

local function Count()
  local count = 0
  for _ in pairs(running) do count = count + 1 end
  return count
end

function InitEveMgr()
  running = {}
  CoroutineManager.Clear()
end

function Initialize()
  running = {}
end

function Process()
  local ids = {}
  for id in pairs(running) do ids[#ids + 1] = id end
  table.sort(ids)
  for _, id in ipairs(ids) do
    if CoroutineManager.Resume(id) ~= 0 then running[id] = nil end
  end
end

function CreateEvent(name, game, param)
  local body = Events[name]
  if body == nil then return -1 end
  running[CoroutineManager.Create(body, game, param)] = true
  return 0
end

function GetCount()
  return Count()
end

function Events.Hang(game, param)
  while true do end
end

function Events.Unprintable(game, param)
  error(setmetatable({}, {__tostring = function() error("no text either") end}))
end

function Events.StartEvent(game, param)
  CreateEvent("Hang", game, 0)
  CreateEvent("Unprintable", game, 0)
  game:CreateTextWindow(1)
  coroutine.yield()
  while game:CheckTalkWindowActive() do coroutine.yield() end
  game:StartLevelChangeEffect(1)
  while game:CheckLevelChangeEffectPlaying() do coroutine.yield() end
  game:SetEnemyGeneration(0)
  game:StartEnemyGeneration()
  game:CreateSingleEventTriggerWithParam("WaveCleared", "Wave", 1)
end

function Events.Wave(game, wave)
  game:CreateSingleLineWindow("Last wave!", 90, "Top")
  game:SetEnemyGeneration(wave)
  game:StartEnemyGeneration()
  game:CreateSingleEventTrigger("WaveCleared", "StageClear")
end

function Events.StageClear(game, param)
  Wait(60)
  game:GameCleared()
end
