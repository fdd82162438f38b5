# Shared build settings and helpers for every target of the project.

set(VELMOR_DATA_DIR "${PROJECT_SOURCE_DIR}/data")
# One include root per library: it holds that library's own folder and
# nothing else, so code sees exactly the folders of the libraries it links.
set(VELMOR_INCLUDE_ROOTS "${PROJECT_BINARY_DIR}/include-roots")

add_library(velmor_settings INTERFACE)
target_compile_options(velmor_settings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# Not in tests: GoogleTest's parameter-name macros declare an `info` of their
# own around a generator's.
target_compile_options(velmor_settings INTERFACE $<$<NOT:$<BOOL:$<TARGET_PROPERTY:VELMOR_TEST>>>:-Wshadow>)
if(VELMOR_WERROR)
  target_compile_options(velmor_settings INTERFACE -Werror)
endif()
if(VELMOR_SANITIZE)
  # GCC 12 warns of uninitialised std::function members inside <regex> under the
  # sanitizers' instrumentation; the same code is clean without it.
  target_compile_options(velmor_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
  target_link_options(velmor_settings INTERFACE -fsanitize=address,undefined)
endif()

# Environment every test runs with; sanitized builds skip leaks of system libraries.
set(VELMOR_TEST_ENVIRONMENT "")
if(VELMOR_SANITIZE)
  set(VELMOR_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endif()
target_compile_definitions(velmor_settings INTERFACE VELMOR_VERSION="${PROJECT_VERSION}"
                                                     VELMOR_SOURCE_DATA_DIR="${VELMOR_DATA_DIR}")

# velmor_include_root(<target> <folder> <dir>) — `target` (and whatever links
# it) includes the files of `dir` as "<folder>/<file>".
function(velmor_include_root target folder dir)
  set(root "${VELMOR_INCLUDE_ROOTS}/${target}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(REMOVE "${root}/${folder}")
  file(CREATE_LINK "${dir}" "${root}/${folder}" SYMBOLIC)
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# velmor_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...]) — the
# static library of one folder of src/. DEPS are what its headers need (and
# so its users see); PRIVATE_DEPS what only its sources use.
function(velmor_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  add_library(${name} STATIC ${ARG_SOURCES})
  velmor_include_root(${name} "${folder}" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC velmor_settings ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# velmor_folder(<folder> [SDL] [INCLUDES <folder>...]) — one folder of src/
# and the folders its code may include (its own always). The folder must
# exist: a listed one that is missing fails the configure. The arrows are
# what the include-graph test checks the sources against. SDL: built only
# with VELMOR_BUILD_SDL (its includes are checked either way).
function(velmor_folder folder)
  cmake_parse_arguments(ARG "SDL" "" "INCLUDES" ${ARGN})
  if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt")
    message(FATAL_ERROR "src/${folder} is listed in src/CMakeLists.txt but has no CMakeLists.txt")
  endif()
  velmor_arrows("src/${folder}" NAME "${folder}" INCLUDES ${ARG_INCLUDES})
  if(NOT ARG_SDL OR VELMOR_BUILD_SDL)
    set_property(GLOBAL APPEND PROPERTY VELMOR_BUILT_FOLDERS "${folder}")
    add_subdirectory(${folder})
  endif()
endfunction()

# velmor_arrows(<dir> [NAME <name>] INCLUDES <folder>...) — the folders
# that the code in `dir` (relative to the project) may include. NAME: how
# others include its files, when they may (a folder of src/ is named by its
# path there); without one, nothing includes them.
function(velmor_arrows dir)
  cmake_parse_arguments(ARG "" "NAME" "INCLUDES" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME "-")
  endif()
  list(JOIN ARG_INCLUDES " " arrows)
  set_property(GLOBAL APPEND PROPERTY VELMOR_ARROWS "${dir}|${ARG_NAME}|${arrows}")
endfunction()

# velmor_test(<name> SOURCES ... [DEPS ...] [LABELS ...]) — a GoogleTest executable registered with CTest.
function(velmor_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  # A build without SDL (VELMOR_BUILD_SDL=OFF) has no pixels to test.
  if("velmor_sdl" IN_LIST ARG_DEPS AND NOT TARGET velmor_sdl)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmor_settings velmor_test_support ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES VELMOR_TEST ON)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}" ENVIRONMENT "${VELMOR_TEST_ENVIRONMENT}"
                       WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
endfunction()

# velmor_benchmark(<name> SOURCES ... [DEPS ...]) — a Google Benchmark executable (not run by CTest).
function(velmor_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if("velmor_sdl" IN_LIST ARG_DEPS AND NOT TARGET velmor_sdl)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmor_settings ${ARG_DEPS} benchmark::benchmark)
endfunction()
