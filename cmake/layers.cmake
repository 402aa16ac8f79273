# The layers of the game, bottom up. Each is a folder of src/ and a library of its own that may
# use only the layers listed after USES (every layer it may reach, not only the next one down),
# so that an include running upward fails to compile. The table is read by the build
# (CMakeLists.txt) and by the include test (cmake/check_layers.cmake).
#
#   layer       folder         uses
set(VELMORA_LAYER_TABLE
  "kit         kit            "
  "base        base           kit"
  "resources   resources      kit base"
  "world       world          kit base resources"
  "effects     effects        kit base resources world"
  "message     message        kit base resources"
  "scene       scene          kit base"
  "script      script         kit base resources world"
  "game        game           kit base resources world effects message scene script"
  "script_api  script_api     kit base resources world effects message scene script game"
  "save        app/save       kit base resources world"
  "scenes      app/scenes     kit base resources world effects message scene script game save"
  "tools       app/tools      kit base resources world effects message scene script game script_api save scenes"
  "replay      app/replay     kit base resources world effects message scene script game script_api save scenes tools"
  "app         app            kit base resources world effects message scene script game script_api save scenes tools replay"
)

# Fills VELMORA_LAYERS with the layers' names in order, and LAYER_<name>_DIR and
# LAYER_<name>_USES for each.
macro(velmora_read_layers)
  set(VELMORA_LAYERS "")
  foreach(row IN LISTS VELMORA_LAYER_TABLE)
    string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
    list(FILTER fields EXCLUDE REGEX "^$")
    list(POP_FRONT fields layer_name layer_dir)
    list(APPEND VELMORA_LAYERS ${layer_name})
    set(LAYER_${layer_name}_DIR ${layer_dir})
    set(LAYER_${layer_name}_USES ${fields})
  endforeach()
endmacro()
