#pragma once
// The protocol block: the text that goes into the medical record for one consultation.

#include <string>
#include <string_view>

#include "protocol/record.hpp"

namespace veldoran {

// "veldoran 1.0.0": the program as named in every block and by --version.
std::string program_identity();

// The block as UTF-8 lines, ending with one blank line so that blocks follow each other
// separated by it.
std::string format_block(const ConsultationRecord& record);

}  // namespace veldoran
