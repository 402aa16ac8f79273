-- The results stage's one initializer: the backdrop, the camera on the player, and the watch
-- on the planet.
function CheckInitializerExistence(id)
  return id == "NormalStageInitializer"
end

function NormalStageInitializer(game)
  game:SetupBackGround()
  game:ActivateGameComponent("BackGround", true)
  game:ChangeCameraTargetFromEveChr("Player", false)
  game:ChangeCameraMode("Normal", false)
  GameSound.PlayMusic("Stage1")
  if game:CreateSingleEventTrigger("PlanetDestroyed", "GameOver") < 0 then return -1 end
  return 0
end
