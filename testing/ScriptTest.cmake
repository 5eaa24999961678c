# One script test (landora_script_test): runs the runner headless on the
# script with fresh data and screenshot folders, then, with GOLDEN, compares
# the screenshots with the reference pictures.
#   cmake -DRUNNER=... -DSCRIPT=... -DWORK=... [-DGOLDEN=... -DCHECK=...] [-DARGS=a;b] -P ScriptTest.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data" "${WORK}/shots")
execute_process(
  COMMAND "${RUNNER}" --headless --data-dir "${WORK}/data" --script "${SCRIPT}" --screenshot-dir "${WORK}/shots" ${ARGS}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script test: ${SCRIPT} failed (exit status ${rc})")
endif()
if(GOLDEN)
  execute_process(COMMAND "${CHECK}" "${WORK}/shots" "${GOLDEN}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "script test: screenshots of ${SCRIPT} differ from ${GOLDEN} (exit status ${rc})")
  endif()
endif()
message(STATUS "script test: ${SCRIPT} passed")
