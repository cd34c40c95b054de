# Compiler settings shared by every target of the project.
# ccache hashes paths below the source tree as relative ones and leaves the
# build folder out of the hash, so that every clone of the project, wherever
# it stands, compiles from the same cache.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(game_ccache ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${game_ccache})
  set(CMAKE_C_COMPILER_LAUNCHER ${game_ccache})
endif()

add_library(game_options INTERFACE)
target_compile_options(game_options INTERFACE -Wall -Wextra)
# -DGAME_SANITIZE=thread (or address, undefined): a checking build, kept in a
# build directory of its own.
set(GAME_SANITIZE "" CACHE STRING "Sanitizer the whole build runs under")
if(GAME_SANITIZE)
  add_compile_options(-fsanitize=${GAME_SANITIZE})
  add_link_options(-fsanitize=${GAME_SANITIZE})
endif()
# -DGAME_FUZZ=ON: every object carries libFuzzer's coverage hooks and the
# address and undefined-behaviour checks, so that the fuzz targets see into
# the libraries they drive; a build directory of its own, with clang.
if(GAME_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GAME_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # The standard library's and the byte reader's own branches and compares
  # are left without coverage hooks (see fuzz_coverage_ignore.txt): they tell
  # the fuzzer nothing about a format and cost most of a reader's run.
  # Named from the build directory, where the compiler runs, so that every
  # clone's command line, and so its cache entry, is the same. The list is
  # read by the compiler, not named as a source: its digest on the command
  # line makes a changed list compile everything again, past ninja and ccache.
  set(fuzz_ignorelist ${CMAKE_SOURCE_DIR}/cmake/fuzz_coverage_ignore.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fuzz_ignorelist})
  file(MD5 ${fuzz_ignorelist} fuzz_ignorelist_digest)
  # ccache also hashes the list's content: when its command-line lookup
  # misses it keys on the preprocessed source, which the digest's macro
  # leaves as it was, and handed back objects built with the old list.
  if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_EXTRAFILES=${fuzz_ignorelist} ${game_ccache})
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  file(RELATIVE_PATH fuzz_ignorelist ${CMAKE_BINARY_DIR} ${fuzz_ignorelist})
  # Line tables are all the checkers' reports need, and build much faster.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fsanitize-coverage-ignorelist=${fuzz_ignorelist} -DGAME_FUZZ_IGNORELIST=${fuzz_ignorelist_digest}
    -O1 -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
  # libFuzzer's convention: code built to be fuzzed skips the signature
  # compares, so that mutated files (which never carry a valid digest) reach
  # the readers behind them. Never in a build with tests: the checked build's
  # tests check the refusals.
  if(NOT GAME_TESTS)
    add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
  endif()
endif()
# Headers are included from the project root: "shell/files/vfs.h", "world/fixed_point.h".
target_include_directories(game_options INTERFACE ${CMAKE_SOURCE_DIR})
# Tests run on an optimised build with assertions on.
string(REPLACE "-DNDEBUG" "" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
string(REPLACE "-DNDEBUG" "" CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")

# game_library(name DEPS ...): a layer folder's one static library, made of
# every .cpp file in the folder and its sub-folders (a family of files keeps a
# sub-folder of its own in the same library). DEPS names only lower layers.
function(game_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC game_options ${ARG_DEPS})
endfunction()

# ship_effect_files(target): our effect files (GLSL under the game's ".fx"
# names) go beside the target's executable, where the graphics layer looks
# for them before the data tree. One copy serves each output folder and runs
# before its programs link: the three programs linking side by side, each
# copying the same files after its link, raced one another. A changed file
# copies again.
set(GAME_SHIPPED_EFFECTS ${CMAKE_SOURCE_DIR}/engine/model/draw/skelanim.fx
  ${CMAKE_SOURCE_DIR}/scene/DLight.fx ${CMAKE_SOURCE_DIR}/scene/pos.vsh
  ${CMAKE_SOURCE_DIR}/scene/hdr.fx)
# The effects' programs: particles, flares, screen passes, beams, tunnel, shield, ship effects.
file(GLOB game_effects_programs ${CMAKE_SOURCE_DIR}/scene/effects/fx/*.fx)
list(APPEND GAME_SHIPPED_EFFECTS ${game_effects_programs})
# The terrain's programs.
file(GLOB GAME_TERRAIN_PROGRAMS ${CMAKE_SOURCE_DIR}/scene/terrain/render/programs/*
  ${CMAKE_SOURCE_DIR}/scene/terrain/sky/programs/*)
list(APPEND GAME_SHIPPED_EFFECTS ${GAME_TERRAIN_PROGRAMS})
# The planet passes and the sky box.
foreach(program planet_2_0_hi.vsh planetCloud_2_0.vsh planetglow_2_0.vsh skybox.fx)
  list(APPEND GAME_SHIPPED_EFFECTS ${CMAKE_SOURCE_DIR}/scene/terrain/space/${program})
endforeach()
function(ship_effect_files target)
  get_target_property(folder ${target} BINARY_DIR)
  string(MD5 folder_key "${folder}")
  set(copy_target shipped_effects_${folder_key})
  if(NOT TARGET ${copy_target})
    set(stamp ${folder}/shipped_effects.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GAME_SHIPPED_EFFECTS} ${folder}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${GAME_SHIPPED_EFFECTS} VERBATIM)
    add_custom_target(${copy_target} DEPENDS ${stamp})
  endif()
  add_dependencies(${target} ${copy_target})
endfunction()
