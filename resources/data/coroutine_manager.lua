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

-- Inside a coroutine: runs step(i) once every `every` frames, `times` times (the first at once).
function Every(every, times, step)
  for i = 1, times do
    step(i)
    if i < times then Wait(every) end
  end
end

-- Stage timelines -----------------------------------------------------------------------------
-- A wave of the stage is an event that reads top to bottom: announce it, spawn it, wait, fire
-- something of its own, wait for the clear. These are its steps. They call the game's event
-- methods, so only the event state's coroutines use them; the movers' copy never does.

Timeline = { signals = {} }

-- Triggers the timelines wait on. Each fires the event "Signal<trigger>", which notes the
-- parameter the trigger was made with.
Timeline.waited = { "WaveCleared", "BannerDone", "TalkDone" }

function Timeline.DefineSignals(events)
  for _, trigger in ipairs(Timeline.waited) do
    events["Signal" .. trigger] = function(game, param) Timeline.signals[trigger] = param end
  end
end

function Timeline.Reset()
  Timeline.signals = {}
end

-- Makes the trigger and waits until it has fired. `param` tells this wait from an earlier one
-- of the same trigger.
function Timeline.Await(game, trigger, param)
  param = param or 0
  Timeline.signals[trigger] = nil
  if game:CreateSingleEventTriggerWithParam(trigger, "Signal" .. trigger, param) < 0 then
    error("the trigger " .. trigger .. " could not be made", 2)
  end
  WaitUntil(function() return Timeline.signals[trigger] == param end)
end

-- The wave banner (a wave number or one of the banner codes), until it has slid out again.
function Announce(game, code)
  game:StartLevelChangeEffect(code)
  Timeline.Await(game, "BannerDone", code)
end

-- Releases the block `id` of EnemyGenData.das; its own timing is in that file.
function Spawn(game, id)
  if game:SetEnemyGeneration(id) < 0 or game:GetGenerateEnemyCount(id) <= 0 then
    error("wave " .. tostring(id) .. " is not in EnemyGenData.das or has no enemy", 2)
  end
  -- The generator makes the wave's enemies before it can release them.
  WaitUntil(function() return game:CheckReadyToGenerateEnemy() end, 60)
  game:StartEnemyGeneration()
end

-- Until the block `id` has been released completely and every enemy of it is gone.
function WaitForClear(game, id)
  Timeline.Await(game, "WaveCleared", id)
end

-- A talk at the bottom that the stage waits for; the pilot stands meanwhile. Its pages wait for
-- the decide key, so the player reads at their own pace.
function Talk(game, message)
  game:SetPlayerOperableFlag(0)
  game:CreateTextWindow(message)
  Timeline.Await(game, "TalkDone", message)
  game:SetPlayerOperableFlag(1)
end

-- A radio call at the bottom while the fight goes on; it closes by itself. The top of the
-- screen belongs to the score, and the captions that share the bottom come later in a wave.
function Radio(game, message)
  game:CreateTextWindow(message)
end

-- A hint on one line: plain (look 0), light band ("WS") or dark band ("BS").
function Caption(game, text, frames, place, look)
  if look == "WS" then
    game:CreateSingleLineWindowWS(text, frames, place)
  elseif look == "BS" then
    game:CreateSingleLineWindowBS(text, frames, place)
  else
    game:CreateSingleLineWindow(text, frames, place)
  end
end

-- The wave-end score count to its end; the experience is kept for a continue.
function CountScore(game)
  GameSound.PlayNoLoopMusic("WaveClear")
  game:StartWaveEndScoreCounting()
  WaitWhile(function() return game:IsCountingWaveEndScore() end)
  game:SavePlayerEnergy()
end

-- Lets the jingle end (at most `limit` frames), then starts `music` unless it already plays.
function ResumeMusic(music, limit)
  WaitWhile(function() return GameSound.IsAssignedMusicPlaying("WaveClear") end, limit or 240)
  if not (GameSound.IsMusicPlaying() and GameSound.IsAssignedMusicPlaying(music)) then
    GameSound.PlayMusic(music)
  end
end

-- A shake of the view for `frames` frames.
function Quake(game, amplitude, frames)
  game:SetCameraVibration(amplitude)
  Wait(frames)
  game:SetCameraVibration(0)
end
