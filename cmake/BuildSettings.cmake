# Settings of the build, written into one generated header (BuildSettings.h) that the game and the
# tools share, so content made by one is read by the other.
set(MIMBO_CONTENT_SERVER_URL "" CACHE STRING "Content-server base URL (empty: no server, shipped levels only)")
set(MIMBO_SESSION_KEY "Mb0K1dT1l3sAes16" CACHE STRING "16-character key of the level-file cipher")
set(MIMBO_IMAGE_SHIFT_BITS "13" CACHE STRING "Bit shift of the protected tile pictures")
set(MIMBO_TRACKING_ID "MK-DESKTOP-1" CACHE STRING "Analytics tracking id")
set(MIMBO_LEADERBOARD_ID "mimbo_kid_total_score" CACHE STRING "Leaderboard id of the game service")
set(MIMBO_STORE_URL "https://play.google.com/store/apps/details?id=com.noxa.mimbokid" CACHE STRING
    "Store page opened by the rating button")

string(LENGTH "${MIMBO_SESSION_KEY}" _mimbo_key_len)
if(NOT _mimbo_key_len EQUAL 16)
  message(FATAL_ERROR "MIMBO_SESSION_KEY must be 16 characters, not ${_mimbo_key_len}")
endif()
if(NOT MIMBO_IMAGE_SHIFT_BITS MATCHES "^[0-9]+$")
  message(FATAL_ERROR "MIMBO_IMAGE_SHIFT_BITS must be a non-negative integer")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${PROJECT_BINARY_DIR}/generated/BuildSettings.h @ONLY)
