# tessaly_library(NAME [DEPENDS lib...])
#   One static library per src/ folder: every .cpp/.h of the folder (and its subfolders).
function(tessaly_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(tessaly_${name} STATIC ${sources})
  target_include_directories(tessaly_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tessaly_${name} PUBLIC ${ARG_DEPENDS})
  target_compile_options(tessaly_${name} PRIVATE -Wall -Wextra)
endfunction()

# tessaly_test(NAME [DEPENDS lib...])
#   One GoogleTest executable per tests/ folder: every .cpp of the folder.
#   The whole program is one ctest entry; it starts on the offscreen platform and gets a fresh database
#   on the server named by TESSALY_TEST_DB (see tests/support).
function(tessaly_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE tessaly_test_support ${ARG_DEPENDS} GTest::gtest Qt6::Test)
  target_compile_options(test_${name} PRIVATE -Wall -Wextra)
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
endfunction()
