-- Stage initializers: each builds a stage when a game starts, before its start event runs.
-- The game has already made the planet, the HUD and the player (named "Player"). This state
-- lives for the whole run and is never reset, so nothing here may keep state between games.

Initializers = {}

local function Fail(what)
  GameSystem.PrintToConsole("game_init_def.lua: NormalStageInitializer: " .. what .. "\n")
  return -1
end

-- The shipped stage: the backdrop, the camera on the player, the stage music, and the two
-- triggers that watch the planet for the whole game.
function Initializers.NormalStageInitializer(game)
  if game:SetupBackGround() == -2 then return Fail("the background could not be made") end
  game:ActivateGameComponent("BackGround", true)
  game:ChangeBackGround(1)
  game:ChangeCameraMode("Normal", false)
  if game:ChangeCameraTargetFromEveChr("Player", false) < 0 then
    return Fail("the camera cannot follow the player")
  end
  GameSound.PlayMusic("Stage1")
  if game:CreateSingleEventTrigger("PlanetDanger", "PlanetAlert") < 0 then
    return Fail("the trigger PlanetDanger could not be made")
  end
  if game:CreateSingleEventTrigger("PlanetDestroyed", "GameOver") < 0 then
    return Fail("the trigger PlanetDestroyed could not be made")
  end
  return 0
end

function CheckInitializerExistence(id)
  return Initializers[id] ~= nil
end

-- The game calls the initializer by its id as a global function.
for id, body in pairs(Initializers) do _G[id] = body end
