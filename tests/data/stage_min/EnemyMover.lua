-- The minimal stage's only mover: the enemy falls to the rim, lands (which starts its fuse)
-- and waits there until it explodes or is shot.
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

function Movers.GreenMover(e)
  while not e.ground do
    e:AddGravity()
    coroutine.yield()
  end
  e:Landed()
  while true do coroutine.yield() end
end
