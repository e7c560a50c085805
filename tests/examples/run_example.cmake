# Runs the example program with its arguments (PROGRAM, ARGUMENTS) and prints
# its exit status after its output, for the test's expression to match.
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} RESULT_VARIABLE status)
message("exit status ${status}")
