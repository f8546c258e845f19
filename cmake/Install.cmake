# Install rules. Two components:
#   game         the binary, its pictures, the launcher and the desktop files (the Debian package)
#   development  the framework's headers and archives, a CMake package and a pkg-config file
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TAUPIER_HOMEPAGE "https://taupier.example.org"
    CACHE STRING "Home page of the project, named by the Debian package and the AppStream data")
set(TAUPIER_MAINTAINER "The Taupier developers <taupier@example.org>"
    CACHE STRING "Maintainer of the Debian package and author of its changelog")
set(TAUPIER_APPSTREAM_ID "org.example.taupier"
    CACHE STRING "Reverse-DNS identifier of the game in software centres")

# ---------------------------------------------------------------------------------------------
# The game. The program reads Images from its working folder and writes ERROR.txt there, so the
# binary stays off the PATH and the launcher starts it in a folder of the player's own.

# Debian puts the commands of games in games/ beside bin/ (on the PATH of every player); a prefix
# whose games/ is not on the PATH can take bin instead.
set(TAUPIER_COMMAND_DIR games
    CACHE STRING "Where the taupier command goes, relative to the prefix")
set(taupierGameDir ${CMAKE_INSTALL_LIBEXECDIR}/taupier)
set(taupierDataDir ${CMAKE_INSTALL_DATADIR}/taupier)
# The launcher finds the binary and the pictures from its own place, so any prefix works.
file(RELATIVE_PATH TAUPIER_LAUNCHER_TO_BINARY ${CMAKE_INSTALL_PREFIX}/${TAUPIER_COMMAND_DIR}
     ${CMAKE_INSTALL_PREFIX}/${taupierGameDir}/taupier)
file(RELATIVE_PATH TAUPIER_LAUNCHER_TO_IMAGES ${CMAKE_INSTALL_PREFIX}/${TAUPIER_COMMAND_DIR}
     ${CMAKE_INSTALL_PREFIX}/${taupierDataDir}/Images)
set(packagingOut ${PROJECT_BINARY_DIR}/packaging)
configure_file(packaging/taupier.in ${packagingOut}/taupier @ONLY)
configure_file(packaging/taupier.metainfo.xml.in
               ${packagingOut}/${TAUPIER_APPSTREAM_ID}.metainfo.xml @ONLY)
file(READ Images/licences/arial.ttf-LiberationSans-copyright.txt TAUPIER_SANS_COPYRIGHT)
file(READ Images/licences/filbert.ttf-DancingScript-copyright.txt TAUPIER_SCRIPT_COPYRIGHT)
configure_file(packaging/copyright.in ${packagingOut}/copyright @ONLY)
configure_file(packaging/taupier.6.in ${packagingOut}/taupier.6 @ONLY)
configure_file(packaging/changelog.in ${packagingOut}/changelog @ONLY)

# Debian ships manual pages and changelogs compressed, without a time stamp in the gzip header.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${packagingOut}/taupier.6.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${packagingOut}/taupier.6 > ${packagingOut}/taupier.6.gz
  DEPENDS ${packagingOut}/taupier.6 VERBATIM)
add_custom_command(OUTPUT ${packagingOut}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${packagingOut}/changelog > ${packagingOut}/changelog.gz
  DEPENDS ${packagingOut}/changelog VERBATIM)
add_custom_target(packagingfiles ALL
  DEPENDS ${packagingOut}/taupier.6.gz ${packagingOut}/changelog.gz)

install(TARGETS taupier RUNTIME DESTINATION ${taupierGameDir} COMPONENT game)
install(PROGRAMS ${packagingOut}/taupier DESTINATION ${TAUPIER_COMMAND_DIR} COMPONENT game)
install(DIRECTORY Images/ DESTINATION ${taupierDataDir}/Images COMPONENT game)
install(FILES packaging/taupier.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
install(FILES ${packagingOut}/${TAUPIER_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
foreach(size 48 64 128 256)
  install(FILES packaging/icons/taupier-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME taupier.png COMPONENT game)
endforeach()
install(FILES ${packagingOut}/taupier.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${packagingOut}/copyright ${packagingOut}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)

# ---------------------------------------------------------------------------------------------
# The framework for programs of their own. Every library of the list that this tree builds is
# installed as Taupier::<name>, its headers under include/taupier/<folder>/, so a program's
# #include "shell.h" works the same against the source tree and against an install.

set(taupierFrameworkLibraries
    files text platform sounddevice systemcalls sound shell graphics math3d util view3d scene nativewin
    startup)
# Imported targets take the names of their folders; the platform folder holds two libraries.
if(TARGET math3d)
  set_target_properties(math3d PROPERTIES EXPORT_NAME math)
endif()
# Headers that only the tests, or only the platform layer itself, include.
set(taupierTestHeaders testhooks.h xdisplay.h)

set(taupierInstalled)
set(taupierIncludeFlags)
set(taupierLinkFlags)
set(taupierHeaderFolders)
foreach(library IN LISTS taupierFrameworkLibraries)
  if(NOT TARGET ${library})
    continue()
  endif()
  list(APPEND taupierInstalled ${library})
  get_target_property(exportName ${library} EXPORT_NAME)
  if(NOT exportName)
    set(exportName ${library})
  endif()
  # Installed archives carry the project's name: a bare libutil.a or libtext.a would clash.
  set_target_properties(${library} PROPERTIES OUTPUT_NAME taupier-${exportName})
  get_target_property(sourceDir ${library} SOURCE_DIR)
  get_filename_component(folder ${sourceDir} NAME)
  # The folder's own include path holds in the build tree only; installed, the header folder.
  get_target_property(includeDirs ${library} INTERFACE_INCLUDE_DIRECTORIES)
  set_target_properties(${library} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
    "$<BUILD_INTERFACE:${includeDirs}>;$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/taupier/${folder}>")
  if(NOT folder IN_LIST taupierHeaderFolders)
    list(APPEND taupierHeaderFolders ${folder})
    list(APPEND taupierIncludeFlags "-I\${includedir}/taupier/${folder}")
    file(GLOB headers ${sourceDir}/*.h)
    foreach(header IN LISTS headers)
      get_filename_component(headerName ${header} NAME)
      if(NOT headerName IN_LIST taupierTestHeaders)
        install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/taupier/${folder}
                COMPONENT development)
      endif()
    endforeach()
  endif()
  # Static archives link in one pass when each comes before the ones it needs.
  list(PREPEND taupierLinkFlags "-ltaupier-${exportName}")
endforeach()

add_library(taupierframework INTERFACE)
target_link_libraries(taupierframework INTERFACE ${taupierInstalled})
set_target_properties(taupierframework PROPERTIES EXPORT_NAME framework)

install(TARGETS ${taupierInstalled} taupierframework EXPORT TaupierTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
# The command runner's batch interpreter, found on the PATH by programs of the installed framework.
install(TARGETS taupier-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT development)
set(taupierCMakeDir ${CMAKE_INSTALL_LIBDIR}/cmake/Taupier)
install(EXPORT TaupierTargets NAMESPACE Taupier:: DESTINATION ${taupierCMakeDir}
        COMPONENT development)
configure_package_config_file(cmake/TaupierConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/TaupierConfig.cmake INSTALL_DESTINATION ${taupierCMakeDir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/TaupierConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/TaupierConfig.cmake
              ${PROJECT_BINARY_DIR}/cmake/TaupierConfigVersion.cmake
        DESTINATION ${taupierCMakeDir} COMPONENT development)

# pkg-config: one file for the whole framework, relocatable like the CMake package.
set(taupierPkgConfigDir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH TAUPIER_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${taupierPkgConfigDir}
     ${CMAKE_INSTALL_PREFIX})
list(JOIN taupierIncludeFlags " " TAUPIER_PC_CFLAGS)
list(JOIN taupierLinkFlags " " TAUPIER_PC_LIBS)
configure_file(cmake/taupier.pc.in ${PROJECT_BINARY_DIR}/cmake/taupier.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cmake/taupier.pc DESTINATION ${taupierPkgConfigDir}
        COMPONENT development)

# ---------------------------------------------------------------------------------------------
# The Debian package of the game: cpack -G DEB in the build folder.

set(CPACK_PACKAGE_NAME taupier)
set(CPACK_PACKAGE_VENDOR "The Taupier developers")
set(CPACK_PACKAGE_CONTACT ${TAUPIER_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mole catcher's mine-clearing game")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TAUPIER_HOMEPAGE})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The launcher shows a fatal error as a desktop notification when notify-send is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libnotify-bin)
# Lines under 80 columns for Debian's control file.
set(CPACK_PACKAGE_DESCRIPTION "\
Taupier is a single-player mine-clearing puzzle in a garden, in French.
Set the board size, the lives and the time limit, then dig up the cells and
mark the suspected mines with shovels before the time runs out.")
include(CPack)
