include(GoogleTest)

# A case's time limit in seconds: a hung case fails in about this time rather than the
# default five minutes. The sanitizers make everything some times slower.
set(KZR_UNIT_TEST_TIMEOUT 20)
set(KZR_ENGINE_TEST_TIMEOUT 60)  # cases that start the browser engine
set(KZR_E2E_TEST_TIMEOUT 120)    # the real program on a display of its own
if(NOT KZR_TEST_TIMEOUT_SCALE)
  if(KZR_SANITIZE)
    set(KZR_TEST_TIMEOUT_SCALE 4)
  else()
    set(KZR_TEST_TIMEOUT_SCALE 1)
  endif()
endif()

# kzr_test_timeout(<out-var> <seconds>): the limit scaled for this build.
function(kzr_test_timeout out seconds)
  math(EXPR scaled "${seconds} * ${KZR_TEST_TIMEOUT_SCALE}")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# kzr_add_test(<name> SOURCES <files...> LIBS <targets...> [QT] [TIMEOUT <seconds>]
#              [ENGINE | ENGINE_CASES <gtest filter>])
# QT tests get a QApplication on the offscreen platform and a private configuration folder.
# Each case may take KZR_UNIT_TEST_TIMEOUT seconds unless TIMEOUT says otherwise.
# Cases that start the browser engine carry the label "engine": every case with ENGINE, else
# those ENGINE_CASES matches. The sanitizer run leaves them out (scripts/test.sh).
function(kzr_add_test name)
  cmake_parse_arguments(ARG "QT;ENGINE" "TIMEOUT;ENGINE_CASES" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${KZR_UNIT_TEST_TIMEOUT})
  endif()
  kzr_test_timeout(timeout ${ARG_TIMEOUT})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  # Test programs stay out of the program's folder.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE kzr_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE kzr_test_main_plain)
  endif()
  target_compile_definitions(${name} PRIVATE KZR_PROGRAM_DIR="${KZR_PROGRAM_DIR}"
    KZR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  # The test's environment is compiled into the program, which sets it first thing, so the test
  # behaves the same under ctest and when run by hand.
  list(JOIN ARG_ENVIRONMENT "\\n" joined_env)
  string(REPLACE "\"" "\\\"" joined_env "${joined_env}")
  set(env_source ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cpp)
  file(CONFIGURE OUTPUT ${env_source}
    CONTENT "extern const char *const kzrTestEnvironment;\nconst char *const kzrTestEnvironment = \"${joined_env}\";\n")
  target_sources(${name} PRIVATE ${env_source})
  if(KZR_SANITIZE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
  endif()
  if(ARG_ENGINE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${timeout} LABELS engine)
  elseif(ARG_ENGINE_CASES)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      TEST_FILTER ${ARG_ENGINE_CASES}
      PROPERTIES TIMEOUT ${timeout} LABELS engine)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      TEST_FILTER -${ARG_ENGINE_CASES}
      PROPERTIES TIMEOUT ${timeout})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${timeout})
  endif()
endfunction()
