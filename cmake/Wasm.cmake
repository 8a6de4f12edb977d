# The browser build (emscripten). Its libraries are static builds of Debian's source packages, made
# by scripts/wasm-deps.sh into a prefix outside the build folder (reused while the package versions
# stay the same); its assets come from a native build of the content in <build>/native.
set(MIMBO_WASM_PREFIX "" CACHE PATH "Prefix of the browser build's libraries (empty: scripts/wasm-deps.sh makes it)")
if(NOT MIMBO_WASM_PREFIX)
  message(STATUS "Browser build: finding or building its libraries (scripts/wasm-deps.sh)")
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/wasm-deps.sh
    OUTPUT_VARIABLE deps_out
    RESULT_VARIABLE deps_rc)
  if(NOT deps_rc EQUAL 0)
    message(FATAL_ERROR "scripts/wasm-deps.sh failed (run scripts/wasm-deps.sh --install once to get "
                        "emscripten, the deb-src lines and the browser-test packages)")
  endif()
  string(STRIP "${deps_out}" deps_out)
  string(REGEX REPLACE ".*\n" "" deps_prefix "${deps_out}")
  set(MIMBO_WASM_PREFIX "${deps_prefix}" CACHE PATH "" FORCE)
endif()
message(STATUS "Browser build libraries: ${MIMBO_WASM_PREFIX}")

# Emscripten's toolchain searches only its own sysroot; the prefix is searched too.
list(PREPEND CMAKE_PREFIX_PATH ${MIMBO_WASM_PREFIX})
list(PREPEND CMAKE_FIND_ROOT_PATH ${MIMBO_WASM_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} ${MIMBO_WASM_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Linking at -O2 runs emscripten's JavaScript optimiser, which needs Debian's acorn module.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

find_package(SQLite3 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
# SDL2_image decodes PNG and JPEG with its built-in stb_image, yet its package file still looks for
# libpng and libjpeg unless targets of those names exist.
foreach(unused PNG::PNG JPEG::JPEG)
  if(NOT TARGET ${unused})
    add_library(${unused} INTERFACE IMPORTED)
  endif()
endforeach()
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

# RapidJSON is headers only: Debian's copy, taken alone (its include folder is the host's /usr/include).
file(COPY /usr/include/rapidjson DESTINATION ${CMAKE_BINARY_DIR}/wasm-include)
set(RAPIDJSON_INCLUDE_DIRS ${CMAKE_BINARY_DIR}/wasm-include)

# No threads in the page (threads would need a cross-origin-isolated server), and HTTP goes through
# the browser: these stand where the desktop's libraries are.
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(CURL::libcurl INTERFACE IMPORTED)

# A page has no JVM: the JNI bridge of a phone host is not built (the host's JDK headers would be found).
set(CMAKE_DISABLE_FIND_PACKAGE_JNI TRUE)

# The native content build: pictures, sounds and level files, made by the native tools.
include(ExternalProject)
# Profiles whose pictures go into the page's data file; the native build draws only these.
set(MIMBO_WEB_PROFILES iphone6 CACHE STRING "Device profiles packed into the page's data file")
string(REPLACE ";" "|" web_profiles "${MIMBO_WEB_PROFILES}")
set(MIMBO_NATIVE_DIR ${CMAKE_BINARY_DIR}/native)
ExternalProject_Add(mimbo_native_content
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${MIMBO_NATIVE_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIMBO_BUILD_TESTS=OFF -DMIMBO_BUILD_BENCH=OFF
             -DMIMBO_CONTENT_SERVER_URL=${MIMBO_CONTENT_SERVER_URL} -DMIMBO_SESSION_KEY=${MIMBO_SESSION_KEY}
             -DMIMBO_IMAGE_SHIFT_BITS=${MIMBO_IMAGE_SHIFT_BITS} -DMIMBO_ASSET_PROFILES=${web_profiles}
  LIST_SEPARATOR |
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${MIMBO_NATIVE_DIR} --target mimbo_assets mimbo-level mimbo_web_pictures
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
set(MIMBO_ASSET_DIR ${MIMBO_NATIVE_DIR}/assets)
set(MIMBO_CONTENT_SERVER_DIR ${MIMBO_NATIVE_DIR}/content-server)
set(MIMBO_WEB_PICTURE_DIR ${MIMBO_NATIVE_DIR}/web-pictures)


# clang's -Wall warns of a member function hiding a base class overload (init, update of some
# widgets); gcc's does not. Shown here, not fatal, until the names are sorted out in those classes.
target_compile_options(mimbo_options INTERFACE -Wno-error=overloaded-virtual)
