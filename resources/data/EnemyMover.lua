-- Enemy movers: how each kind of enemy moves and attacks. The game asks for a mover by the name
-- in the mover column of EnemyData.csv when an enemy starts, steps it once a frame while the
-- enemy is in its normal state, and deletes it when the enemy dies or explodes.
--
-- A mover is a coroutine (coroutine_manager.lua) running Movers[name](enemy). The enemy is
-- placed on its planet only after CreateMover returns, so a mover reads t and r from its first
-- step on, never in CreateMover itself.
--
-- Directions for bullets and lasers are in the enemy's own frame: 0 along increasing t,
-- 90 straight away from the planet, 270 straight down at it.

Movers = {}

-- The game's side of the protocol -------------------------------------------------------------

function CreateMover(name, enemy)
  local body = Movers[name]
  if body == nil then
    GameSystem.PrintToConsole("EnemyMover.lua: no mover named \"" .. tostring(name) .. "\"\n")
    return -1
  end
  return CoroutineManager.Create(name, body, enemy)
end

-- 0 while the mover goes on; 1 once it has ended or failed (the failure is in the log).
function ExcuteMover(id)
  if CoroutineManager.Resume(id) == 0 then return 0 end
  return 1
end

-- Drops the coroutine and with it the mover's hold on its enemy.
function DeleteMover(id)
  CoroutineManager.Kill(id)
  return 0
end

function InitEneMvrMgr()
  CoroutineManager.Clear()
end

-- Shared moves --------------------------------------------------------------------------------

local Step = coroutine.yield

local function PlaySound(id)
  Manager.GetSoundManager():PlaySound(id)
end

-- Starts an action unless it is already the one playing. After a hit the game plays
-- "attacked"; once that has ended the mover's own action is started again.
local function Play(state, e, action)
  if state.action ~= action or not e:CheckActionPlaying() then
    e:StartAction(action)
    state.action = action
  end
end

-- Turns the enemy toward its target along the rim.
local function FaceTarget(e)
  if e:GetTargetTFromMe() >= 0 then
    e:ChangeDirection(Enemy.RIGHT)
  else
    e:ChangeDirection(Enemy.LEFT)
  end
end

-- +1 when the target lies toward increasing t, -1 otherwise.
local function TargetSide(e)
  if e:GetTargetTFromMe() >= 0 then return 1 end
  return -1
end

-- Falls toward the rim under gravity, never faster than `speed`, until the feet touch it.
local function FallToRim(e, speed, state, action)
  while not e.ground do
    Play(state, e, action)
    e:AddGravity()
    if e.vr < -speed then e.vr = -speed end
    Step()
  end
end

-- On the rim: arm the self-destruct countdown. From here the player has 180 frames to shoot
-- the enemy down before it blows a hole in the planet.
local function Touchdown(e)
  e:Landed()
  e.vh = 0
  PlaySound("Landing")
end

-- Keeps a flying enemy near the height `height`, easing toward it.
local function HoldHeight(e, height)
  e.vr = (height - e.r) * 0.05
end

-- Waits `frames` frames on the ground, held by gravity and slowed by friction.
local function StandFor(e, frames, state, action)
  for _ = 1, frames do
    Play(state, e, action)
    e:AddGravity()
    e:Friction()
    Step()
  end
end

-- Holds a flying enemy in place for `frames` frames.
local function StandStill(e, frames)
  for _ = 1, frames do
    e.vh = 0
    e.vr = 0
    Step()
  end
end

-- Walks along the rim toward the target for `frames` frames.
local function WalkFor(e, frames, speed, state)
  for _ = 1, frames do
    Play(state, e, "move")
    FaceTarget(e)
    e.vh = speed * TargetSide(e)
    e:AddGravity()
    Step()
  end
  e.vh = 0
end

-- `damage` scales the bullet's own damage (1 when left out): the early kinds hit softer.
local function AimedShot(e, bullet, speed, damage)
  return e:FireBullet(bullet, e:GetTargetDirectionByDeg(), speed, damage or 1.0)
end

-- `count` bullets spread `spread` degrees apart around `direction`.
local function Fan(e, bullet, direction, count, spread, speed, damage)
  local first = direction - spread * (count - 1) / 2
  for i = 0, count - 1 do
    e:FireBullet(bullet, first + spread * i, speed, damage or 1.0)
  end
end

local function Fire(state, e)
  e:StartAction("fire")
  state.action = "fire"
end

-- Runs an automatic move to its end, the enemy still while it runs.
local function FinishAutoMove(e, state, action)
  e.vh = 0
  e.vr = 0
  Step()
  while e:IsAutoMoving() do
    Play(state, e, action)
    e.vh = 0
    e.vr = 0
    Step()
  end
end

-- The kinds ---------------------------------------------------------------------------------

-- Green: the foot soldier. Drifts down, lands, then walks at the player and lobs green shots.
function Movers.GreenMover(e)
  local state = {}
  FaceTarget(e)
  FallToRim(e, 1.2, state, "move")
  Touchdown(e)
  while true do
    WalkFor(e, 80, 0.6, state)
    StandFor(e, 10, state, "idol")
    Fire(state, e)
    AimedShot(e, "EnemyBulletGreen", 2.5, 0.6)
    PlaySound("EnemyShoot")
    StandFor(e, 30, state, "fire")
  end
end

-- Skyblue: a flier. Circles the planet at its height, shooting blue shots at the player, and
-- dives to the rim after a while.
function Movers.SkyblueMover(e)
  local state = {}
  local height = e.r
  local side = TargetSide(e)
  for frame = 1, 540 do
    Play(state, e, "move")
    e.vh = 1.8 * side
    if side > 0 then e:ChangeDirection(Enemy.RIGHT) else e:ChangeDirection(Enemy.LEFT) end
    HoldHeight(e, height + 12 * math.sin(frame / 20))
    if frame % 80 == 40 then
      AimedShot(e, "EnemyBulletBlue", 3.0, 0.8)
      PlaySound("EnemyShoot")
    end
    Step()
  end
  e.vh = 0
  FallToRim(e, 2.5, state, "move")
  Touchdown(e)
  while true do StandFor(e, 60, state, "idol") end
end

-- Red: the heavy. Drops hard, shakes the rim on landing, then plods along firing fans of heavy
-- shots into the sky.
function Movers.RedMover(e)
  local state = {}
  FaceTarget(e)
  FallToRim(e, 3.0, state, "idol")
  Touchdown(e)
  e:AddForceToPlanet(e.t, 1500)
  while true do
    WalkFor(e, 50, 0.3, state)
    Fire(state, e)
    Fan(e, "HeavyBullet", e:GetTargetDirectionByDeg(), 3, 20, 2.0, 0.6)
    PlaySound("EnemyShoot")
    StandFor(e, 40, state, "fire")
  end
end

-- Purple: swoops in Hermite curves past the player, firing a guided shot at the end of each
-- swoop, and settles on the rim after three.
function Movers.PurpleMover(e)
  local state = {}
  local rim = e:GetBelongingPlanetRadius()
  if rim < 0 then rim = 180 end
  for swoop = 1, 3 do
    local side = TargetSide(e)
    FaceTarget(e)
    local goal = Vector2D(e.t + side * 40, rim + 110 + 30 * (swoop % 2))
    e:StartHermiteMove(goal, Vector2D(side * 20, -240), Vector2D(side * 20, 240), 90)
    FinishAutoMove(e, state, "move")
    Fire(state, e)
    AimedShot(e, "GuidedBullet", 2.0, 0.8)
    PlaySound("EnemyShoot")
    StandStill(e, 30)
  end
  FallToRim(e, 1.5, state, "move")
  Touchdown(e)
  while true do StandFor(e, 60, state, "idol") end
end

-- Pink: glides along Bezier arcs and throws spinning boomerangs, which it calls back (ends)
-- after a few seconds since boomerangs never age.
function Movers.PinkMover(e)
  local state = {}
  local thrown = {}
  for arc = 1, 3 do
    local side = TargetSide(e)
    FaceTarget(e)
    local points = vector()
    points:push_back(Vector2D(e.t + side * 15, e.r + 60))
    points:push_back(Vector2D(e.t + side * 30, e.r - 40))
    e:StartBezierMove(Vector2D(e.t + side * 45, e.r), points, 60)
    FinishAutoMove(e, state, "move")
    Fire(state, e)
    thrown[#thrown + 1] = e:FireRotatingBullet("BoomerangBullet", e:GetTargetDirectionByDeg(),
                                               1.5, 0.6, 12)
    PlaySound("EnemyShoot")
    StandStill(e, 60)
    if #thrown > 1 then
      e:EndObject(table.remove(thrown, 1))
    end
  end
  for _, key in ipairs(thrown) do e:EndObject(key) end
  FallToRim(e, 1.5, state, "move")
  Touchdown(e)
  while true do StandFor(e, 60, state, "idol") end
end

-- White: the gunner. Hovers over the player, charges, and burns a laser straight down at the
-- rim; lands after three shots.
function Movers.WhiteMover(e)
  local state = {}
  local height = e.r
  for shot = 1, 3 do
    for _ = 1, 120 do
      Play(state, e, "move")
      FaceTarget(e)
      e.vh = math.max(-1.2, math.min(1.2, e:GetTargetTFromMe() * 0.2))
      HoldHeight(e, height)
      Step()
    end
    e.vh = 0
    e.vr = 0
    PlaySound("LaserCharge")
    StandStill(e, 30)
    Fire(state, e)
    e:FireLaser(24, 10, 50, 255, 240, 200, 90)
    StandStill(e, 70)
  end
  FallToRim(e, 2.0, state, "move")
  Touchdown(e)
  while true do StandFor(e, 60, state, "idol") end
end

-- Titan: the boss. It is brought down by the story and handed over at its hovering height.
-- Three phases by its remaining health: fans of shots, then lasers and green escorts, then
-- guided heavy shots and quakes that lift the planet's far side.
function Movers.TitanMover(e)
  local state = {}
  local height = e.r
  local escorts = {}
  local frame = 0
  local phase = 1
  PlaySound("BossRoar")
  while true do
    frame = frame + 1
    local health = e:GetHPPercentage()
    -- Each new phase opens with a roar and a blow that dents the rim under the boss.
    local now = 1
    if health <= 30 then now = 3 elseif health <= 60 then now = 2 end
    if now ~= phase then
      phase = now
      PlaySound("BossRoar")
      e:AddForceToPlanet(e.t, 2500)
    end
    Play(state, e, "move")
    FaceTarget(e)
    e.vh = math.max(-0.8, math.min(0.8, e:GetTargetTFromMe() * 0.05))
    HoldHeight(e, height + 20 * math.sin(frame / 40))
    if health > 60 then
      if frame % 90 == 0 then
        Fire(state, e)
        Fan(e, "EnemyBullet", 270, 7, 15, 2.5)
        PlaySound("EnemyShoot")
      end
    elseif health > 30 then
      if frame % 150 == 0 then
        PlaySound("LaserCharge")
        e:FireLaser(40, 15, 60, 255, 120, 120, 90)
      end
      if frame % 240 == 120 then
        for i = #escorts, 1, -1 do
          if e:GetObject(escorts[i]) == nil then table.remove(escorts, i) end
        end
        if #escorts < 3 then escorts[#escorts + 1] = e:CreateCharacter("GreenEnemy") end
      end
    else
      if frame % 60 == 0 then
        Fire(state, e)
        AimedShot(e, "HeavyGuidedBullet", 2.0)
        PlaySound("EnemyShoot")
      end
      if frame % 300 == 150 then
        e:AddForceToPlanet(e.t + 180, -3000)
        PlaySound("BossRoar")
      end
    end
    Step()
  end
end
