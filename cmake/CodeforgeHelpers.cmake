# Compiler settings shared by every codeforge target.
add_library(codeforge_options INTERFACE)
add_library(codeforge::options ALIAS codeforge_options)
target_compile_options(codeforge_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  $<$<BOOL:${CODEFORGE_WERROR}>:-Werror>)
target_include_directories(codeforge_options INTERFACE ${PROJECT_SOURCE_DIR})
if(CODEFORGE_SANITIZE)
  target_compile_options(codeforge_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(codeforge_options INTERFACE -fsanitize=address,undefined)
endif()
if(CODEFORGE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CODEFORGE_FUZZ needs clang: configure with CXX=clang++")
  endif()
  # Every library is instrumented for coverage feedback; fuzz/ links the driver.
  target_compile_options(codeforge_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer -g)
  target_link_options(codeforge_options INTERFACE -fsanitize=address,undefined)
endif()
if(CODEFORGE_COVERAGE)
  target_compile_options(codeforge_options INTERFACE --coverage -O0 -g)
  target_link_options(codeforge_options INTERFACE --coverage)
endif()

# codeforge_add_test(NAME name SOURCES a.cpp ... LIBS lib ...)
# One GoogleTest executable, registered with CTest test by test.
function(codeforge_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main codeforge::options)
  target_compile_definitions(${T_NAME} PRIVATE
    CODEFORGE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CODEFORGE_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
