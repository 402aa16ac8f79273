-- The mover protocol the game calls, over the coroutine manager. Movers are functions of the
-- enemy in the table Movers, by the name in the enemy list.
Movers = {}
Deleted = {}

function CreateMover(name, enemy)
  local body = Movers[name]
  if body == nil then return -1 end
  return CoroutineManager.Create(body, enemy)
end

function ExcuteMover(id)
  return CoroutineManager.Resume(id)
end

function DeleteMover(id)
  Deleted[#Deleted + 1] = id
  return CoroutineManager.Delete(id)
end

function InitEneMvrMgr()
  CoroutineManager.Clear()
end

-- Falls to the rim, lands, and waits there for its end.
function Movers.Lander(e)
  Runs = (Runs or 0) + 1
  while not e.ground do
    e:AddGravity()
    coroutine.yield()
    Runs = Runs + 1
  end
  e:Landed()
  while true do
    coroutine.yield()
    Runs = Runs + 1
  end
end

-- Circles the planet, shooting every 30 frames.
function Movers.Circler(e)
  local frame = 0
  while true do
    e.vh = 1.5
    e.vr = 0
    frame = frame + 1
    if frame % 30 == 0 then e:FireBullet("EnemyShot", e:GetTargetTFromMe(), 2.0, 1.0) end
    coroutine.yield()
  end
end

-- Stays where it is.
function Movers.Hover(e)
  while true do
    e.vh = 0
    e.vr = 0
    coroutine.yield()
  end
end
