#pragma once
// Menu item 1: where to hospitalise a patient with acute neurological pathology, from eight
// scores and their total.

#include "engine/consultation.hpp"

namespace veldoran {

// From this total on the patient belongs in a neurosurgical hospital.
inline constexpr int neurosurgery_threshold = 62;

// Introduction, eight questions, the verdict on a fresh screen.
const Consultation& hospitalisation_profile();

}  // namespace veldoran
