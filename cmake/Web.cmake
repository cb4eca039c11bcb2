# Settings for the emscripten build of the web edition.

# emcc's linker runs JavaScript tools that need Debian's Node.js modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# emcmake names a Node.js flag for threads that current Node.js rejects; nothing runs under it.
set(CMAKE_CROSSCOMPILING_EMULATOR "")
# Optimised for size, with link-time optimisation across the core and the C and C++ libraries:
# a smaller program to carry and to compile. Nothing in it is heavy enough to need speed. No
# type information: nothing asks for it, and this build never catches an exception.
add_compile_options(-Oz -flto -fno-rtti)
add_link_options(-Oz -flto)
