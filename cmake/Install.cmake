# Install rules. Three components, each a Debian package:
#   game         the binary, its pictures, the launcher and the desktop files (taupier)
#   runtime      the framework's shared libraries (libtaupier1)
#   development  the framework's headers, link names, CMake package, pkg-config files, reference
#                and guide (libtaupier-dev)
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
configure_file(packaging/taupier-batch.1.in ${packagingOut}/taupier-batch.1 @ONLY)

# Debian ships manual pages and changelogs compressed, without a time stamp in the gzip header.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${packagingOut}/taupier.6.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${packagingOut}/taupier.6 > ${packagingOut}/taupier.6.gz
  DEPENDS ${packagingOut}/taupier.6 VERBATIM)
add_custom_command(OUTPUT ${packagingOut}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${packagingOut}/changelog > ${packagingOut}/changelog.gz
  DEPENDS ${packagingOut}/changelog VERBATIM)
add_custom_command(OUTPUT ${packagingOut}/taupier-batch.1.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${packagingOut}/taupier-batch.1 > ${packagingOut}/taupier-batch.1.gz
  DEPENDS ${packagingOut}/taupier-batch.1 VERBATIM)
add_custom_target(packagingfiles ALL
  DEPENDS ${packagingOut}/taupier.6.gz ${packagingOut}/changelog.gz
          ${packagingOut}/taupier-batch.1.gz)

# The binary finds the framework's libraries from its own place, in any prefix.
file(RELATIVE_PATH taupierGameToLibraries ${CMAKE_INSTALL_PREFIX}/${taupierGameDir}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
set_target_properties(taupier PROPERTIES INSTALL_RPATH "$ORIGIN/${taupierGameToLibraries}")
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
# The framework for programs of their own: its two shared libraries (the runtime component),
# and for building on them (the development component) every header a program may include in one
# folder, include/taupier/, so that programs write #include <taupier/shell.h> with a single
# include path, a CMake package and pkg-config files. The build tree holds the same folder, of
# links to the sources, for the project's examples.

# The modules whose headers are installed.
set(taupierFrameworkLibraries
    files text platform sounddevice systemcalls sound shell graphics math3d util view3d scene nativewin
    startup)
# Headers that only the tests, the tools or the platform layer itself include.
set(taupierPrivateHeaders testhooks.h xdisplay.h picturedecoder.h)

set(taupierBuildIncludeDir ${PROJECT_BINARY_DIR}/include)
# Made afresh at each configure, so that a header taken out of the sources leaves no link.
file(REMOVE_RECURSE ${taupierBuildIncludeDir}/taupier)
file(MAKE_DIRECTORY ${taupierBuildIncludeDir}/taupier)

set(taupierHeaderFolders)
set(taupierHeaderNames)
set(taupierHeaderSources)
foreach(library IN LISTS taupierFrameworkLibraries)
  get_target_property(sourceDir ${library} SOURCE_DIR)
  # The folder's own include path holds for the project's sources; <taupier/...> everywhere.
  target_include_directories(${library} PUBLIC ${taupierBuildIncludeDir})
  if(sourceDir IN_LIST taupierHeaderFolders)
    continue()
  endif()
  list(APPEND taupierHeaderFolders ${sourceDir})
  file(GLOB headers ${sourceDir}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(headerName ${header} NAME)
    if(headerName IN_LIST taupierPrivateHeaders)
      continue()
    endif()
    # One folder for every header: two of one name would hide each other.
    if(headerName IN_LIST taupierHeaderNames)
      message(FATAL_ERROR "Two framework headers are named ${headerName}")
    endif()
    list(APPEND taupierHeaderNames ${headerName})
    list(APPEND taupierHeaderSources ${header})
    file(CREATE_LINK ${header} ${taupierBuildIncludeDir}/taupier/${headerName} SYMBOLIC)
    install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/taupier COMPONENT development)
  endforeach()
endforeach()

# Taupier::framework and Taupier::sound; the link name libtaupier.so goes with the headers.
set_target_properties(taupierlib PROPERTIES EXPORT_NAME framework)
set_target_properties(taupiersound PROPERTIES EXPORT_NAME sound)
install(TARGETS taupierlib taupiersound EXPORT TaupierTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT development
                PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The command runner's batch interpreter, found on the PATH by programs of the installed
# framework, with its manual page.
install(TARGETS taupier-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${packagingOut}/taupier-batch.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT runtime)
# Installed without their debug sections, which stay in the build tree's files.
foreach(file ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:taupierlib>
             ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:taupiersound>
             ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:taupier-batch>)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" COMMAND_ERROR_IS_FATAL ANY)"
    COMPONENT runtime)
endforeach()
# Each package's own copyright and changelog; the development package's folder also holds the
# guide, the consumer example, and the pictures and font they draw.
set(taupierRuntimeDocDir ${CMAKE_INSTALL_DATADIR}/doc/libtaupier1)
set(taupierDevelopmentDocDir ${CMAKE_INSTALL_DATADIR}/doc/libtaupier-dev)
install(FILES ${packagingOut}/copyright ${packagingOut}/changelog.gz
        DESTINATION ${taupierRuntimeDocDir} COMPONENT runtime)
install(FILES ${packagingOut}/copyright ${packagingOut}/changelog.gz docs/framework.md docs/guide.png
        DESTINATION ${taupierDevelopmentDocDir} COMPONENT development)
install(FILES examples/guide.cpp examples/consumer/hello.cpp examples/consumer/CMakeLists.txt
        DESTINATION ${taupierDevelopmentDocDir}/examples COMPONENT development)
install(FILES Images/Picture1.bmp Images/mine.png Images/arial.ttf
        DESTINATION ${taupierDevelopmentDocDir}/examples/Images COMPONENT development)
set(taupierCMakeDir ${CMAKE_INSTALL_LIBDIR}/cmake/Taupier)
install(EXPORT TaupierTargets NAMESPACE Taupier:: DESTINATION ${taupierCMakeDir}
        COMPONENT development)
# The modules' names of earlier versions, each the library that now holds it (TaupierConfig.cmake).
set(TAUPIER_MODULE_TARGETS
    files text platform systemcalls shell graphics math util view3d scene nativewin startup)
set(TAUPIER_SOUND_MODULE_TARGETS sounddevice)
configure_package_config_file(cmake/TaupierConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/TaupierConfig.cmake INSTALL_DESTINATION ${taupierCMakeDir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/TaupierConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/TaupierConfig.cmake
              ${PROJECT_BINARY_DIR}/cmake/TaupierConfigVersion.cmake
        DESTINATION ${taupierCMakeDir} COMPONENT development)

# pkg-config, relocatable like the CMake package: taupier for the framework, taupier-sound for
# the sound slots on top of it. A program links the one library and OpenGL, which it draws with
# itself; what the libraries link is theirs, listed for a static link only.
set(taupierPkgConfigDir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH TAUPIER_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${taupierPkgConfigDir}
     ${CMAKE_INSTALL_PREFIX})
# Their link flags are written out as this build found them, so that --cflags gives the one
# include folder of the framework and nothing else.
function(taupier_pkg_config_libs variable)
  execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --libs ${ARGN} OUTPUT_VARIABLE libs
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} ${libs} PARENT_SCOPE)
endfunction()
taupier_pkg_config_libs(TAUPIER_PC_DEPENDENCY_LIBS glx glu glut x11 xrandr freetype2 sdl SDL_image)
taupier_pkg_config_libs(TAUPIER_PC_SOUND_DEPENDENCY_LIBS sdl sndfile)
foreach(module taupier taupier-sound)
  configure_file(cmake/${module}.pc.in ${PROJECT_BINARY_DIR}/cmake/${module}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/cmake/${module}.pc DESTINATION ${taupierPkgConfigDir}
          COMPONENT development)
endforeach()

# The API reference, made by Doxygen when it is installed.
find_program(DOXYGEN_PROGRAM doxygen)
if(DOXYGEN_PROGRAM)
  set(taupierApiDir ${PROJECT_BINARY_DIR}/docs/api)
  # Beside the headers: the guide, its main page, and the operations' details, one file a module.
  file(GLOB taupierReferenceSources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/reference/*.dox)
  configure_file(cmake/Doxyfile.in ${PROJECT_BINARY_DIR}/cmake/Doxyfile @ONLY)
  add_custom_command(OUTPUT ${taupierApiDir}/html/index.html
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${taupierApiDir}/html
    COMMAND ${CMAKE_COMMAND} -E make_directory ${taupierApiDir}
    COMMAND ${DOXYGEN_PROGRAM} ${PROJECT_BINARY_DIR}/cmake/Doxyfile
    # Doxygen logs its warnings (the install test refuses any); they show in the build as well.
    COMMAND ${CMAKE_COMMAND} -E cat ${taupierApiDir}/warnings.txt
    DEPENDS ${taupierHeaderSources} ${PROJECT_BINARY_DIR}/cmake/Doxyfile
            ${PROJECT_SOURCE_DIR}/cmake/doxygen-filter.awk ${taupierReferenceSources}
            ${PROJECT_SOURCE_DIR}/docs/framework.md ${PROJECT_SOURCE_DIR}/docs/guide.png
    COMMENT "Making the framework's API reference" VERBATIM)
  add_custom_target(docs ALL DEPENDS ${taupierApiDir}/html/index.html)
  install(DIRECTORY ${taupierApiDir}/html/ DESTINATION ${taupierDevelopmentDocDir}/api
          COMPONENT development)
endif()

# ---------------------------------------------------------------------------------------------
# The Debian packages, one per component: cpack -G DEB in the build folder makes taupier (the
# game), libtaupier1 (the shared libraries) and libtaupier-dev (for building on them).

set(CPACK_PACKAGE_NAME taupier)
set(CPACK_PACKAGE_VENDOR "The Taupier developers")
set(CPACK_PACKAGE_CONTACT ${TAUPIER_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${TAUPIER_HOMEPAGE})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game runtime development)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME taupier)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libtaupier1)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtaupier-dev)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# Dependencies come from dpkg-shlibdeps, with the versions of the libraries linked; it finds the
# framework's own libraries in the build tree, and the packages name theirs at this version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src/framework)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "libtaupier1 (= ${PROJECT_VERSION})")
# The launcher shows a fatal error as a desktop notification when notify-send is there.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS libnotify-bin)
# The shlibs file names libtaupier1 at this version for the packages linked with it. The library
# cache is refreshed by dpkg's ldconfig trigger; CPack still calls ldconfig from the maintainer
# scripts of a package with libraries, which the lintian overrides shipped with it say.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
install(FILES packaging/libtaupier1.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME libtaupier1 COMPONENT runtime)
# The headers include nothing beyond the C++ library; OpenGL's is there for pkg-config's gl.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libtaupier1 (= ${PROJECT_VERSION}), libgl-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
# Lines under 80 columns for Debian's control file; the first is the summary.
set(CPACK_DEBIAN_GAME_DESCRIPTION "mole catcher's mine-clearing game
Taupier is a single-player mine-clearing puzzle in a garden, in French.
Set the board size, the lives and the time limit, then dig up the cells and
mark the suspected mines with shovels before the time runs out.")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "framework of the Taupier game - shared libraries
The Taupier framework is a small C++17 framework for OpenGL 1.x programs: a
GLUT window with a continuous frame loop, polled mouse and keyboard, a frame
clock, textures, sprites, TrueType and bitmap-atlas text, a 3D camera with
picking, scene primitives, file and text utilities (libtaupier), and sound
slots played in segments with fade-outs (libtaupier-sound).
This package holds the shared libraries and the command runner's batch
interpreter.")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "framework of the Taupier game - development files
The Taupier framework is a small C++17 framework for OpenGL 1.x programs: a
GLUT window with a continuous frame loop, polled mouse and keyboard, a frame
clock, textures, sprites, TrueType and bitmap-atlas text, a 3D camera with
picking, scene primitives, file and text utilities, and sound slots.
This package holds the headers, the CMake package (find_package(Taupier)),
the pkg-config files (taupier, taupier-sound), the API reference, and the
framework's guide with its example programs and the pictures they draw.")
include(CPack)
