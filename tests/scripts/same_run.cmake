# Plays one script twice on fresh data folders with the same seed: the two runs must print
# exactly the same lines.   -DBUSRACE=... -DSCRIPT=... -DDATA_DIR=...
foreach(run 1 2)
  file(REMOVE_RECURSE "${DATA_DIR}/${run}")
  execute_process(COMMAND "${BUSRACE}" --headless --seed 11 --script "${SCRIPT}" --data-dir
                          "${DATA_DIR}/${run}" RESULT_VARIABLE code OUTPUT_VARIABLE out${run}
                  ERROR_QUIET)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (exit ${code}):\n${out${run}}")
  endif()
endforeach()
if(NOT out1 STREQUAL out2)
  file(WRITE "${DATA_DIR}/run1.txt" "${out1}")
  file(WRITE "${DATA_DIR}/run2.txt" "${out2}")
  message(FATAL_ERROR "the two runs differ: compare ${DATA_DIR}/run1.txt and run2.txt")
endif()
