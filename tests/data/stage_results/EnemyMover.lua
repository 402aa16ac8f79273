-- Landers fall to the rim and wait there until they explode or are shot; a crusher that
-- reaches the rim rests a second, then pounds it until the planet breaks.
function CreateMover(name, enemy)
  local body = Movers[name]
  if body == nil then return -1 end
  return CoroutineManager.Create(body, enemy)
end

function ExcuteMover(id)
  return CoroutineManager.Resume(id)
end

function DeleteMover(id)
  return CoroutineManager.Delete(id)
end

function InitEneMvrMgr()
  CoroutineManager.Clear()
end

Movers = {}

local function Fall(e)
  while not e.ground do
    e:AddGravity()
    coroutine.yield()
  end
end

function Movers.GreenMover(e)
  Fall(e)
  e:Landed()
  while true do coroutine.yield() end
end

function Movers.CrusherMover(e)
  Fall(e)
  for _ = 1, 60 do coroutine.yield() end
  while true do
    e:AddForceToPlanet(e.t, 3000)
    coroutine.yield()
  end
end
