-- Stage initializers for the tests. "Fine" builds nothing and succeeds, "Failing" answers an
-- error; both note the game they were given.
Initializers = {}
Calls = {}

function Initializers.Fine(game)
  Calls[#Calls + 1] = "Fine"
  GameGiven = game ~= nil
  return 0
end

function Initializers.Failing(game)
  Calls[#Calls + 1] = "Failing"
  return -1
end

function CheckInitializerExistence(id)
  return Initializers[id] ~= nil
end

Fine = Initializers.Fine
Failing = Initializers.Failing
