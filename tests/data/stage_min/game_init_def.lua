-- The minimal stage's one initializer.
function CheckInitializerExistence(id)
  return id == "NormalStageInitializer"
end

function NormalStageInitializer(game)
  game:SetupBackGround()
  game:ActivateGameComponent("BackGround", true)
  game:ChangeCameraTargetFromEveChr("Player", false)
  game:ChangeCameraMode("Normal", false)
  GameSound.PlayMusic("Stage1")
  return 0
end
