#pragma once
// Express check for compression of the brain: 21 questions with signed points, three verdicts.

#include <vector>

#include "console/console.hpp"
#include "frame/question.hpp"
#include "frame/steps.hpp"

namespace veldoran {

// The points of one run, one value per question in the order asked; every run starts at zero.
struct CompressionPoints {
    int alcohol_points = 0;
    int consciousness_loss_points = 0;
    int lucid_interval_points = 0;
    int consciousness_level_points = 0;
    int mental_disorder_points = 0;
    int speech_disorder_points = 0;
    int pupil_reaction_points = 0;
    int eye_movement_points = 0;
    int pupil_width_points = 0;
    int swallowing_points = 0;
    int muscle_tone_points = 0;
    int motor_reflex_points = 0;
    int pathological_reflex_points = 0;
    int paresis_points = 0;
    int seizure_points = 0;
    int cyanosis_points = 0;
    int breathing_disorder_points = 0;
    int breathing_rate_points = 0;
    int pulse_rate_points = 0;
    int pulse_disorder_points = 0;
    int body_temperature_points = 0;
    bool operator==(const CompressionPoints&) const = default;
};

enum class CompressionVerdict { present, unclear, absent };

// The 21 question screens in the order asked; an answer that is not an option leaves.
const std::vector<QuestionScreen<int>>& compression_questions();
const IntroScreen& compression_intro();

void show_compression_intro(Console& console);
// Asks the 21 questions, storing each chosen option's points; `main_menu` if the user left.
Outcome ask_compression_questions(Console& console, CompressionPoints& compression_points);

int compression_total(const CompressionPoints& compression_points);
CompressionVerdict compression_verdict(int compression_total);
Step show_compression_verdict(Console& console, const CompressionPoints& compression_points);

Step run_compression_check(Console& console);

}  // namespace veldoran
