# Installing Marvane like any Linux game: the program in bin/ (games/ under /usr), the assets
# and fonts in share/marvane/, the desktop entry, icons, AppStream metadata and manual page where desktops
# and man look for them, and a Debian package of all of it (cpack -G DEB).
include(GNUInstallDirs)

set(MARVANE_APP_ID io.marvane.Marvane)
set(MARVANE_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/marvane)

# The program looks for its assets at this path from its own folder, so an installed copy works
# wherever its prefix is moved. The build gives its program folders the same neighbour, linked
# to the source tree's assets, so edits there show without a rebuild.
file(RELATIVE_PATH MARVANE_ASSETS_RELATIVE /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${MARVANE_DATA_DESTINATION})
# Under /usr the program goes to /usr/games, as Debian keeps games; so both must find the assets alike.
file(RELATIVE_PATH assets_from_games /prefix/games /prefix/${MARVANE_DATA_DESTINATION})
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}"
   OR NOT MARVANE_ASSETS_RELATIVE STREQUAL assets_from_games)
  message(FATAL_ERROR "CMAKE_INSTALL_BINDIR (${CMAKE_INSTALL_BINDIR}) and CMAKE_INSTALL_DATADIR "
    "(${CMAKE_INSTALL_DATADIR}) must be relative, the program's folder one level below the prefix like games/: "
    "the program finds its assets from its own place")
endif()
file(RELATIVE_PATH MARVANE_LOCALE_RELATIVE /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LOCALEDIR})
target_compile_definitions(marvane_content PRIVATE MARVANE_ASSETS_RELATIVE="${MARVANE_ASSETS_RELATIVE}"
                                                   MARVANE_LOCALE_RELATIVE="${MARVANE_LOCALE_RELATIVE}")
foreach(program_dir src/app tests bench tools)
  cmake_path(ABSOLUTE_PATH MARVANE_ASSETS_RELATIVE BASE_DIRECTORY ${PROJECT_BINARY_DIR}/${program_dir}
             NORMALIZE OUTPUT_VARIABLE link)
  if(NOT IS_SYMLINK ${link})
    get_filename_component(link_parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets ${link} SYMBOLIC)
  endif()
endforeach()

# The back-end module (src/backends) lives at a fixed place from the program's folder too: a private
# folder where Debian keeps games' architecture-dependent files, ../lib/games/marvane from bin/ and
# from games/ alike (and outside the folders ldconfig reads). The build puts it in
# build/lib/games/marvane, linked from build/src/lib/games/marvane, for the program and the test programs.
set(MARVANE_BACKENDS_DESTINATION lib/games/marvane)
file(RELATIVE_PATH MARVANE_BACKENDS_RELATIVE /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${MARVANE_BACKENDS_DESTINATION}/marvane-backends.so)
target_compile_definitions(marvane_app PRIVATE MARVANE_BACKENDS_RELATIVE="${MARVANE_BACKENDS_RELATIVE}")
set_target_properties(marvane_backends PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${MARVANE_BACKENDS_DESTINATION})
foreach(program_dir src/app tests bench tools)
  cmake_path(ABSOLUTE_PATH MARVANE_BACKENDS_DESTINATION BASE_DIRECTORY ${PROJECT_BINARY_DIR}/${program_dir}/..
             NORMALIZE OUTPUT_VARIABLE link)
  if(NOT link STREQUAL "${PROJECT_BINARY_DIR}/${MARVANE_BACKENDS_DESTINATION}" AND NOT IS_SYMLINK ${link})
    get_filename_component(link_parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_parent})
    file(CREATE_LINK ${PROJECT_BINARY_DIR}/${MARVANE_BACKENDS_DESTINATION} ${link} SYMBOLIC)
  endif()
endforeach()

# Generated files: the icons painted by the game's picture code, the manual page from --help.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(icon_files)
foreach(size 48 128 256)
  set(icon ${packaging_out}/icons/${size}x${size}/marvane.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/${size}x${size}
    COMMAND marvane_app_icon ${size} ${icon}
    DEPENDS marvane_app_icon
    COMMENT "Painting the ${size} px icon")
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(manual ${packaging_out}/marvane.6.gz)
add_custom_command(OUTPUT ${manual}
  COMMAND ${HELP2MAN} --no-info --section=6 --include=${PROJECT_SOURCE_DIR}/packaging/marvane.h2m
          --output=${packaging_out}/marvane.6 $<TARGET_FILE:marvane>
  # -n: no name or time stamp inside, so equal pages give equal packages.
  COMMAND ${GZIP} -9nf ${packaging_out}/marvane.6
  DEPENDS marvane ${PROJECT_SOURCE_DIR}/packaging/marvane.h2m
  COMMENT "Writing the manual page from marvane --help")
set(changelog ${packaging_out}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(marvane_packaging_files ALL DEPENDS ${icon_files} ${manual} ${changelog})

# The folder is chosen when installing, as CPack installs the package's /usr tree from any build.
install(CODE "
  set(marvane_bindir ${CMAKE_INSTALL_BINDIR})
  if(CMAKE_INSTALL_PREFIX STREQUAL /usr)
    set(marvane_bindir games)
  endif()
")
install(TARGETS marvane RUNTIME DESTINATION "\${marvane_bindir}")
install(TARGETS marvane_backends LIBRARY DESTINATION ${MARVANE_BACKENDS_DESTINATION})
# The whole tree: every level, car, scene and settings file that lands in assets/ ships.
install(DIRECTORY assets/ DESTINATION ${MARVANE_DATA_DESTINATION})
install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/${MARVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${MARVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The UI fonts. Installed into the prefix that holds the system's DejaVu (the Debian package's
# /usr), they are relative links to it, as Debian asks of programs that load fonts by name;
# anywhere else they are copies with their licence, so the tree can be moved or copied away.
find_file(MARVANE_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
find_file(MARVANE_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
find_file(MARVANE_FONT_LICENSE copyright PATHS /usr/share/doc/fonts-dejavu-core REQUIRED NO_DEFAULT_PATH)
install(CODE "
  set(fonts_dir \"\${CMAKE_INSTALL_PREFIX}/${MARVANE_DATA_DESTINATION}/fonts\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${fonts_dir}\")
  foreach(font \"${MARVANE_FONT_REGULAR}\" \"${MARVANE_FONT_BOLD}\")
    get_filename_component(name \${font} NAME)
    set(target \"\$ENV{DESTDIR}\${fonts_dir}/\${name}\")
    file(REMOVE \${target})
    if(\"\${CMAKE_INSTALL_PREFIX}/share/fonts/truetype/dejavu/\${name}\" STREQUAL \${font})
      file(RELATIVE_PATH link \${fonts_dir} \${font})
      message(STATUS \"Linking: \${target} -> \${link}\")
      file(CREATE_LINK \${link} \${target} SYMBOLIC)
    else()
      message(STATUS \"Installing: \${target}\")
      file(COPY_FILE \${font} \${target})
      file(COPY_FILE \"${MARVANE_FONT_LICENSE}\" \"\$ENV{DESTDIR}\${fonts_dir}/DejaVu-copyright\")
    endif()
  endforeach()
")

# The Debian package. Its library dependencies come from the linked shared libraries
# (dpkg-shlibdeps); the fonts it links to come from fonts-dejavu-core.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marvane)
set(CPACK_PACKAGE_VENDOR "The Marvane developers")
set(CPACK_PACKAGE_CONTACT "The Marvane developers <developers@marvane.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "police-car parking game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Marvane is a 3D parking game. Each level is a lot of cones, walls, parked\n"
  "cars and hazard zones: drive the police car into the marked bay to win, and\n"
  "touch anything not marked harmless to lose. Levels open one after the other\n"
  "and pay coins, which buy cars and customisations in the garage.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://marvane.io)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
include(CPack)
