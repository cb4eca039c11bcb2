#include "app/consultations.hpp"

#include <array>

#include "consultations/compression/compression.hpp"
#include "consultations/consciousness_scale/consciousness_scale.hpp"
#include "consultations/profile/profile.hpp"
#include "consultations/stroke_type/stroke_type.hpp"

namespace veldoran {
namespace {

constexpr std::array kConsultations{
    Consultation{"Неотложная неврология (опред. профиля госпитализации)",
                 run_hospitalisation_profile},
    Consultation{"Определение степени угнетения сознания", run_consciousness_scale},
    Consultation{"Диагностика сдавления головного мозга", run_compression_check},
    Consultation{"Дифф. диагностика характера мозгового инсульта", run_stroke_type},
};

}  // namespace

std::span<const Consultation> consultations() {
    return kConsultations;
}

}  // namespace veldoran
