# Settings for the emscripten build of the web edition.

# end_program unwinds to main with an exception. Only main catches it: elsewhere no cleanup
# code is generated (the program's instance is dropped at its end), which keeps the
# WebAssembly small and Asyncify's work to the calls that really lead to a key or a tone.
set(web_exceptions -fexceptions "SHELL:-s EXCEPTION_CATCHING_ALLOWED=[main]")
add_compile_options(${web_exceptions})
add_link_options(${web_exceptions})

# emcc's linker runs JavaScript tools that need Debian's Node.js modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# emcmake names a Node.js flag for threads that current Node.js rejects; nothing runs under it.
set(CMAKE_CROSSCOMPILING_EMULATOR "")
