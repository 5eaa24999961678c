# The debug overlay as a tester meets it: the app with the debug tools on, a
# stored consent and a fixed puzzle draw, a script, then its screenshots
# against the reference pictures.
#   cmake -DRUNNER=... -DSCRIPT=... -DWORK=... -DPREFS=... -DGOLDEN=... -DCHECK=... -P OverlayScript.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data" "${WORK}/shots")
file(COPY "${PREFS}" DESTINATION "${WORK}/data")
execute_process(
  COMMAND "${RUNNER}" --headless --data-dir "${WORK}/data" --set debug.tools=true --set puzzle.seed=7
          --set network.reachability=none --script "${SCRIPT}" --screenshot-dir "${WORK}/shots"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "overlay: ${SCRIPT} failed (exit status ${rc})")
endif()
execute_process(COMMAND "${CHECK}" "${WORK}/shots" "${GOLDEN}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "overlay: screenshots differ from ${GOLDEN} (exit status ${rc})")
endif()
