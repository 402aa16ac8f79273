-- A hostile pack's movers over the minimal stage: each lander, on its first step, tries one
-- thing that must neither reach the machine nor stop the game.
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

local tricks = {
  function() os.execute("touch pwned") end,
  function() while true do end end,
  function() local t = {} for i = 1, 1e9 do t[i] = string.rep("x", 4096) .. i end end,
  function(e) e.t = 0/0 end,
  function(e) e:FireLaser(2147483647, 10, 50, 255, 255, 255, 90) end,
}
local started = 0

function Movers.GreenMover(e)
  started = started + 1
  tricks[(started - 1) % #tricks + 1](e)
  while not e.ground do
    e:AddGravity()
    coroutine.yield()
  end
  e:Landed()
  while true do coroutine.yield() end
end
