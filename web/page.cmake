# The page around the web build of the game: the browser device's sources,
# the link flags the page relies on, the sounds preloaded with the module, and
# the page's own files copied next to it.
#
#   gobble_web_page(<game target> <output folder>)
function(gobble_web_page target outdir)
  set(web_dir ${CMAKE_SOURCE_DIR}/web)
  # The page's program: the web main (the browser device is in the game
  # library of a web build) instead of the desktop's main.
  set_property(TARGET ${target} PROPERTY SOURCES ${CMAKE_SOURCE_DIR}/src/shell/main_web.cpp)

  # The sounds go to /sounds, beside the saved files' folder: the program
  # reads its data folder from both.
  file(GLOB sounds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.ogg)
  set(preload "")
  foreach(sound ${sounds})
    get_filename_component(name ${sound} NAME)
    list(APPEND preload "SHELL:--preload-file ${sound}@/sounds/${name}")
  endforeach()

  set(library_funcs ${CMAKE_SOURCE_DIR}/src/platform/web/library_funcs.json)
  set(asyncify_list ${CMAKE_SOURCE_DIR}/src/platform/web/asyncify_add.json)
  set(asyncify_removed ${CMAKE_SOURCE_DIR}/src/platform/web/asyncify_remove.json)
  target_link_options(${target} PRIVATE
    # The game's loops wait as they are; each wait yields to the browser.
    # Only the functions that can be on the stack then are transformed (the
    # list, checked after each link below), not every function that makes an
    # indirect call and its callers: that was most of the module's size.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IGNORE_INDIRECT -sASYNCIFY_ADD=@${asyncify_list}
    -sASYNCIFY_REMOVE=@${asyncify_removed}
    --emit-symbol-map
    -sALLOW_MEMORY_GROWTH
    # One fresh instance per run: the page starts the program again after it ends.
    -sMODULARIZE -sEXPORT_NAME=createGobblestamp -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=FS
    -lidbfs.js
    # JavaScript helpers SDL's audio calls, which emscripten's own SDL port
    # would have brought along (a file: a `$` does not survive the shell).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_funcs}
    ${preload})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${library_funcs} ${asyncify_list} ${asyncify_removed} ${sounds})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/asyncify_check.py ${outdir}/${target}.wasm
      ${outdir}/${target}.js.symbols ${asyncify_list} ${asyncify_removed}
    VERBATIM)

  # page.js with the sizes of the files its loading bar counts, written after
  # each link of the module.
  add_custom_command(OUTPUT ${outdir}/page.js
    COMMAND ${CMAKE_COMMAND} -DIN=${web_dir}/page.js -DOUT=${outdir}/page.js -DDIR=${outdir}
      -P ${web_dir}/page_sizes.cmake
    DEPENDS ${web_dir}/page.js ${web_dir}/page_sizes.cmake ${target} VERBATIM)
  add_custom_target(${target}-sizes ALL DEPENDS ${outdir}/page.js)

  set(page_files index.html page.css touch.css touch.js install.js manifest.webmanifest
      icons/gobblestamp-32.png icons/gobblestamp-192.png icons/gobblestamp-512.png
      icons/gobblestamp-maskable-512.png icons/apple-touch-icon.png)
  set(copied "")
  foreach(f ${page_files})
    get_filename_component(dir ${outdir}/${f} DIRECTORY)
    add_custom_command(OUTPUT ${outdir}/${f}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_dir}/${f} ${outdir}/${f}
      DEPENDS ${web_dir}/${f} VERBATIM)
    list(APPEND copied ${outdir}/${f})
  endforeach()
  add_custom_target(${target}-page DEPENDS ${copied})
  add_dependencies(${target} ${target}-page)

  # The service worker names every file of this build with its checksum, once
  # the module is linked (the program's own three files come from the link,
  # page.js from the sizes step).
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(offline_files ${page_files} page.js ${target}.js ${target}.wasm ${target}.data)
  add_custom_command(OUTPUT ${outdir}/sw.js
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web/offline.py sw ${web_dir}/sw.js ${outdir} ${offline_files}
    DEPENDS ${target} ${copied} ${outdir}/page.js ${web_dir}/sw.js ${CMAKE_SOURCE_DIR}/tools/web/offline.py VERBATIM)
  add_custom_target(${target}-offline ALL DEPENDS ${outdir}/sw.js)
endfunction()
