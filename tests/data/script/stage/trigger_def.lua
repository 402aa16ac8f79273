-- Triggers for the event manager's tests. "Always" fires at once, "Never" waits for ever,
-- "Broken" answers an error, and "A", "B", "C" fire when the test sets Answers[name] to 1.
Answers = {}
Asked = {}

local known = { Always = true, Never = true, Broken = true, A = true, B = true, C = true }

function CheckTriggerNameExistence(name)
  return known[name] == true
end

function ExcuteTrigger(name, game)
  Asked[#Asked + 1] = name
  if game == nil then return -9 end
  if name == "Always" then return 1 end
  if name == "Never" then return 0 end
  if name == "Broken" then return -3 end
  return Answers[name] or 0
end
