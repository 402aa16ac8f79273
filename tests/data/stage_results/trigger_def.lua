-- The one condition the results stage waits for by trigger.
Triggers = {}

function Triggers.PlanetDestroyed(game)
  if game:CheckPlanetDestroy() then return 1 end
  return 0
end

function CheckTriggerNameExistence(name)
  return Triggers[name] ~= nil
end

function ExcuteTrigger(name, game)
  return Triggers[name](game)
end
