-- Conditions the minimal stage waits for.
Triggers = {}

function Triggers.WaveCleared(game)
  if not game:CheckEnemyGenerating() and game:CheckEnemyCountZero() then return 1 end
  return 0
end

function CheckTriggerNameExistence(name)
  return Triggers[name] ~= nil
end

function ExcuteTrigger(name, game)
  return Triggers[name](game)
end
