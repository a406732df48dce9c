# What `cmake --install` and the Debian package (scripts/package, CPack)
# hold: the launcher in <prefix>/games and what a desktop expects beside it.
# The launcher built for it is the system install kind
# (-DKESTRANE_INSTALL_KIND=system), which leaves all of this to the package.
set(KESTRANE_APP_ID "com.velkar.Kestrane")
set(KESTRANE_PACKAGE_MAINTAINER "Velkar Interactive <packages@velkar.com>"
    CACHE STRING "Maintainer field of the Debian package")
# The release entry's date; SOURCE_DATE_EPOCH (set by scripts/package from
# the last commit) keeps a rebuild of the same tree identical.
string(TIMESTAMP _kestrane_today "%Y-%m-%d" UTC)
set(KESTRANE_RELEASE_DATE "${_kestrane_today}" CACHE STRING "Date of this release (YYYY-MM-DD)")
string(TIMESTAMP KESTRANE_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_out ${PROJECT_BINARY_DIR}/packaging)
configure_file(${_pkg}/${KESTRANE_APP_ID}.metainfo.xml.in ${_out}/${KESTRANE_APP_ID}.metainfo.xml @ONLY)
configure_file(${_pkg}/kestrane.6.in ${_out}/kestrane.6 @ONLY)
configure_file(${_pkg}/changelog.in ${_out}/changelog @ONLY)

# Debian wants manual pages and changelogs compressed, without a timestamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(_generated "")
foreach(_file kestrane.6 changelog)
  add_custom_command(OUTPUT ${_out}/${_file}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${_out}/${_file} > ${_out}/${_file}.gz
    DEPENDS ${_out}/${_file} VERBATIM)
  list(APPEND _generated ${_out}/${_file}.gz)
endforeach()
# The program icon (273) at the icon theme's usual sizes, up to its own.
set(KESTRANE_ICON_SIZES 16 22 24 32 48 64 128)
foreach(_size ${KESTRANE_ICON_SIZES})
  set(_icon ${_out}/icons/${_size}x${_size}/velkar-kestrane.png)
  add_custom_command(OUTPUT ${_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${_size}x${_size}
    COMMAND kestrane-scale-icon ${PROJECT_SOURCE_DIR}/resources/icon/273.png ${_icon} ${_size}
    DEPENDS kestrane-scale-icon ${PROJECT_SOURCE_DIR}/resources/icon/273.png VERBATIM)
  list(APPEND _generated ${_icon})
  install(FILES ${_icon} DESTINATION share/icons/hicolor/${_size}x${_size}/apps)
endforeach()
# Built with everything, so `cmake --install` finds them; the sanitizer
# build never installs, and its tools would run under the sanitizers.
set(_all ALL)
if(KESTRANE_SANITIZE)
  set(_all "")
endif()
add_custom_target(kestrane_package_files ${_all} DEPENDS ${_generated})

install(TARGETS kestrane RUNTIME DESTINATION games)
install(FILES ${_pkg}/${KESTRANE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${_out}/${KESTRANE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_out}/kestrane.6.gz DESTINATION share/man/man6)
install(FILES ${_pkg}/copyright ${_out}/changelog.gz DESTINATION share/doc/kestrane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrane)
set(CPACK_PACKAGE_VENDOR "Velkar Interactive")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher for the browser game Kestrane")
# One string: a semicolon in it would split a CMake list.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The Kestrane launcher logs the player in through the Velkar platform's\n"
    "login page and hosts the game in its own window, with a tray icon,\n"
    "hotkeys, a screenshot tool and a boss key. The package manager installs,\n"
    "updates and removes it, and it keeps only the player's data in the home\n"
    "folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTRANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no linker sees them: the music clip's decoders,
# Qt's own texts in Chinese, the fonts of the pages, the store of the
# remembered password, and the opener of the recharge and site pages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly, qt6-translations-l10n, fonts-noto-cjk, gnome-keyring | keepassxc, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
