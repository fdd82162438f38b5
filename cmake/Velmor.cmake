# Shared build settings and helpers for every target of the project.

set(VELMOR_DATA_DIR "${PROJECT_SOURCE_DIR}/data")

add_library(velmor_settings INTERFACE)
target_compile_options(velmor_settings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(VELMOR_WERROR)
  target_compile_options(velmor_settings INTERFACE -Werror)
endif()
if(VELMOR_SANITIZE)
  target_compile_options(velmor_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(velmor_settings INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(velmor_settings INTERFACE "${PROJECT_SOURCE_DIR}/src")

# Environment every test runs with; sanitized builds skip leaks of system libraries.
set(VELMOR_TEST_ENVIRONMENT "")
if(VELMOR_SANITIZE)
  set(VELMOR_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endif()
target_compile_definitions(velmor_settings INTERFACE VELMOR_VERSION="${PROJECT_VERSION}"
                                                     VELMOR_SOURCE_DATA_DIR="${VELMOR_DATA_DIR}")

# velmor_library(<name> SOURCES ... [DEPS ...]) — a static library of src/.
function(velmor_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC velmor_settings ${ARG_DEPS})
endfunction()

# velmor_test(<name> SOURCES ... [DEPS ...] [LABELS ...]) — a GoogleTest executable registered with CTest.
function(velmor_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmor_settings velmor_test_support ${ARG_DEPS} GTest::gtest_main GTest::gmock)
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
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmor_settings ${ARG_DEPS} benchmark::benchmark)
endfunction()
