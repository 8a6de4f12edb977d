# Shared compile settings for every target of the project.
add_library(mimbo_options INTERFACE)
target_include_directories(mimbo_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_compile_options(mimbo_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
# Every sanitizer report is fatal: a run that recovers from one would still pass.
set(MIMBO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
if(MIMBO_SANITIZE)
  target_compile_options(mimbo_options INTERFACE ${MIMBO_SANITIZER_FLAGS})
  target_link_options(mimbo_options INTERFACE -fsanitize=address,undefined)
endif()

# mimbo_library(name SOURCES ... LIBS ...): a static library of one layer.
function(mimbo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC mimbo_options ${ARG_LIBS})
endfunction()

# mimbo_test(name SOURCES ... LIBS ...): a GoogleTest binary; every test runs in its own process,
# so singletons start fresh in each.
function(mimbo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE mimbo_options ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES ${ARG_PROPERTIES})
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt, in name order.
function(mimbo_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
