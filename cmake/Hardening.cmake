# cmake/: build pieces the top-level CMakeLists.txt includes: the version, hardening, installation
# and the web edition.
# The terminal program's own code hardened in every build, `make run`'s as much as the package's:
# Debian's hardening flags, and those its dpkg-buildflags does not add yet.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "VELDORAN_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
        add_compile_options(${flag})
    endif()
endforeach()
# glibc checks buffer sizes only in optimised code, and warns when asked without optimisation
# (the Debug test build); flags that already set a level (Debian's) are left as they are.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
# Full RELRO: every relocation done at start, then the tables made read-only.
add_link_options(-Wl,-z,relro,-z,now)
