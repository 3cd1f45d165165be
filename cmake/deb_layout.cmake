# Run by cpack between staging the install and packing it (CPACK_PRE_BUILD_SCRIPTS):
# Debian keeps games' programs in /usr/games, while `make install` keeps the
# usual <prefix>/bin. Both sit one folder below the prefix, so the program's
# way to its sounds (../share/gobblestamp) holds for either.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/gobblestamp"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/gobblestamp")
if(NOT staged)
  message(FATAL_ERROR "deb_layout: no staged usr/bin/gobblestamp under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(bin ${staged})
  get_filename_component(usr "${bin}" DIRECTORY)
  get_filename_component(usr "${usr}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${bin}" "${usr}/games/gobblestamp")
  file(GLOB rest "${usr}/bin/*")
  if(NOT rest)
    file(REMOVE_RECURSE "${usr}/bin")
  endif()
endforeach()
