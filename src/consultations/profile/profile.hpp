#pragma once
// Menu item 1: where to hospitalise a patient with acute neurological pathology, from eight
// scores and their total.

#include <array>
#include <cstddef>
#include <span>

#include "console/console.hpp"
#include "engine/question.hpp"
#include "engine/step.hpp"

namespace veldoran {

// Where each question's score is kept: one per question, in the order asked.
enum ProfileScore : std::size_t {
    injury_points,
    breathing_points,
    unconsciousness_duration_points,
    consciousness_change_points,
    headache_points,
    blood_pressure_points,
    coordination_points,
    temperature_points,
    kProfileQuestionCount,
};

// The scores of one run, indexed by ProfileScore; every run starts at zero.
using ProfileScores = std::array<int, kProfileQuestionCount>;

// From this total on the patient belongs in a neurosurgical hospital.
inline constexpr int neurosurgery_threshold = 62;

int profile_total(const ProfileScores& scores);

// The eight question screens in the order asked.
std::span<const QuestionScreen<int>> profile_questions();

// Title on row 2 and the subtitle on row 3 of a cleared screen.
void show_profile_header(Console& console);
// The introduction, up to the ENTER that leads to question 1.
void show_profile_intro(Console& console);
// The verdict for the total, in its frame on a fresh screen; ends at the main menu.
Step show_profile_result(Console& console, ProtocolRecorder& protocol, const ProfileScores& scores);

// Introduction, eight questions, result; ends at the main menu.
Step run_hospitalisation_profile(Console& console, ProtocolRecorder& protocol);

}  // namespace veldoran
