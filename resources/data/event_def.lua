-- Events: the story of the stage, told as coroutines (coroutine_manager.lua) that run over many
-- frames. The game starts "StartEvent" after the stage initializer, and fired triggers start
-- the events attached to them. Each event runs Events[name](game, param); the first step runs
-- on the next frame's Process.
--
-- This state lives for the whole run: every game starts from Initialize, which puts the stage's
-- globals back to their start.

Events = {}

-- Ten waves; the ninth is announced as the final wave and the tenth is the boss.
LastWave = 10
FinalWave = 9
BossWave = 10

-- The choice of route comes after this wave and changes the waves up to RouteEndWave: the
-- orbit route plays the blocks OrbitWaveBase + wave of EnemyGenData.das instead.
RouteWave = 4
RouteEndWave = 7
OrbitWaveBase = 100

-- Messages of message_text.txt.
OpeningMessage = 1
ContinueMessage = 2
ClearMessage = 4
RouteMessage = 5
BossMessage = 7
OrbitClearMessage = 8
WaveMessageBase = 10   -- the radio call of wave n: message 10 + n
StoryMessageBase = 30  -- the talk after wave n, when there is one: message 30 + n

-- Banner codes the banner knows besides wave numbers.
BannerGameOver = -2
BannerFinalWave = -5
BannerBoss = -6
BannerGameClear = -7

StageMusic = "Stage1"
LateMusic = "Stage2"
BossMusic = "Boss"

-- Where the stage stands; put back by Initialize at every game start.
Stage = {}

-- "ground" or "orbit": chosen after wave 4. A continue keeps it; a new game forgets it.
Route = "ground"

local function ResetStage()
  -- talks: the waves after which a story talk follows (the route's choice follows RouteWave).
  Stage = { wave = 1, main = nil, watcher = nil, over = false, cleared = false,
            talks = { [1] = true, [2] = true, [5] = true, [6] = true, [8] = true } }
  Timeline.Reset()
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

Timeline.DefineSignals(Events)

-- The block of EnemyGenData.das that wave `wave` plays on the chosen route.
function WaveBlock(wave)
  if Route == "orbit" and wave > RouteWave and wave <= RouteEndWave then
    return OrbitWaveBase + wave
  end
  return wave
end

-- The waves ------------------------------------------------------------------------------------
-- Each reads top to bottom: announce, radio, spawn, what happens on the way, wait for the clear.

Waves = {}

-- 1. Green landers drift down. They arm on touchdown: shoot them before they blow.
Waves[1] = function(game)
  Announce(game, 1)
  Radio(game, WaveMessageBase + 1)
  Spawn(game, WaveBlock(1))
  Wait(360)
  Caption(game, "着地した敵は3秒後に自爆します。点滅する前に撃て！", 240, "Bottom")
  WaitForClear(game, WaveBlock(1))
end

-- 2. Skyblue fliers circle overhead and shoot; the upward fan reaches them.
Waves[2] = function(game)
  Announce(game, 2)
  Radio(game, WaveMessageBase + 2)
  Spawn(game, WaveBlock(2))
  Wait(300)
  Caption(game, "<<Key:Shot>>:上方向に扇状ショット  <<Key:SideShot>>:横方向ショット", 240, "Bottom")
  WaitForClear(game, WaveBlock(2))
end

-- 3. Red heavies land hard and shake the planet.
Waves[3] = function(game)
  Announce(game, 3)
  Radio(game, WaveMessageBase + 3)
  Spawn(game, WaveBlock(3))
  Wait(80)
  Quake(game, 6, 40)
  Wait(300)
  Caption(game, "<<Key:Barrier>>:バリア  <<Key:Heal>>:回復  どちらも経験値を使います", 240, "Bottom")
  WaitForClear(game, WaveBlock(3))
end

-- 4. Purple swoopers with guided shots: the whole planet in view while they dive.
Waves[4] = function(game)
  Announce(game, 4)
  Radio(game, WaveMessageBase + 4)
  game:ChangeCameraMode("Wide", true)
  Spawn(game, WaveBlock(4))
  Wait(420)
  game:ChangeCameraMode("Normal", true)
  Caption(game, "<<Key:Clone>>長押し:分身  分身は上へ撃ち続けます", 240, "Bottom")
  WaitForClear(game, WaveBlock(4))
end

-- 5. Pink boomerang throwers.
Waves[5] = function(game)
  Announce(game, 5)
  Radio(game, WaveMessageBase + 5)
  Spawn(game, WaveBlock(5))
  Wait(600)
  Caption(game, "ブーメランは何度でも戻ってくる。投げ手を先に！", 240, "Bottom", "WS")
  WaitForClear(game, WaveBlock(5))
end

-- 6. White gunners burn lasers straight down.
Waves[6] = function(game)
  Announce(game, 6)
  Radio(game, WaveMessageBase + 6)
  Spawn(game, WaveBlock(6))
  Wait(400)
  Caption(game, "白い砲台の真下から離れろ！", 180, "Bottom", "WS")
  WaitForClear(game, WaveBlock(6))
end

-- 7. Mixed: the last wave of the route; the music turns darker.
Waves[7] = function(game)
  game:ChangeBackGround(3)
  GameSound.PlayMusic(LateMusic)
  Announce(game, 7)
  Radio(game, WaveMessageBase + 7)
  Spawn(game, WaveBlock(7))
  WaitForClear(game, WaveBlock(7))
end

-- 8. Every kind at once, from both sides of the planet.
Waves[8] = function(game)
  game:ChangeBackGround(4)
  Announce(game, 8)
  Radio(game, WaveMessageBase + 8)
  game:ChangeCameraMode("Wide", true)
  Spawn(game, WaveBlock(8))
  Wait(240)
  game:ChangeCameraMode("Normal", true)
  WaitForClear(game, WaveBlock(8))
end

-- 9. The final wave of the fleet.
Waves[9] = function(game)
  Announce(game, BannerFinalWave)
  Radio(game, WaveMessageBase + 9)
  Spawn(game, WaveBlock(9))
  Wait(900)
  Caption(game, "もう少しだ！", 150, "Top", "WS")
  WaitForClear(game, WaveBlock(9))
end

-- 10. The Titan: it descends in a cut scene, then fights with escorts in three phases.
Waves[10] = function(game)
  game:SetPauseKind(Game.CantReturn)
  game:ChangeBackGround(5)
  GameSound.StopMusic()
  game:StartFullScreenGraphDrawing("StoryBoss")
  Talk(game, BossMessage)
  game:StopFullScreenGraphDrawing()

  -- The boss comes down over the far side while the view pulls back to the whole planet.
  game:SetPlayerOperableFlag(0)
  game:ActivateGameComponent("InformationArea", false)
  local player = game:GetEventCharacter("Player")
  local far = 90
  if player ~= nil then
    far = player.t + 180
    player:StartAction("idol")
  end
  game:CreateEnemy("TitanBoss", "Titan", Vector2D(far, 520))
  local titan = game:GetEventCharacter("Titan")
  if titan == nil then error("the Titan could not be made") end
  game:ChangeCameraMode("Wide", true)
  game:ChangeCameraTargetFromEveChr("Titan", true)
  titan:StartLinearMove(Vector2D(far, 330), 150)
  game:SetCameraVibration(3)
  GameSound.PlaySoundEffect("BossRoar")
  WaitWhile(function() return titan:IsAutoMoving() end, 200)
  game:SetCameraVibration(0)

  -- Hand it to the fight: its mover takes over, and the camera goes back to the pilot.
  titan:ChangeDirection(Character.LEFT)
  titan:ChangeMode(Character.StandAlone)
  game:DetachEventCharacter("Titan")
  game:ChangeCameraTargetFromEveChr("Player", true)
  game:ChangeCameraMode("Normal", true)
  game:ActivateGameComponent("InformationArea", true)
  game:SetPlayerOperableFlag(1)
  game:SetPauseKind(Game.Normal)
  GameSound.PlayMusic(BossMusic)
  Announce(game, BannerBoss)
  Radio(game, WaveMessageBase + 10)
  Spawn(game, WaveBlock(10))
  WaitForClear(game, WaveBlock(10))
end

-- Between the waves --------------------------------------------------------------------------

-- The choice after wave 4: where the pilot meets the main force.
local function ChooseRoute(game)
  Talk(game, RouteMessage)
  local route = game:GetMWGlobalVariable("Route")
  if route ~= "ground" and route ~= "orbit" then
    -- The choice was made but its variable did not arrive: the index still tells.
    if game:GetLastSelectedIndexMW() == 1 then route = "orbit" else route = "ground" end
  end
  Route = route
  if Route == "ground" then
    -- The beacon that draws the landers to it: shown once, then the view returns.
    local player = game:GetEventCharacter("Player")
    if player ~= nil then
      local angle = math.rad(player.t)
      local beacon = Vector2D(400 + 196 * math.cos(angle), 400 + 196 * math.sin(angle))
      if game:CreateGraphicObject("Beacon", "Beacon", beacon) == 0 and
          game:GetEventObject("Beacon") ~= nil then
        game:ChangeCameraMode("Zoom", true)
        game:ChangeCameraTargetFromEveObj("Beacon", true)
        Wait(90)
        game:ChangeCameraTargetFromEveChr("Player", true)
        game:ChangeCameraMode("Normal", true)
      end
    end
  end
end

local function AfterWave(game, wave)
  CountScore(game)
  if wave == RouteWave then
    ChooseRoute(game)
  elseif Stage.talks[wave] then
    Talk(game, StoryMessageBase + wave)
  end
  -- The beacon has done its work once the route's waves are over.
  if wave == RouteEndWave then game:DeleteEventObject("Beacon") end
  if wave < FinalWave then ResumeMusic(wave >= 7 and LateMusic or StageMusic) end
end

local function ClearStage(game)
  Stage.cleared = true
  CoroutineManager.Kill(Stage.watcher)
  game:ClearEventObject()
  Announce(game, BannerGameClear)
  game:StartFullScreenGraphDrawing("StoryEnding")
  if Route == "orbit" then Talk(game, OrbitClearMessage) else Talk(game, ClearMessage) end
  game:StopFullScreenGraphDrawing()
  game:SetPauseKind(Game.OnlyContinue)
  game:StartResultCounting(1)
  WaitWhile(function() return game:IsCountingResult() end)
  game:GameCleared()
end

-- The stage ------------------------------------------------------------------------------------

local function StartWatcher(game)
  Stage.watcher = CoroutineManager.Create("PlayerWatch", Events.PlayerWatch, game, 0)
end

-- param: the wave to start from; 1 (or anything below 1) for a new game, the wave that was
-- lost when the game continues.
function Events.StartEvent(game, param)
  local first = param
  if first == nil or first < 1 then first = 1 end
  if first > LastWave then first = LastWave end
  Stage.wave = first
  StartWatcher(game)

  if game:CheckContinued() then
    -- At the top: the middle is the banner's, which comes at once.
    Caption(game, "コンティニュー! ウェーブ" .. first .. "から再開します", 180, "Top", "WS")
  else
    Route = "ground"
    game:ActivateGameComponent("InformationArea", false)
    game:StartFullScreenGraphDrawing("StoryIntro")
    Talk(game, OpeningMessage)
    game:StopFullScreenGraphDrawing()
    game:ActivateGameComponent("InformationArea", true)
  end
  for wave = first, LastWave do
    Stage.wave = wave
    Waves[wave](game)
    if wave < LastWave then AfterWave(game, wave) end
  end
  CountScore(game)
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
  game:SetPlayerOperableFlag(1)
  if game:CheckFullScreenGraphDrawing() then game:StopFullScreenGraphDrawing() end
  GameSound.PlayNoLoopMusic("GameOver")
  Announce(game, BannerGameOver)
  game:CreateTextWindow(ContinueMessage)
  Timeline.Await(game, "TalkDone", ContinueMessage)
  if game:GetMWGlobalVariable("Continue") == "1" then
    game:ContinueGame(Stage.wave)
  else
    game:StartResultCounting(0)
  end
end

-- The planet is close to breaking: the alarm, a siren for four seconds and a warning.
function Events.PlanetAlert(game, param)
  game:StartGameScreenEffect("Alert")
  Caption(game, "警告! 惑星の地殻が限界に近づいています", 240, "Top", "BS")
  local siren = GameSound.CreateSoundPlayHandle("Siren")
  if siren >= 0 then
    GameSound.PlaySoundByHandle(siren, true)
    Wait(240)
    GameSound.StopSoundByHandle(siren)
    GameSound.DeleteSoundPlayHandle(siren)
  end
end
