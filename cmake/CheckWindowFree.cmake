# cmake -DBINARY=path -P CheckWindowFree.cmake: fails when BINARY loads SDL or a window-system library
# (ldd lists what it loads, directly or through another library), or defines code of the engine's
# SDL side.
if(NOT BINARY OR NOT EXISTS "${BINARY}")
  message(FATAL_ERROR "no binary to check: '${BINARY}'")
endif()

execute_process(COMMAND ldd "${BINARY}" OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${BINARY} failed")
endif()
string(REGEX MATCHALL "lib(SDL2[A-Za-z0-9_.-]*|GL[A-Za-z]*|EGL|X11[A-Za-z-]*|xcb[A-Za-z-]*|wayland-[a-z]+)[.]so"
       window_libraries "${libraries}")

execute_process(
  COMMAND nm -C --defined-only "${BINARY}"
  COMMAND grep -E -m 5 "engine::(Director|Node|Sprite|Label|Renderer|Texture2D|TextureCache|AudioEngine|EventDispatcher)::"
  OUTPUT_VARIABLE engine_symbols)

if(window_libraries OR engine_symbols)
  list(REMOVE_DUPLICATES window_libraries)
  message(FATAL_ERROR "${BINARY} is not window-free:\n  libraries: ${window_libraries}\n  engine code:\n${engine_symbols}")
endif()
message(STATUS "${BINARY}: no SDL, window-system library or engine SDL-side code")
