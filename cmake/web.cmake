# The WebAssembly build (configured by emcmake): the libraries come from the
# static wasm prefix that tools/web/build_deps.sh makes, under the same target
# names the desktop build gets from pkg-config and CMake's finders, so the game
# library is described once.
set(GOBBLE_WEB_DEPS "" CACHE PATH "Prefix of the wasm libraries (tools/web/build_deps.sh prints it)")
if(NOT EXISTS "${GOBBLE_WEB_DEPS}/.complete")
  message(FATAL_ERROR "GOBBLE_WEB_DEPS must name a finished tools/web/build_deps.sh prefix (use `make web`)")
endif()

function(gobble_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  set(libs "")
  foreach(lib ${ARGN})
    list(APPEND libs ${GOBBLE_WEB_DEPS}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${GOBBLE_WEB_DEPS}/include"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

gobble_web_library(PkgConfig::SDL2 SDL2)
# Static vorbisfile names vorbis and ogg only as private dependencies: link all three.
gobble_web_library(PkgConfig::VORBISFILE vorbisfile vorbis ogg)
gobble_web_library(ZLIB::ZLIB z)
gobble_web_library(PNG::PNG png16)
target_link_libraries(PNG::PNG INTERFACE ZLIB::ZLIB)
gobble_web_library(Freetype::Freetype freetype)
set_property(TARGET Freetype::Freetype APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES "${GOBBLE_WEB_DEPS}/include/freetype2")
target_link_libraries(Freetype::Freetype INTERFACE ZLIB::ZLIB)

# The native build's optimisation without its debug information, which would
# more than double the module a page downloads.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2")

# WebAssembly's 128-bit vectors, which the renderer's and the scaler's kernels
# (src/platform/lanes) compile to.
add_compile_options(-msimd128)

# Asked for at every link of a program: a big enough stack for the game's
# frame buffers on it, memory that grows, and the exit code passed on.
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=4MB)

# A program for node: NODERAWFS works in the real working directory, like the
# native program, and a script beside the .js runs it by the native name.
function(gobble_node_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/${target} CONTENT
"#!/bin/sh
# ${target} in WebAssembly under node, used like the native one.
export NODE_OPTIONS=--no-experimental-fetch
exec node \"$(dirname \"$0\")/${target}.js\" \"$@\"
" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

# Link settings per program, called after the targets exist.
function(gobble_web_programs)
  # The script runner: its clock is virtual and nothing in it waits, so it
  # needs no ASYNCIFY.
  if(TARGET gobblestamp-headless)
    gobble_node_program(gobblestamp-headless)
    # The script reader reports a bad line by throwing; emscripten leaves
    # catching off unless asked.
    target_compile_options(gobble_runner PRIVATE -fexceptions)
    target_link_options(gobblestamp-headless PRIVATE -fexceptions)
  endif()
  include(${CMAKE_SOURCE_DIR}/bench/frame/frame_bench.cmake)
  gobble_node_program(gobblestamp-frame-bench)

  # The page (web/) links the game module its way and brings its files along.
  include(${CMAKE_SOURCE_DIR}/web/page.cmake)
  gobble_web_page(gobblestamp ${CMAKE_BINARY_DIR})
endfunction()
