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

# The libraries target links, directly or through other targets (generator expressions skipped).
function(mimbo_link_closure target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(prop ${props})
      get_target_property(libs ${current} ${prop})
      foreach(lib ${libs})
        if(lib AND NOT lib MATCHES "^\\$<")
          list(APPEND pending ${lib})
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# mimbo_check_window_free(target): tests that fail when the executable links the engine's SDL side
# or SDL itself, needs SDL or a window system at run time, or carries code of the engine's SDL side
# (scene graph, rendering, audio).
function(mimbo_check_window_free target)
  mimbo_link_closure(${target} closure)
  set(window_targets ${closure})
  list(FILTER window_targets INCLUDE REGEX "^(mimbo_engine|mimbo_services_media|mimbo_game|SDL2.*)$")
  if(window_targets)
    add_test(NAME ${target}.linksNoWindowLibrary
             COMMAND ${CMAKE_COMMAND} -E echo "${target} links ${window_targets}")
    set_tests_properties(${target}.linksNoWindowLibrary PROPERTIES WILL_FAIL TRUE)
  else()
    add_test(NAME ${target}.linksNoWindowLibrary COMMAND ${CMAKE_COMMAND} -E true)
  endif()
  add_test(NAME ${target}.windowFree
           COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:${target}>
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckWindowFree.cmake)
endfunction()
