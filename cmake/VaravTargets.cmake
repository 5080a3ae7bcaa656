# Target helpers. Sources are found by globbing so that adding a file never needs a CMake edit;
# CONFIGURE_DEPENDS makes the build notice new and removed files.

# The engine's libraries spend a tenth to a fifth of each batch's compile time parsing the standard
# headers. One precompiled header of them, made once per build and read by every library, saves
# most of that. Only system headers go in it, so what a file includes of ours stays as it wrote it.
# The compiler checks that a batch is compiled with the header's settings; where it is not, it warns
# (-Winvalid-pch) and reads the headers as usual. _REENTRANT, which the embedded runtime's libraries
# get from its package flags and the header must agree with, is defined for all of them; with glibc
# it changes nothing.
option(VARAV_ENGINE_PCH "Engine libraries share one precompiled header of the standard library" ON)

function(varav_engine_precompiled_header target)
  # The libFuzzer build compiles some libraries with coverage options the header would not match.
  if(NOT VARAV_ENGINE_PCH OR VARAV_FUZZ)
    return()
  endif()
  set(pch VaravEnginePrecompiledHeader)
  if(NOT TARGET ${pch})
    set(src ${PROJECT_BINARY_DIR}/generated/VaravEnginePrecompiledHeader.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// Made only to build the engine libraries' shared precompiled header.\n")
    add_library(${pch} OBJECT ${src})
    target_precompile_headers(${pch} PRIVATE <algorithm> <array> <atomic> <chrono> <cmath> <cstdint>
      <cstdio> <cstdlib> <cstring> <deque> <functional> <limits> <list> <map> <memory> <mutex>
      <optional> <set> <sstream> <string> <string_view> <thread> <unordered_map> <utility> <vector>)
    target_compile_definitions(${pch} PUBLIC _REENTRANT)
    set_target_properties(${pch} PROPERTIES UNITY_BUILD OFF)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
  target_compile_definitions(${target} PRIVATE _REENTRANT)
endfunction()

# varav_library(<name> DIRS <dir>... [DEPS <target>...] [PUBLIC_INCLUDE <dir>])
# A static library from every .cpp/.c under the given folders (relative to the current folder).
function(varav_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(srcs "")
  foreach(d IN LISTS A_DIRS)
    # Normalized, so that "." yields plain paths: a module takes its Scripting/ files out of the
    # list by name (varav_module), which a leftover "/./" would defeat.
    cmake_path(ABSOLUTE_PATH d BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE dir)
    string(REGEX REPLACE "/$" "" dir "${dir}")
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  add_library(${name} STATIC ${srcs})
  varav_engine_precompiled_header(${name})
  # Includes are written from the tree's root: #include "Runtime/Core/Logging/LogAssert.h".
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
endfunction()

# varav_module(<Module> [DIRS <dir>...] [DEPS <target>...] [SCRIPTING_DEPS <target>...])
# One engine module from its folder Runtime/<Module>: Varav<Module> holds the module's code (and
# that of the extra DIRS, relative to the module's folder); Varav<Module>Scripting holds the
# module's internal calls from its Scripting/ folder and the module's entry, <Module>Module.cpp,
# which registers the classes, internal calls and loop hooks together. The scripting library
# stands on the module and the embedded runtime, so the module itself never needs the runtime.
# A module without a Scripting/ folder keeps its entry in Varav<Module>.
function(varav_module module)
  cmake_parse_arguments(A "" "" "DIRS;DEPS;SCRIPTING_DEPS" ${ARGN})
  set(root ${CMAKE_CURRENT_SOURCE_DIR})
  varav_library(Varav${module} DIRS . ${A_DIRS} DEPS ${A_DEPS})
  if(NOT IS_DIRECTORY ${root}/Scripting)
    return()
  endif()
  file(GLOB_RECURSE scripting_srcs CONFIGURE_DEPENDS ${root}/Scripting/*.cpp ${root}/Scripting/*.c)
  if(EXISTS ${root}/${module}Module.cpp)
    list(APPEND scripting_srcs ${root}/${module}Module.cpp)
  endif()
  get_target_property(module_srcs Varav${module} SOURCES)
  list(REMOVE_ITEM module_srcs ${scripting_srcs})
  set_property(TARGET Varav${module} PROPERTY SOURCES ${module_srcs})
  add_library(Varav${module}Scripting STATIC ${scripting_srcs})
  varav_engine_precompiled_header(Varav${module}Scripting)
  target_include_directories(Varav${module}Scripting PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(Varav${module}Scripting PUBLIC ${A_SCRIPTING_DEPS} Varav${module} VaravMono VaravMonoRuntime Threads::Threads)
endfunction()

# A test program's limit only says it never hangs: about nine times its normal run time on two
# CPUs, as a loaded two-CPU machine (another build beside the tests) takes three times as long;
# programs that take longer than VARAV_TEST_TIMEOUT / 9 seconds name their own TIMEOUT.
set(VARAV_TEST_TIMEOUT 180)

# What the test programs' own code (cases, fixtures, their support libraries and the shared
# precompiled header, and the four shell, kit and tool files two programs compile in themselves) is
# compiled with beyond the build's settings. The engine's libraries, the kits and the tools the
# tests start keep every check; these trade checks of the test code itself for compile time, which
# the test batches spend mostly in code generation.
# - Sanitizer build: UBSan's null, alignment and vptr checks on every member access and call of an
#   assertion-heavy case body make up about 40 % of a batch's compile time. A null dereference in a
#   case still stops it (ASan), and the engine code it calls is checked in full. ASan's poisoning of
#   each local when its scope ends costs another fifth: a case that hands the engine a reference to
#   one of its own temporaries is not caught, everything the engine's own code does still is.
# - Both sanitizer builds: the cases at -O0 rather than the build's -O1, a third less compile time;
#   every access they make stays instrumented, and the engine they drive keeps its optimised code.
set(VARAV_TEST_CODE_OPTIONS "")
if(VARAV_SANITIZE)
  list(APPEND VARAV_TEST_CODE_OPTIONS -fno-sanitize=null,alignment,vptr -fno-sanitize-address-use-after-scope)
endif()
if(VARAV_SANITIZE OR VARAV_TSAN)
  list(APPEND VARAV_TEST_CODE_OPTIONS -O0)
endif()

# Every test batch first parses GoogleTest's headers and the standard headers they bring, some
# 90,000 lines and a few seconds of compiler time each: a quarter of the sanitizer build's work.
# One precompiled header, made once and read by every test program, saves nearly all of that.
# Only system headers go in it, so what a test file includes of ours stays as it wrote it. The
# compiler checks that the header was made with the program's code-generation settings; where it
# was not, it warns (-Winvalid-pch) and reads the headers as usual.
option(VARAV_TEST_PCH "Test programs share one precompiled header of GoogleTest and the standard library" ON)

function(varav_test_precompiled_header_target out)
  set(pch VaravTestPrecompiledHeader)
  if(NOT TARGET ${pch})
    set(src ${PROJECT_BINARY_DIR}/generated/VaravTestPrecompiledHeader.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// Made only to build the test programs' shared precompiled header.\n")
    add_library(${pch} OBJECT ${src})
    target_precompile_headers(${pch} PRIVATE <gtest/gtest.h> <algorithm> <array> <atomic> <chrono>
      <cmath> <cstdint> <cstring> <functional> <map> <memory> <mutex> <set> <sstream> <string>
      <string_view> <thread> <unordered_map> <vector>)
    target_link_libraries(${pch} PRIVATE GTest::gtest Threads::Threads)
    # The embedded runtime's programs compile with _REENTRANT, which the standard headers look
    # at: the header and every program that reads it are made with it (with glibc it changes
    # nothing that g++ does not already have).
    target_compile_definitions(${pch} PUBLIC _REENTRANT)
    # Made as the programs are compiled (position-independent executable code, not the -fPIC of
    # libraries), which the compiler requires before it uses the header.
    set_target_properties(${pch} PROPERTIES POSITION_INDEPENDENT_CODE OFF UNITY_BUILD OFF)
    target_compile_options(${pch} PRIVATE -fPIE ${VARAV_TEST_CODE_OPTIONS})
  endif()
  set(${out} ${pch} PARENT_SCOPE)
endfunction()

# varav_test(<name> DIRS <dir>... [DEPS <target>...] [ENV <VAR=value>...] [WORKING_DIRECTORY <dir>]
#            [EXCLUDE <regex>...] [TIMEOUT <seconds>])
# One GoogleTest executable from every *.cpp under the folders, run by ctest as one test.
# EXCLUDE drops matching paths, for a subfolder that must run in a process of its own.
function(varav_test name)
  cmake_parse_arguments(A "" "WORKING_DIRECTORY;TIMEOUT;GTEST_FILTER" "DIRS;DEPS;ENV;LABELS;EXCLUDE" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT ${VARAV_TEST_TIMEOUT})
  endif()
  if(VARAV_TSAN)
    # Thread-heavy programs run up to twice as long under ThreadSanitizer as under the other sanitizers.
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 2")
  endif()
  set(srcs "")
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(x IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${x}")
  endforeach()
  if(NOT srcs)
    # A test folder whose first files have not landed yet: nothing to build or run.
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  # Shared test code a folder brings along is built once, in its support library (varav_test_support):
  # the program links that library instead of compiling the files again.
  set(support "")
  get_property(support_libs GLOBAL PROPERTY VARAV_TEST_SUPPORT_LIBRARIES)
  foreach(lib IN LISTS support_libs)
    get_target_property(lib_srcs ${lib} SOURCES)
    foreach(f IN LISTS lib_srcs)
      if(f IN_LIST srcs)
        list(REMOVE_ITEM srcs ${lib_srcs})
        list(APPEND support ${lib})
        break()
      endif()
    endforeach()
  endforeach()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${VARAV_TEST_CODE_OPTIONS})
  if(VARAV_TEST_PCH)
    varav_test_precompiled_header_target(pch)
    target_precompile_headers(${name} REUSE_FROM ${pch})
    target_compile_definitions(${name} PRIVATE _REENTRANT)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  # Before the program's own libraries, which then resolve what the shared code calls.
  target_link_libraries(${name} PRIVATE ${support} ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # The teardown helpers the test folders share, for every program on the core (Tests/CMakeLists.txt).
  if(TARGET VaravTestSupport AND "VaravCore" IN_LIST A_DEPS)
    target_link_libraries(${name} PRIVATE VaravTestSupport)
  endif()
  if(NOT A_WORKING_DIRECTORY)
    set(A_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(filter "")
  if(A_GTEST_FILTER)
    set(filter "--gtest_filter=${A_GTEST_FILTER}")
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no ${filter} WORKING_DIRECTORY ${A_WORKING_DIRECTORY})
  # Network hosts a test starts (and the players it runs) listen on loopback only.
  set(env "VARAV_BUILD_DIR=${PROJECT_BINARY_DIR}" "VARAV_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "VARAV_NETWORK_BIND_ADDRESS=127.0.0.1" ${A_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()

# varav_test_support(<name> SOURCES <file>... [DEPS <target>...])
# A static library of helpers that several test programs share. A program whose DIRS take in one
# of these files links the library instead; a program may also link it by name.
function(varav_test_support name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VARAV_TEST_CODE_OPTIONS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPS} GTest::gtest Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY VARAV_TEST_SUPPORT_LIBRARIES ${name})
endfunction()

# varav_managed_assembly(<target> OUTPUT <file.dll> DIRS <dir>... [REFS <dll or target>...]
#                        [TARGET_KIND library|exe] [DEFINES <sym>...] [EXCLUDE <regex>...])
# Compiles every .cs under the folders with Debian's mcs, less the paths an EXCLUDE matches. REFS are either plain assembly names
# resolved by mcs (System.Data) or other targets made by this function. The assembly's checksum is
# stamped, which the player's start check compares with its bytes.
function(varav_managed_assembly target)
  cmake_parse_arguments(A "" "OUTPUT;TARGET_KIND" "DIRS;REFS;DEFINES;PKGS;EXCLUDE;SOURCES" ${ARGN})
  if(NOT A_TARGET_KIND)
    set(A_TARGET_KIND library)
  endif()
  # SOURCES: files beside the folders' own, such as one the configuration writes.
  set(srcs ${A_SOURCES})
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cs)
    list(APPEND srcs ${s})
  endforeach()
  foreach(x IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${x}")
  endforeach()
  list(SORT srcs)
  set(refargs "")
  set(refdeps "")
  foreach(r IN LISTS A_REFS)
    if(TARGET ${r})
      get_target_property(f ${r} VARAV_ASSEMBLY_FILE)
      list(APPEND refargs "-r:${f}")
      list(APPEND refdeps ${r} ${f})
    else()
      list(APPEND refargs "-r:${r}")
    endif()
  endforeach()
  foreach(p IN LISTS A_PKGS)
    list(APPEND refargs "-pkg:${p}")
  endforeach()
  set(defargs "")
  foreach(d IN LISTS A_DEFINES)
    list(APPEND defargs "-define:${d}")
  endforeach()
  get_filename_component(outdir ${A_OUTPUT} DIRECTORY)
  add_custom_command(
    OUTPUT ${A_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${MCS_PROGRAM} -nologo -target:${A_TARGET_KIND} -debug -optimize+ -unsafe -nowarn:1591 ${VARAV_MCS_WARNINGS}
            ${defargs} ${refargs} -out:${A_OUTPUT} ${srcs}
    COMMAND ${PYTHON3_PROGRAM} ${PROJECT_SOURCE_DIR}/Tools/stamp-assembly-checksum.py ${A_OUTPUT}
    DEPENDS ${srcs} ${refdeps} ${PROJECT_SOURCE_DIR}/Tools/stamp-assembly-checksum.py
    COMMENT "mcs ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${A_OUTPUT})
  set_target_properties(${target} PROPERTIES VARAV_ASSEMBLY_FILE ${A_OUTPUT})
endfunction()

# varav_nunit(<name> DIRS <dir>... REFS <...> [TIMEOUT <seconds>] [PARTS <suffix>=<name>[,<name>...]...])
# A test assembly run by Debian's nunit-console under ctest. Assemblies it references are copied
# beside it so that plain mono resolves them.
# PARTS splits one long run into ctest entries that run side by side: <name><suffix> runs the
# namespaces and fixtures named (full names, as -run takes them), and <name> runs every fixture
# that no part names, from a list made from the built assembly, so no fixture is left out.
function(varav_nunit name)
  cmake_parse_arguments(A "" "TIMEOUT" "DIRS;REFS;PKGS;PARTS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT ${VARAV_TEST_TIMEOUT})
  endif()
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(copies "")
  set(asmrefs "")
  foreach(r IN LISTS A_REFS)
    if(TARGET ${r})
      get_target_property(f ${r} VARAV_ASSEMBLY_FILE)
      get_filename_component(fn ${f} NAME)
      add_custom_command(OUTPUT ${outdir}/${fn}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${outdir}/${fn}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f}.mdb ${outdir}/${fn}.mdb
        DEPENDS ${r} ${f} VERBATIM)
      list(APPEND copies ${outdir}/${fn})
    endif()
  endforeach()
  varav_managed_assembly(${name} OUTPUT ${outdir}/${name}.dll DIRS ${A_DIRS}
    REFS ${A_REFS} PKGS nunit ${A_PKGS})
  add_custom_target(${name}_refs ALL DEPENDS ${copies})
  add_dependencies(${name} ${name}_refs)
  set(env "VARAV_BUILD_DIR=${PROJECT_BINARY_DIR};VARAV_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(NOT A_PARTS)
    add_test(NAME ${name}
      COMMAND ${NUNIT_CONSOLE} -nologo -labels -noshadow -xml=${outdir}/TestResult.xml ${outdir}/${name}.dll
      WORKING_DIRECTORY ${outdir})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${env}")
    return()
  endif()
  set(named "")
  foreach(part IN LISTS A_PARTS)
    if(NOT part MATCHES "^([A-Za-z0-9_]+)=(.+)$")
      message(FATAL_ERROR "varav_nunit(${name}): a part is <suffix>=<name>[,<name>...], not ${part}")
    endif()
    set(suffix ${CMAKE_MATCH_1})
    set(run ${CMAKE_MATCH_2})
    string(REPLACE "," ";" run_names "${run}")
    list(APPEND named ${run_names})
    add_test(NAME ${name}${suffix}
      COMMAND ${NUNIT_CONSOLE} -nologo -labels -noshadow -xml=${outdir}/TestResult-${suffix}.xml -run=${run}
              ${outdir}/${name}.dll
      WORKING_DIRECTORY ${outdir})
    set_tests_properties(${name}${suffix} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${env}")
  endforeach()
  # The lister is built once for every split assembly.
  set(lister ${PROJECT_BINARY_DIR}/NUnitParts/RemainingFixtures.exe)
  if(NOT TARGET NUnitRemainingFixtures)
    set(lister_src ${PROJECT_SOURCE_DIR}/cmake/NUnitParts/RemainingFixtures.cs)
    add_custom_command(OUTPUT ${lister}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/NUnitParts
      COMMAND ${MCS_PROGRAM} -nologo -target:exe -optimize+ -out:${lister} ${lister_src}
      DEPENDS ${lister_src} COMMENT "mcs NUnitRemainingFixtures" VERBATIM)
    add_custom_target(NUnitRemainingFixtures DEPENDS ${lister})
  endif()
  set(rest ${outdir}/RemainingFixtures.txt)
  add_custom_command(OUTPUT ${rest}
    COMMAND ${MONO_PROGRAM} ${lister} ${outdir}/${name}.dll ${rest} ${named}
    DEPENDS ${lister} ${outdir}/${name}.dll ${copies}
    WORKING_DIRECTORY ${outdir} COMMENT "Fixtures of ${name} outside its parts" VERBATIM)
  add_custom_target(${name}_remaining ALL DEPENDS ${rest})
  add_dependencies(${name}_remaining NUnitRemainingFixtures ${name} ${name}_refs)
  add_test(NAME ${name}
    COMMAND ${NUNIT_CONSOLE} -nologo -labels -noshadow -xml=${outdir}/TestResult.xml -runlist=${rest}
            ${outdir}/${name}.dll
    WORKING_DIRECTORY ${outdir})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
