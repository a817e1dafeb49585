# CI compiles the sources of each target in batches (CMAKE_UNITY_BUILD=ON, set
# by the build scripts when UNITY_BUILD=ON): the system and test-framework
# headers are read once a batch instead of once a file, which takes about a
# third off the compile time. A batch is one file to the compiler, so names
# with file scope (unnamed namespaces, statics) must differ between the files
# of a target; a file that keeps such a name is listed at the end of the root
# CMakeLists.txt (qelm_compile_alone) and compiles on its own. To try a change
# as CI builds it: UNITY_BUILD=ON BUILD_DIR=build-unity bash scripts/build.sh
#
# In a batch the test fixtures of unnamed namespaces sit in an included file,
# which gcc takes for a header and warns about; that warning holds in the
# builds of single files, which every developer's build is.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# qelm_compile_alone(<target> <file>...): files of <target>, given from the
# repository root, that compile outside the batches.
function(qelm_compile_alone target)
  foreach(file IN LISTS ARGN)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
