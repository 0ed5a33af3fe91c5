# grell_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable registered with ctest. Tests never sleep and find
# their fixtures through GRELL_CONTENT_DIR / GRELL_TEST_DATA_DIR.
function(grell_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main grell_warnings)
  target_compile_definitions(${ARG_NAME} PRIVATE
    GRELL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    GRELL_CONTENT_DIR="${GRELL_CONTENT_DIR}")
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT 600)
endfunction()

# grell_add_test_support(NAME <name> SOURCES <files...> LIBS <targets...>)
# A test fixture that several test executables share, compiled once (an
# object library: every object is linked in, registrations too). Its folder is
# on its users' include path.
function(grell_add_test_support)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${ARG_NAME} OBJECT ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS} GTest::gtest PRIVATE grell_warnings)
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${ARG_NAME} PRIVATE
    GRELL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    GRELL_CONTENT_DIR="${GRELL_CONTENT_DIR}")
endfunction()

# grell_add_bench(NAME <name> SOURCES <files...> LIBS <targets...>)
function(grell_add_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark grell_warnings)
  target_compile_definitions(${ARG_NAME} PRIVATE GRELL_CONTENT_DIR="${GRELL_CONTENT_DIR}")
endfunction()
