#include "platform/audio/alsa_library.hpp"

#include <dlfcn.h>

#include <optional>

namespace veldoran {
namespace {

constexpr const char* kLibraryName = "libasound.so.2";

void ignore_library_message(const char* /*file*/, int /*line*/, const char* /*function*/,
                            int /*error*/, const char* /*format*/, ...) {}

template <typename Function>
bool resolve(void* handle, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(handle, name));
    return slot != nullptr;
}

std::optional<AlsaLibrary> load() {
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::nullopt;
    AlsaLibrary library;
#define VELDORAN_ALSA_RESOLVE(name) resolve(handle, #name, library.name)&&
    const bool complete = VELDORAN_ALSA_FUNCTIONS(VELDORAN_ALSA_RESOLVE) true;
#undef VELDORAN_ALSA_RESOLVE
    if (!complete) {
        dlclose(handle);
        return std::nullopt;
    }
    // Before any other call: the library's error messages would land on the screen.
    library.snd_lib_error_set_handler(ignore_library_message);
    // The handle stays open for the rest of the run.
    return library;
}

}  // namespace

const AlsaLibrary* alsa_library() {
    static const std::optional<AlsaLibrary> library = load();
    return library ? &*library : nullptr;
}

}  // namespace veldoran
