# Settings for the emscripten build of the web edition.

# end_program unwinds with an exception; without this emscripten ignores exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emcc's linker runs JavaScript tools that need Debian's Node.js modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# emcmake names a Node.js flag for threads that current Node.js rejects; nothing runs under it.
set(CMAKE_CROSSCOMPILING_EMULATOR "")
