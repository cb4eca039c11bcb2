#pragma once
// Express differentiation of the stroke type: up to 34 yes/no items feeding a haemorrhagic and
// an ischaemic column, four of them deciding whether the next item is asked.

#include "engine/consultation.hpp"

namespace veldoran {

// Introduction, the items with their skips (3 leaves), the verdict in a box over the header.
const Consultation& stroke_type();

}  // namespace veldoran
