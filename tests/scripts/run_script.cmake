# Runs one play script and checks how it ended. The data folder starts fresh unless
# KEEP_DATA is on (a later run on the folder an earlier script left behind).
#   -DBUSRACE=... -DSCRIPT=... -DDATA_DIR=... [-DSCENE=...] [-DKEEP_DATA=ON]
#   [-DMUST_FAIL=ON -DMUST_SAY=...]
if(KEEP_DATA)
  if(NOT IS_DIRECTORY "${DATA_DIR}")
    message(FATAL_ERROR "no data folder ${DATA_DIR} left by the earlier run")
  endif()
else()
  file(REMOVE_RECURSE "${DATA_DIR}")
endif()
set(args --headless --script "${SCRIPT}" --data-dir "${DATA_DIR}")
if(SCENE)
  list(APPEND args --scene "${SCENE}")
endif()
execute_process(COMMAND "${BUSRACE}" ${args} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${out}")
if(MUST_FAIL)
  if(code EQUAL 0)
    message(FATAL_ERROR "the script passed but must fail")
  endif()
  string(FIND "${out}" "${MUST_SAY}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the runner did not print: ${MUST_SAY}")
  endif()
elseif(NOT code EQUAL 0)
  message(FATAL_ERROR "the script failed (exit ${code}):\n${err}")
endif()
