# The fuzz targets. Each is one program over a target file that defines LLVMFuzzerTestOneInput
# (and maybe LLVMFuzzerInitialize, which writes the target's seeds to VARAV_FUZZ_SEED_DIR).
#
# With -DVARAV_FUZZ=ON (clang only; `make fuzz` configures build/fuzz that way) the program is a
# libFuzzer binary and the libraries named GUIDED are built with coverage for it. In every other
# build it is an ordinary program that replays the target's own seeds and its saved inputs under
# Tests/Fuzz/corpus/<name>/, run by ctest, so that a target that stops building or a saved crash
# that comes back fails the test pass.
option(VARAV_FUZZ "Build the fuzz targets as libFuzzer binaries (clang only)" OFF)

# One name a line, read by Tools/run-fuzz.sh.
file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "")

# varav_fuzz_target(<name> SOURCES <file>... [LIBS <target>...] [GUIDED <target>...] [TIMEOUT <seconds>])
function(varav_fuzz_target name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;GUIDED" ${ARGN})
  if(VARAV_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    foreach(lib IN LISTS A_GUIDED)
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
  elseif(BUILD_TESTING)
    # The replay entry, compiled once for every target. It declares the target's initialize hook
    # weak, so it stays a file of its own: in one batch after a target that defines the hook, GCC
    # fails on merging the weak declaration into the definition.
    if(NOT TARGET VaravFuzzReplay)
      add_library(VaravFuzzReplay OBJECT ${PROJECT_SOURCE_DIR}/Tests/Fuzz/FuzzReplayMain.cpp)
    endif()
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE VaravFuzzReplay)
    if(NOT A_TIMEOUT)
      set(A_TIMEOUT ${VARAV_TEST_TIMEOUT})
    endif()
    add_test(NAME ${name} COMMAND ${name} ${PROJECT_SOURCE_DIR}/Tests/Fuzz/corpus/${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS fuzz)
  else()
    return()
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${name}\n")
endfunction()
