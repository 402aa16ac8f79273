-- Triggers: named conditions on the running game, decided once a frame. When one holds, the
-- game starts the events attached to it and retires the trigger; an event that wants to hear
-- of it again makes a new one. This state only asks questions: it cannot change the game and
-- shares nothing with the events.

Triggers = {}

-- The wave has been released completely and every enemy of it is gone.
function Triggers.WaveCleared(game)
  return not game:CheckEnemyGenerating() and game:CheckEnemyCountZero()
end

-- The wave banner has finished.
function Triggers.BannerDone(game)
  return not game:CheckLevelChangeEffectPlaying()
end

-- The talk window has closed.
function Triggers.TalkDone(game)
  return not game:CheckTalkWindowActive()
end

-- The planet's rim has been pushed in far enough to worry about.
function Triggers.PlanetDanger(game)
  return game:CheckPlanetDanger()
end

-- The planet is lost.
function Triggers.PlanetDestroyed(game)
  return game:CheckPlanetDestroy()
end

-- Fires on the first frame it is decided.
function Triggers.Always(game)
  return true
end

function CheckTriggerNameExistence(name)
  return Triggers[name] ~= nil
end

-- 1 fires the trigger, 0 keeps it waiting, -1 for a name we do not know.
function ExcuteTrigger(name, game)
  local condition = Triggers[name]
  if condition == nil then
    GameSystem.PrintToConsole("trigger_def.lua: no trigger named \"" .. tostring(name) .. "\"\n")
    return -1
  end
  if condition(game) then return 1 end
  return 0
end
