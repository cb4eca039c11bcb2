# cmake/: build pieces the top-level CMakeLists.txt includes: packaging and the web edition.
# Installation layout, manual pages and the Debian package.
include(GNUInstallDirs)

install(TARGETS veldoran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The date honours SOURCE_DATE_EPOCH, so a rebuild of the same release gives the same page.
string(TIMESTAMP VELDORAN_MAN_DATE "%Y-%m-%d" UTC)
find_program(GZIP_PROGRAM gzip REQUIRED)
# English in man1, Russian in ru/man1: a Russian locale gets its page from `man veldoran`.
set(man_languages en ru)
set(man_install_dirs ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_MANDIR}/ru/man1)
set(compressed_man_pages)
foreach(language dir IN ZIP_LISTS man_languages man_install_dirs)
    set(page ${PROJECT_BINARY_DIR}/man/${language}/veldoran.1)
    configure_file(${PROJECT_SOURCE_DIR}/man/${language}/veldoran.1.in ${page} @ONLY)
    # Debian ships manual pages compressed; -n keeps the archive free of the build time.
    add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${page} > ${page}.gz
        DEPENDS ${page}
        VERBATIM)
    list(APPEND compressed_man_pages ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${dir})
endforeach()
add_custom_target(veldoran_man_pages ALL DEPENDS ${compressed_man_pages})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veldoran)
set(CPACK_PACKAGE_VENDOR "VELDORAN developers")
set(CPACK_PACKAGE_CONTACT "VELDORAN developers <veldoran@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decision aid for emergency neurology (in Russian)")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "A full-screen colour text program for ambulance doctors, district physicians,"
    "neurologists and neurosurgeons who give the first emergency neurological care."
    "Four consultations (hospitalisation profile, depression of consciousness,"
    "compression of the brain, type of stroke) each ask a fixed sequence of"
    "numbered questions and show one verdict."
    "All texts are in Russian; the program writes no files unless asked for a"
    "protocol of each consultation for the medical record.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps derives Depends from the libraries the binary links (libc; the terminfo
# library is linked in, and its database comes from ncurses-base). ALSA is loaded only when a
# tone sounds, so the linker does not see it: named here, at the oldest version with every
# function the program loads from it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libasound2 (>= 1.0.16), ncurses-base")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
