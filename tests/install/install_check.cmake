# Installs the build tree into a fresh prefix, checks that its headers stand
# under the project's own folder, builds the usage program against the
# installed package as a project of its own (COMPILER, FLAGS, LINK_FLAGS)
# and runs it from there.
file(REMOVE_RECURSE ${PREFIX} ${WORK})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})

file(GLOB include_entries RELATIVE ${PREFIX}/include ${PREFIX}/include/*)
if(NOT include_entries STREQUAL "dashboard_datamodel")
  message(FATAL_ERROR "include/ of the prefix holds more than the project's folder: ${include_entries}")
endif()

file(COPY ${SOURCE}/CMakeLists.txt ${PROGRAM} DESTINATION ${WORK}/source)
run(${CMAKE_COMMAND} -S ${WORK}/source -B ${WORK}/build -G Ninja -DCMAKE_PREFIX_PATH=${PREFIX}
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${COMPILER} "-DCMAKE_CXX_FLAGS=${FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${CMAKE_COMMAND} -E env --unset=DASHBOARD_INSTALL_ROOT ${WORK}/build/using_the_library)
message("${output}")
foreach(expected "file: ${PREFIX}/toolbox/dashboard/default_config/MetricDefaultConfiguration.json"
                 "name: Default"
                 "algorithm FunctionComplexity: dashboard.metrics.CyclomaticComplexity, \"Cyclomatic complexity\" / \"Zyklomatische Komplexität\""
                 "classified: Moderate"
                 "\"class\": \"metric.data.ResultClassification\""
                 "error dashboard:metricConfiguration UnknownAlgoInstance: The configuration Default holds no algorithm configuration NoSuchMetric. (dashboard:metricConfiguration:UnknownAlgoInstance)")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the output: ${expected}")
  endif()
endforeach()
