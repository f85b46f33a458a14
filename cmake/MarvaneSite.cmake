# The web page in build-web/site/: index.html (packaging/web/), marvane.js and marvane.wasm, and
# marvane.data, the packed assets with the DejaVu fonts at the installed layout's place from the
# program's file (engine/host/WebPaths.h), and the message catalogues.
set(site ${PROJECT_BINARY_DIR}/site)
set(web_program_dir /marvane/bin)
set(MARVANE_WEB_ASSETS_RELATIVE ../share/marvane)
cmake_path(ABSOLUTE_PATH MARVANE_WEB_ASSETS_RELATIVE BASE_DIRECTORY ${web_program_dir} NORMALIZE
           OUTPUT_VARIABLE web_assets)
target_compile_definitions(marvane_content PRIVATE MARVANE_ASSETS_RELATIVE="${MARVANE_WEB_ASSETS_RELATIVE}"
                                                   MARVANE_LOCALE_RELATIVE="../share/locale")

set(fonts_dir /usr/share/fonts/truetype/dejavu)
set_target_properties(marvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX .js)
target_link_options(marvane PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall,FS]"
  # SDL 2.26 calls library functions of newer emscriptens by name; the game's pages make texts
  # with stringToNewUTF8. A file: their names start with "$", which no shell or ninja keeps.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library-functions.json
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@${web_assets}"
  "SHELL:--preload-file ${fonts_dir}/DejaVuSans.ttf@${web_assets}/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts_dir}/DejaVuSans-Bold.ttf@${web_assets}/fonts/DejaVuSans-Bold.ttf"
  # The message catalogues po/ compiles, where the program looks for them (../share/locale).
  "SHELL:--preload-file ${PROJECT_BINARY_DIR}/share/locale@/marvane/share/locale")
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET marvane APPEND PROPERTY LINK_DEPENDS ${packed_assets})
# The page is copied whenever it changes, also when the program is not linked again.
add_custom_command(OUTPUT ${site}/index.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/web/index.html ${site}/index.html
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/web/index.html
  VERBATIM)
add_custom_target(marvane_page ALL DEPENDS ${site}/index.html)
add_custom_command(TARGET marvane POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-dejavu-core/copyright ${site}/fonts-copyright.txt
  VERBATIM)
