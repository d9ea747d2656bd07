# Small helpers so that each folder's CMakeLists stays a few lines long.

# ta_engine_library(<target> <folder> [DEPS <targets...>])
# A static library of every .cpp below <folder>; headers are included as
# "<subsystem>/<file>.h" from the engine root.
function(ta_engine_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/engine)
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# ta_test_compile_options(<target>)
# How every test program's own sources compile. Under the sanitizers they are
# compiled without optimisation: they are mostly assertion macros, which cost
# far more to optimise than they gain at run time; the engine code they call
# keeps the build's level. Test sources share most of their headers and the
# test framework's templates: large unity batches compile each of those once
# instead of four times, a third less time for the test programs of a clean
# build.
function(ta_test_compile_options target)
  if(TA_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
  endif()
  if(TA_UNITY)
    # A unity batch includes each test source, so the compiler takes the
    # fixtures of a source's anonymous namespace for a header's and warns
    # about the test classes derived from them.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE 32)
  endif()
endfunction()

# ta_test(<target> <folder> [DEPS <targets...>] [LONG_SUITES <suites...>]
#         [SUITE_FIXTURES <suite>:SETUP|REQUIRED:<fixture>...])
# One GoogleTest program of every .cpp below <folder>, registered with CTest
# suite by suite (cmake/TaTestSuites.cmake), its sources compiled as
# ta_test_compile_options says. LONG_SUITES names suites that run for
# minutes: ctest starts them first, so that they do not finish a run on few
# cores alone, and lets them run for 30 minutes on a slow machine.
# SUITE_FIXTURES orders suites of different programs through CTest fixtures:
# a REQUIRED suite runs after the SETUP one.
function(ta_test target folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LONG_SUITES;SUITE_FIXTURES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    TA_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    TA_TOOLS_DIR="${PROJECT_BINARY_DIR}/bin")
  ta_test_compile_options(${target})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(ta_target [==[${target}]==])
set(ta_program [==[$<TARGET_FILE:${target}>]==])
set(ta_workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(ta_environment [==[TA_TOOLS_DIR=${PROJECT_BINARY_DIR}/bin]==])
set(ta_cmake [==[${CMAKE_COMMAND}]==])
set(ta_long_suites [==[${ARG_LONG_SUITES}]==])
set(ta_suite_fixtures [==[${ARG_SUITE_FIXTURES}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/TaTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# ta_tool(<name> <folder> [DEPS <targets...>])
# A command-line tool; every tool lands in <build>/bin so that a tool finds
# its siblings in its own folder.
function(ta_tool name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# ta_bench(<target> <sources...> DEPS <targets...>)
# A sanitizer build only checks that the benchmarks still build (they are
# measured in Release builds): their own sources are compiled there without
# instrumentation, optimisation or debug information, which more than halves
# their share of a clean build. The engine code they link keeps its flags.
function(ta_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  if(TA_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all $<$<CONFIG:Debug>:-O0> $<$<CONFIG:Debug>:-g0>)
  endif()
endfunction()

# ta_editor_extension(<target> IDENTIFIER <id> OUTPUT_DIR <dir> SOURCES <files...> [DEFINITIONS <defs...>])
# An editor extension library, <dir>/<id>.so, linked against the editor.
# -fno-gnu-unique keeps the library unloadable, so that the next activation
# reads the file again.
function(ta_editor_extension target)
  cmake_parse_arguments(ARG "" "IDENTIFIER;OUTPUT_DIR" "SOURCES;DEFINITIONS" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ta_editor)
  target_compile_options(${target} PRIVATE -fno-gnu-unique)
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${ARG_IDENTIFIER}
                        LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR})
endfunction()
