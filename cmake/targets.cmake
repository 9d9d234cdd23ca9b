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

# One static library per folder, in layers: a folder links the folders it includes, and only folders of
# its group (platform: the engine, game: the game code) declared above it here, so each group stands in
# layers without a cycle. tests/framework/layers_test.cpp refuses an include of a folder that a folder
# does not link (and a link it never includes); the links are written for it to GROUP_layers.txt.
# TARGET names the library when it is not bugsling_GROUP_NAME.
function(bugsling_part group dir name)
  cmake_parse_arguments(PART "" "TARGET" "PARTS;LIBS" ${ARGN})
  foreach(part IN LISTS PART_PARTS)
    if(NOT part IN_LIST BUGSLING_${group}_PARTS)
      message(FATAL_ERROR "${dir}/${name} links ${part}, which is not declared before it")
    endif()
  endforeach()
  if(NOT PART_TARGET)
    set(PART_TARGET bugsling_${group}_${name})
  endif()
  bugsling_sources(src_${group}_${name} ${dir}/${name})
  add_library(${PART_TARGET} STATIC ${src_${group}_${name}})
  list(TRANSFORM PART_PARTS PREPEND bugsling_${group}_ OUTPUT_VARIABLE linked)
  target_link_libraries(${PART_TARGET} PUBLIC ${linked} ${PART_LIBS})
  list(JOIN PART_PARTS " " joined)
  set(BUGSLING_${group}_PARTS ${BUGSLING_${group}_PARTS} ${name} PARENT_SCOPE)
  set(BUGSLING_${group}_LAYERS "${BUGSLING_${group}_LAYERS}${name}: ${joined}\n" PARENT_SCOPE)
endfunction()

# --- engine layer: one static library per folder of src/platform ---
function(bugsling_platform_part name)
  bugsling_part(platform src/platform ${name} ${ARGN})
  set(BUGSLING_platform_PARTS ${BUGSLING_platform_PARTS} PARENT_SCOPE)
  set(BUGSLING_platform_LAYERS "${BUGSLING_platform_LAYERS}" PARENT_SCOPE)
endfunction()

bugsling_platform_part(core LIBS nlohmann_json::nlohmann_json ICU::uc ICU::i18n Threads::Threads)
target_include_directories(bugsling_platform_core PUBLIC "${CMAKE_SOURCE_DIR}/src" "${GLM_INCLUDE_DIR}")
target_compile_definitions(bugsling_platform_core PUBLIC
  BUGSLING_ASSETS_DIR="${BUGSLING_ASSETS_DIR}"
  BUGSLING_GENERATED_DIR="${BUGSLING_GENERATED_DIR}"
  BUGSLING_VERSION="${PROJECT_VERSION}")
bugsling_platform_part(physics PARTS core LIBS box2d::box2d)
bugsling_platform_part(ui PARTS core physics)
bugsling_platform_part(render PARTS core ui LIBS PNG::PNG)
bugsling_platform_part(services PARTS core render
  LIBS nlohmann_json::nlohmann_json CURL::libcurl OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
bugsling_platform_part(ads PARTS core LIBS nlohmann_json::nlohmann_json)
bugsling_platform_part(headless PARTS core physics)
# The window backend (SDL) stands beside the headless one; neither knows the other.
bugsling_platform_part(sdl PARTS core ui render ads
  LIBS SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer ICU::uc)
# On top: builds an engine with Box2D physics, the UI, the services, the adverts and the headless
# backends (the app, the tests and the benches start from it).
bugsling_platform_part(compose PARTS core physics ui render services ads headless)
file(WRITE "${CMAKE_BINARY_DIR}/platform_layers.txt" "${BUGSLING_platform_LAYERS}")

# What the game, the tests and the app link: the whole engine layer but SDL, plus the libraries their
# own code includes directly (XML, JSON, digests, PNG, Box2D).
add_library(bugsling_platform INTERFACE)
target_link_libraries(bugsling_platform INTERFACE
  bugsling_platform_compose
  box2d::box2d pugixml::pugixml nlohmann_json::nlohmann_json OpenSSL::SSL OpenSSL::Crypto PNG::PNG)

# --- game code: one static library per folder of src/, in layers as the engine's ---
# The stored data at the bottom, the script base on it, the behaviours and the services beside each
# other, the records check, the battle, the scenes, and on top the engine composed for the game with
# every folder's scripts registered (bugsling_game, what the app, the tests and the benches link).
function(bugsling_game_part name)
  bugsling_part(game src ${name} ${ARGN} LIBS bugsling_platform)
  set(BUGSLING_game_PARTS ${BUGSLING_game_PARTS} PARENT_SCOPE)
  set(BUGSLING_game_LAYERS "${BUGSLING_game_LAYERS}" PARENT_SCOPE)
endfunction()

bugsling_game_part(data)
bugsling_game_part(framework PARTS data)
bugsling_game_part(behaviours PARTS data framework)
bugsling_game_part(services PARTS data framework)
bugsling_game_part(records PARTS data framework services)
bugsling_game_part(battle PARTS data framework behaviours services records)
bugsling_game_part(scenes PARTS data framework behaviours services records battle)
bugsling_game_part(game TARGET bugsling_game PARTS framework behaviours services records battle scenes)
file(WRITE "${CMAKE_BINARY_DIR}/game_layers.txt" "${BUGSLING_game_LAYERS}")
if(BUGSLING_ADMOB_DEBUG)
  target_compile_definitions(bugsling_game_services PUBLIC BUGSLING_ADMOB_DEBUG=1)
else()
  target_compile_definitions(bugsling_game_services PUBLIC BUGSLING_ADMOB_DEBUG=0)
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
target_link_libraries(bugsling PRIVATE
  bugsling_game bugsling_platform_sdl bugsling_platform)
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
    bugsling_game bugsling_platform
    GTest::gtest GTest::gmock GTest::gtest_main PkgConfig::HTTPLIB SQLite::SQLite3)
  target_compile_definitions(bugsling_tests PRIVATE
    BUGSLING_SOURCE_DIR="${CMAKE_SOURCE_DIR}" BUGSLING_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TARGET bugsling_assets_gen)
    add_dependencies(bugsling_tests bugsling_assets_gen)
  endif()
  if(SDL_TEST_SRC)
    add_executable(bugsling_sdl_tests ${SDL_TEST_SRC})
    target_link_libraries(bugsling_sdl_tests PRIVATE
      bugsling_game bugsling_platform_sdl bugsling_platform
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
      bugsling_game bugsling_platform_sdl bugsling_platform
      benchmark::benchmark benchmark::benchmark_main PkgConfig::HTTPLIB SQLite::SQLite3)
    # Benches share the tests' fixtures (scenes and pictures made for measuring, not shipped).
    target_include_directories(bugsling_bench PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_compile_definitions(bugsling_bench PRIVATE BUGSLING_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
  # Hostile and normal clients against a running game server (see the file's head).
  add_executable(bugsling_gameserver_load bench/load/gameserver_load.cpp)
  target_link_libraries(bugsling_gameserver_load PRIVATE CURL::libcurl OpenSSL::SSL Threads::Threads)
  # The window figures need a process of their own per run (and a display): a plain timing program.
  add_executable(bugsling_window_bench bench/window/window_bench.cpp)
  target_link_libraries(bugsling_window_bench PRIVATE
    bugsling_game bugsling_platform_sdl bugsling_platform)
  if(TARGET bugsling_assets_gen)
    add_dependencies(bugsling_window_bench bugsling_assets_gen)
  endif()
  # Many headless battles played by scripted players, and how they went (docs/balance.md).
  add_executable(bugsling_balance bench/balance/balance_bench.cpp)
  target_link_libraries(bugsling_balance PRIVATE bugsling_game bugsling_platform)
  if(TARGET bugsling_assets_gen)
    add_dependencies(bugsling_balance bugsling_assets_gen)
  endif()
endif()

# --- fuzz targets (preset "fuzz", clang) ---
if(BUGSLING_BUILD_FUZZ)
  add_subdirectory(fuzz)
endif()
