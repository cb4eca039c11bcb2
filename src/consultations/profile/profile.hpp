#pragma once
// Menu item 1: where to hospitalise a patient with acute neurological pathology, from eight
// scores and their total.

#include <span>

#include "console/console.hpp"
#include "frame/question.hpp"
#include "frame/steps.hpp"

namespace veldoran {

// The scores of one run, in the order asked; every run starts at zero.
struct ProfileScores {
    int injury_points = 0;
    int breathing_points = 0;
    int unconsciousness_duration_points = 0;
    int consciousness_change_points = 0;
    int headache_points = 0;
    int blood_pressure_points = 0;
    int coordination_points = 0;
    int temperature_points = 0;
};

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
Step show_profile_result(Console& console, const ProfileScores& scores);

// Introduction, eight questions, result; ends at the main menu.
Step run_hospitalisation_profile(Console& console);

}  // namespace veldoran
