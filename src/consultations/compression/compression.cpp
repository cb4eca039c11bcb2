#include "consultations/compression/compression.hpp"

namespace veldoran {

Step run_compression_check(Console&) {
    return Step::main_menu;
}

}  // namespace veldoran
