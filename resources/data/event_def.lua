-- Events: the story of the stage, told as coroutines (coroutine_manager.lua) that run over many
-- frames. The game starts "StartEvent" after the stage initializer, and fired triggers start
-- the events attached to them. Each event runs Events[name](game, param); the first step runs
-- on the next frame's Process.
--
-- This state lives for the whole run: every game starts from Initialize, which puts the stage's
-- globals back to their start.

Events = {}

-- The waves of the stage, in EnemyGenData.das; the last one is announced as the final wave.
LastWave = 3

-- Stage music, and the wave messages of message_text.txt (message WaveMessageBase + wave).
StageMusic = "Stage1"
OpeningMessage = 1
ContinueMessage = 2
ClearMessage = 4
WaveMessageBase = 10

-- Banner codes the banner knows besides wave numbers.
BannerGameOver = -2
BannerFinalWave = -5
BannerGameClear = -7

-- Where the stage stands; put back by Initialize at every game start.
Stage = {}
-- Triggers that have fired for the waiting events: Signals[trigger] = the parameter.
Signals = {}

local function ResetStage()
  Stage = { wave = 1, main = nil, watcher = nil, over = false, cleared = false }
  Signals = {}
end

local function Print(text)
  GameSystem.PrintToConsole("event_def.lua: " .. text .. "\n")
end

-- The game's side of the protocol -------------------------------------------------------------

function InitEveMgr()
  CoroutineManager.Clear()
  ResetStage()
end

function Initialize()
  ResetStage()
end

function Process()
  CoroutineManager.ResumeAll()
end

-- Answers the new event's id, or -1 for an unknown name and -2 without a game to run on.
function CreateEvent(name, game, param)
  local body = Events[name]
  if body == nil then return -1 end
  if game == nil then
    Print("the event \"" .. tostring(name) .. "\" needs a running game")
    return -2
  end
  local id = CoroutineManager.Create(name, body, game, param)
  -- The stage's main line, so that a game over can stop it.
  if name == "StartEvent" then Stage.main = id end
  return id
end

function GetCount()
  return CoroutineManager.Count()
end

-- Waiting on triggers -----------------------------------------------------------------------

-- Each trigger an event waits on fires the event "Signal<trigger>", which notes the parameter
-- it was made with in Signals.
local function DefineSignal(trigger)
  Events["Signal" .. trigger] = function(game, param)
    Signals[trigger] = param
  end
end
DefineSignal("WaveCleared")
DefineSignal("BannerDone")
DefineSignal("TalkDone")

-- Makes the trigger and waits until it has fired. `param` tells this wait from an earlier one
-- of the same trigger.
local function AwaitTrigger(game, trigger, param)
  param = param or 0
  Signals[trigger] = nil
  if game:CreateSingleEventTriggerWithParam(trigger, "Signal" .. trigger, param) < 0 then
    error("the trigger " .. trigger .. " could not be made", 2)
  end
  WaitUntil(function() return Signals[trigger] == param end)
end

local function ShowTalk(game, message)
  game:CreateTextWindow(message)
  AwaitTrigger(game, "TalkDone", message)
end

local function ShowBanner(game, code)
  game:StartLevelChangeEffect(code)
  AwaitTrigger(game, "BannerDone", code)
end

-- The stage ------------------------------------------------------------------------------------

local function StartWatcher(game)
  Stage.watcher = CoroutineManager.Create("PlayerWatch", Events.PlayerWatch, game, 0)
end

local function PlayWave(game, wave)
  Stage.wave = wave
  if wave == LastWave then
    ShowBanner(game, BannerFinalWave)
  else
    ShowBanner(game, wave)
  end
  if game:SetEnemyGeneration(wave) < 0 then
    error("wave " .. wave .. " is not in EnemyGenData.das")
  end
  game:StartEnemyGeneration()
  game:CreateTextWindow(WaveMessageBase + wave)
  AwaitTrigger(game, "WaveCleared", wave)

  GameSound.PlayNoLoopMusic("WaveClear")
  game:StartWaveEndScoreCounting()
  WaitWhile(function() return game:IsCountingWaveEndScore() end)
  game:SavePlayerEnergy()
  if wave < LastWave then GameSound.PlayMusic(StageMusic) end
end

local function ClearStage(game)
  Stage.cleared = true
  CoroutineManager.Kill(Stage.watcher)
  ShowBanner(game, BannerGameClear)
  ShowTalk(game, ClearMessage)
  game:SetPauseKind(Game.CantReturn)
  game:StartResultCounting(1)
  WaitWhile(function() return game:IsCountingResult() end)
  game:GameCleared()
end

-- param: the wave to start from; 1 (or -1, or anything below 1) for a new game, the wave that
-- was lost when the game continues.
function Events.StartEvent(game, param)
  local first = param
  if first == nil or first < 1 then first = 1 end
  if first > LastWave then first = LastWave end
  Stage.wave = first
  StartWatcher(game)

  if game:CheckContinued() then
    game:CreateSingleLineWindowWS("コンティニュー! ウェーブ" .. first .. "から再開します", 180,
                                  "Center")
  else
    game:SetPlayerOperableFlag(0)
    ShowTalk(game, OpeningMessage)
    game:SetPlayerOperableFlag(1)
  end
  for wave = first, LastWave do PlayWave(game, wave) end
  ClearStage(game)
end

-- Ends the game when the player's character has fallen; the planet's end is watched by the
-- trigger PlanetDestroyed, which the initializer makes.
function Events.PlayerWatch(game, param)
  WaitUntil(function() return game:CheckUsingPlayerDead() end)
  Stage.watcher = nil
  CoroutineManager.Create("GameOver", Events.GameOver, game, Stage.wave)
end

-- Game over: the banner, then the continue prompt. Runs once per game, whichever came first.
function Events.GameOver(game, param)
  if Stage.over or Stage.cleared then return end
  Stage.over = true
  CoroutineManager.Kill(Stage.main)
  CoroutineManager.Kill(Stage.watcher)
  game:GameOvered()
  game:SetPauseKind(Game.CantReturn)
  GameSound.PlayNoLoopMusic("GameOver")
  ShowBanner(game, BannerGameOver)
  ShowTalk(game, ContinueMessage)
  if game:GetMWGlobalVariable("Continue") == "1" then
    game:ContinueGame(Stage.wave)
  else
    game:StartResultCounting(0)
  end
end

-- The planet is close to breaking: the screen flashes its alarm once.
function Events.PlanetAlert(game, param)
  game:StartGameScreenEffect("Alert")
  game:CreateSingleLineWindowBS("警告! 惑星の地殻が限界に近づいています", 240, "Top")
end
