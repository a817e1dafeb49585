# The two checked builds, each in a build folder of its own:
#   QELM_SANITIZE  every target with address and undefined-behaviour checks
#                  (gcc or clang); tests that run under a foreign runtime
#                  (valgrind, the Python interpreter) are left out.
#   QELM_FUZZ      the fuzz targets of fuzz/ (clang's libFuzzer); every library
#                  they link is built with coverage and the same checks.
# Undefined behaviour stops the program at the first report, so a test or a
# fuzz run cannot pass over it.
set(QELM_CHECKS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

if(QELM_SANITIZE AND QELM_FUZZ)
  message(FATAL_ERROR "QELM_SANITIZE and QELM_FUZZ are separate builds: configure a folder for each.")
endif()

# The checked builds optimise at -O1 with line tables only: their reports still
# name file and line, and they compile in about 40 % less time than -O2 -g
# (CI builds them both after the plain build).
if(QELM_SANITIZE OR QELM_FUZZ)
  foreach(lang C CXX)
    if(CMAKE_${lang}_COMPILER_ID STREQUAL "Clang")
      set(line_tables -gline-tables-only)
    else()
      set(line_tables -g1)
    endif()
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 ${line_tables} -DNDEBUG")
  endforeach()
endif()

if(QELM_SANITIZE)
  add_compile_options(${QELM_CHECKS})
  # gcc's flow analysis misreads the checks' instrumentation of the standard
  # library (std::regex at -O1) as reads of uninitialised members; the plain
  # build keeps that warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized>)
  endif()
  add_link_options(-fsanitize=address,undefined)
  # valgrind cannot run a program that carries the sanitizers' runtime. The
  # memcheck tests are added only `if(VALGRIND)`, after find_program(VALGRIND),
  # which keeps a value that is set already: OFF leaves every one of them out.
  set(VALGRIND OFF)
  message(STATUS "Skipping the valgrind tests (*_memcheck*): valgrind cannot run a sanitizer build")
endif()

if(QELM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QELM_FUZZ needs clang (CC=clang CXX=clang++): libFuzzer comes with it.")
  endif()
  # Libraries get the coverage hooks only; the fuzz programs link libFuzzer's
  # main (fuzz/CMakeLists.txt).
  add_compile_options(${QELM_CHECKS} -fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=address,undefined)
  # libFuzzer's convention: checks a fuzzer cannot satisfy (a zip part's
  # CRC-32) step aside, so that mutated input reaches the parsers behind them.
  add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
endif()
