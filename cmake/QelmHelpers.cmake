# qelm_sees(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...): the target may
# include the headers of these top-level folders, written from the repository
# root ("toolbox/api/pelmux.h"). Each folder is reached through a view of its
# own (include-views/<folder>/<folder> in the build tree, a link to the
# folder), so a target sees only the folders it names and those of the
# libraries it links: a library that includes a layer above it does not build.
function(qelm_sees target scope)
  foreach(folder IN LISTS ARGN)
    set(view ${CMAKE_BINARY_DIR}/include-views/${folder})
    if(NOT EXISTS ${view}/${folder})
      file(MAKE_DIRECTORY ${view})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${view})
  endforeach()
endfunction()

# qelm_add_gtest(<name> SOURCES ... LIBS ...): a GoogleTest program run by CTest.
# Each program gets a working folder through QELM_WORKDIR, and each of its test
# cases a folder of its own below it (platform/testing/TestMain.cpp).
function(qelm_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qelm_gtest_main GTest::gtest GTest::gmock)
  set(workdir ${CMAKE_BINARY_DIR}/test-work/${name})
  file(MAKE_DIRECTORY ${workdir})
  # gtest_discover_tests keeps only the first ENVIRONMENT entry, so each test
  # (and its discovery) runs through `cmake -E env` instead.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QELM_WORKDIR=${workdir};QELM_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${workdir} DISCOVERY_TIMEOUT 60)
endfunction()

# qelm_add_benchmark(<name> SOURCES ... LIBS ...): a Google Benchmark program
# (built with the rest, run by hand or by `make bench`, never by the tests).
function(qelm_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # Timings of a checked build mean nothing: its builds leave them out.
  if(QELM_SANITIZE OR QELM_FUZZ)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
