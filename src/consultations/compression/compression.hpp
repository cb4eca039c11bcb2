#pragma once
// Express check for compression of the brain: 21 questions with signed points, three verdicts.

#include <array>
#include <cstddef>
#include <vector>

#include "console/console.hpp"
#include "engine/question.hpp"
#include "engine/step.hpp"

namespace veldoran {

// Where each question's points are kept: one per question, in the order asked.
enum CompressionPoint : std::size_t {
    alcohol_points,
    consciousness_loss_points,
    lucid_interval_points,
    consciousness_level_points,
    mental_disorder_points,
    speech_disorder_points,
    pupil_reaction_points,
    eye_movement_points,
    pupil_width_points,
    swallowing_points,
    muscle_tone_points,
    motor_reflex_points,
    pathological_reflex_points,
    paresis_points,
    seizure_points,
    cyanosis_points,
    breathing_disorder_points,
    breathing_rate_points,
    pulse_rate_points,
    pulse_disorder_points,
    body_temperature_points,
    kCompressionQuestionCount,
};

// The points of one run, indexed by CompressionPoint; every run starts at zero.
using CompressionPoints = std::array<int, kCompressionQuestionCount>;

enum class CompressionVerdict { present, unclear, absent };

// The 21 question screens in the order asked; an answer that is not an option leaves.
const std::vector<QuestionScreen<int>>& compression_questions();
const IntroScreen& compression_intro();

void show_compression_intro(Console& console);
// Asks the 21 questions, storing each chosen option's points; `main_menu` if the user left.
Outcome ask_compression_questions(Console& console, ProtocolRecorder& protocol,
                                  CompressionPoints& compression_points);

int compression_total(const CompressionPoints& compression_points);
CompressionVerdict compression_verdict(int compression_total);
Step show_compression_verdict(Console& console, ProtocolRecorder& protocol,
                              const CompressionPoints& compression_points);

Step run_compression_check(Console& console, ProtocolRecorder& protocol);

}  // namespace veldoran
