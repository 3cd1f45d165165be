# The Windows build (cmake/mingw-w64.cmake as the toolchain): the static
# libraries from the prefix tools/windows/build_deps.sh makes, under the target
# names the desktop build gets from pkg-config, so the game library is
# described once. SDL2's .pc would make every program a windowed one with
# SDL's own main; its CMake package does not.
if(NOT EXISTS "${GOBBLE_WINDOWS_PREFIX}/.complete")
  message(FATAL_ERROR "GOBBLE_WINDOWS_PREFIX must name a finished tools/windows/build_deps.sh prefix (use `make windows`)")
endif()
find_package(PkgConfig REQUIRED)   # the tests find the Vorbis encoder with it
find_package(SDL2 REQUIRED CONFIG)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
find_library(VORBISFILE_LIB vorbisfile REQUIRED)
find_library(VORBIS_LIB vorbis REQUIRED)
find_library(OGG_LIB ogg REQUIRED)
find_path(VORBIS_INCLUDE vorbis/vorbisfile.h REQUIRED)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static
  INTERFACE_COMPILE_DEFINITIONS "SDL_MAIN_HANDLED;UNICODE;_UNICODE")
# Static vorbisfile names vorbis and ogg only privately: link all three.
add_library(PkgConfig::VORBISFILE INTERFACE IMPORTED)
set_target_properties(PkgConfig::VORBISFILE PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${VORBIS_INCLUDE}"
  INTERFACE_LINK_LIBRARIES "${VORBISFILE_LIB};${VORBIS_LIB};${OGG_LIB}")
# FreeType's own zlib would clash with libpng's: it takes the one zlib, after it.
target_link_libraries(Freetype::Freetype INTERFACE ZLIB::ZLIB)

# libstdc++, libgcc and winpthread inside each program: no DLL beyond Windows' own.
add_link_options(-static)
