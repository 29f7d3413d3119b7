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
    set(env QT_QPA_PLATFORM=offscreen ${ARG_ENVIRONMENT})
  else()
    target_link_libraries(${name} PRIVATE kzr_test_main_plain)
    set(env ${ARG_ENVIRONMENT})
  endif()
  target_compile_definitions(${name} PRIVATE KZR_PROGRAM_DIR="${KZR_PROGRAM_DIR}"
    KZR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
