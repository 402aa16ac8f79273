-- The results stage: two short waves, each counted at its end, a continue offer when the
-- planet breaks or the player falls, and the clear result at the end.
Events = {}
LastWave = 2
ContinueMessage = 2

local running = {}
Stage = {}

local function Reset()
  running = {}
  Stage = { wave = 1, main = nil, over = false }
end

local function Start(body, game, param)
  local id = CoroutineManager.Create(body, game, param)
  running[id] = true
  return id
end

local function Kill(id)
  if id == nil then return end
  running[id] = nil
  CoroutineManager.Delete(id)
end

function InitEveMgr()
  CoroutineManager.Clear()
  Reset()
end

function Initialize()
  Reset()
end

function Process()
  local ids = {}
  for id in pairs(running) do ids[#ids + 1] = id end
  table.sort(ids)
  for _, id in ipairs(ids) do
    if running[id] and CoroutineManager.Resume(id) ~= 0 then running[id] = nil end
  end
end

function CreateEvent(name, game, param)
  local body = Events[name]
  if body == nil then return -1 end
  local id = Start(body, game, param)
  if name == "StartEvent" then Stage.main = id end
  return 0
end

function GetCount()
  local count = 0
  for _ in pairs(running) do count = count + 1 end
  return count
end

local function PlayWave(game, wave)
  Stage.wave = wave
  game:SetEnemyGeneration(wave)
  game:StartEnemyGeneration()
  WaitUntil(function() return not game:CheckEnemyGenerating() and game:CheckEnemyCountZero() end)
  game:StartWaveEndScoreCounting()
  WaitUntil(function() return not game:IsCountingWaveEndScore() end)
  game:SavePlayerEnergy()
end

-- param: the wave to start from (1 for a new game, the lost wave after a continue).
function Events.StartEvent(game, param)
  local first = param
  if first == nil or first < 1 then first = 1 end
  Start(Events.PlayerWatch, game, 0)
  if game:CheckContinued() then
    game:CreateSingleLineWindow("Continue from wave " .. first, 90, "Top")
  end
  for wave = first, LastWave do PlayWave(game, wave) end
  game:SetPauseKind(1)
  game:StartResultCounting(1)
  WaitUntil(function() return not game:IsCountingResult() end)
  game:GameCleared()
end

function Events.PlayerWatch(game, param)
  WaitUntil(function() return game:CheckUsingPlayerDead() end)
  Start(Events.GameOver, game, 0)
end

-- Once per game, whether the planet broke or the player fell.
function Events.GameOver(game, param)
  if Stage.over then return end
  Stage.over = true
  Kill(Stage.main)
  game:GameOvered()
  game:SetPauseKind(1)
  game:CreateTextWindow(ContinueMessage)
  coroutine.yield()
  WaitUntil(function() return not game:CheckTalkWindowActive() end)
  if game:GetMWGlobalVariable("Continue") == "1" then
    game:ContinueGame(Stage.wave)
  else
    game:StartResultCounting(0)
  end
end
