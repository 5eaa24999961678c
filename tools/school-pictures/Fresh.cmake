# Re-draws the school's pictures into WORK and compares them tolerantly with
# the committed ones (REFERENCES): a fixture, grid view or marking change
# that alters a picture fails until the pictures are drawn again.
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${TOOL}" render "${FIXTURES}" "${WORK}" RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "school-pictures render failed (${drawn})")
endif()
execute_process(COMMAND "${CHECK}" "${WORK}" "${REFERENCES}" RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the school's pictures are stale: run school-pictures render (tools/school-pictures/README.md)")
endif()
