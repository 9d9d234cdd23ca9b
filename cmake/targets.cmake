# Sources are collected per folder so that a new file needs no edit here.
function(bugsling_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  if(NOT files)
    set(stub "${CMAKE_BINARY_DIR}/stub_${out}.cpp")
    file(WRITE "${stub}" "// empty target\n")
    set(files "${stub}")
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# --- engine core + headless backend (never SDL) ---
bugsling_sources(PLATFORM_SRC src/platform src/platform/headless)
add_library(bugsling_platform STATIC ${PLATFORM_SRC})
target_include_directories(bugsling_platform PUBLIC "${CMAKE_SOURCE_DIR}/src" "${GLM_INCLUDE_DIR}")
target_compile_definitions(bugsling_platform PUBLIC
  BUGSLING_ASSETS_DIR="${BUGSLING_ASSETS_DIR}"
  BUGSLING_GENERATED_DIR="${BUGSLING_GENERATED_DIR}"
  BUGSLING_VERSION="${PROJECT_VERSION}")
target_link_libraries(bugsling_platform PUBLIC
  box2d::box2d pugixml::pugixml nlohmann_json::nlohmann_json ICU::uc ICU::i18n
  CURL::libcurl OpenSSL::SSL OpenSSL::Crypto PNG::PNG Threads::Threads)

# --- SDL backend: window, drawing, text, audio, pointer ---
bugsling_sources(PLATFORM_SDL_SRC src/platform/sdl)
add_library(bugsling_platform_sdl STATIC ${PLATFORM_SDL_SRC})
target_link_libraries(bugsling_platform_sdl PUBLIC bugsling_platform
  SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)

# --- all game code ---
bugsling_sources(GAME_SRC src/framework src/behaviours src/data src/services src/battle src/scenes)
add_library(bugsling_game STATIC ${GAME_SRC})
target_link_libraries(bugsling_game PUBLIC bugsling_platform)
if(BUGSLING_ADMOB_DEBUG)
  target_compile_definitions(bugsling_game PUBLIC BUGSLING_ADMOB_DEBUG=1)
else()
  target_compile_definitions(bugsling_game PUBLIC BUGSLING_ADMOB_DEBUG=0)
endif()

# --- tools the build and the tests run ---
file(GLOB TOOL_DIRS LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/tools/*")
foreach(d IN LISTS TOOL_DIRS)
  if(EXISTS "${d}/CMakeLists.txt")
    add_subdirectory("${d}")
  endif()
endforeach()

# --- the app ---
bugsling_sources(APP_SRC app)
add_executable(bugsling ${APP_SRC})
# Static libraries of game code register their scripts from constructors: keep every object.
target_link_libraries(bugsling PRIVATE
  "$<LINK_LIBRARY:WHOLE_ARCHIVE,bugsling_game>" bugsling_platform_sdl bugsling_platform)
if(TARGET bugsling_assets_gen)
  add_dependencies(bugsling bugsling_assets_gen)
endif()

# --- tests ---
if(BUGSLING_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # tests/sdl holds the tests of the SDL backend, a binary of their own (below): the main suite never
  # links SDL.
  file(GLOB_RECURSE SDL_TEST_SRC CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/sdl/*.cpp")
  file(GLOB_RECURSE TEST_SRC CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*.cpp")
  if(SDL_TEST_SRC)
    list(REMOVE_ITEM TEST_SRC ${SDL_TEST_SRC})
  endif()
  add_executable(bugsling_tests ${TEST_SRC})
  target_include_directories(bugsling_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(bugsling_tests PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,bugsling_game>" bugsling_platform
    GTest::gtest GTest::gmock GTest::gtest_main PkgConfig::HTTPLIB SQLite::SQLite3)
  target_compile_definitions(bugsling_tests PRIVATE
    BUGSLING_SOURCE_DIR="${CMAKE_SOURCE_DIR}" BUGSLING_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TARGET bugsling_assets_gen)
    add_dependencies(bugsling_tests bugsling_assets_gen)
  endif()
  if(SDL_TEST_SRC)
    add_executable(bugsling_sdl_tests ${SDL_TEST_SRC})
    target_link_libraries(bugsling_sdl_tests PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,bugsling_game>" bugsling_platform_sdl bugsling_platform
      GTest::gtest GTest::gtest_main)
    target_compile_definitions(bugsling_sdl_tests PRIVATE BUGSLING_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(bugsling_sdl_tests DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endif()
  gtest_discover_tests(bugsling_tests DISCOVERY_TIMEOUT 60)
endif()

# --- benchmarks, run by hand ---
if(BUGSLING_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB BENCH_SRC CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
  if(BENCH_SRC)
    add_executable(bugsling_bench ${BENCH_SRC})
    target_link_libraries(bugsling_bench PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,bugsling_game>" bugsling_platform_sdl bugsling_platform
      benchmark::benchmark benchmark::benchmark_main PkgConfig::HTTPLIB SQLite::SQLite3)
    # Benches share the tests' fixtures (scenes and pictures made for measuring, not shipped).
    target_include_directories(bugsling_bench PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_compile_definitions(bugsling_bench PRIVATE BUGSLING_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
  # The window figures need a process of their own per run (and a display): a plain timing program.
  add_executable(bugsling_window_bench bench/window/window_bench.cpp)
  target_link_libraries(bugsling_window_bench PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,bugsling_game>" bugsling_platform_sdl bugsling_platform)
endif()
