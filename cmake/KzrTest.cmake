include(GoogleTest)

# kzr_add_test(<name> SOURCES <files...> LIBS <targets...> [QT])
# QT tests get a QApplication on the offscreen platform and a private configuration folder.
function(kzr_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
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
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
