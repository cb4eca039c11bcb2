# Installation layout: the program, its manual pages and the README. The Debian package
# (debian/, `make deb`) installs the same files and compresses the pages.
include(GNUInstallDirs)

install(TARGETS veldoran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# English in man1, Russian in ru/man1: a Russian locale gets its page from `man veldoran`.
set(man_languages en ru)
set(man_install_dirs ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_MANDIR}/ru/man1)
set(VELDORAN_MAN_DATE ${VELDORAN_RELEASE_DATE})
foreach(language dir IN ZIP_LISTS man_languages man_install_dirs)
    set(page ${PROJECT_BINARY_DIR}/man/${language}/veldoran.1)
    configure_file(${PROJECT_SOURCE_DIR}/man/${language}/veldoran.1.in ${page} @ONLY)
    install(FILES ${page} DESTINATION ${dir})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
