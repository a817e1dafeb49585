#include "configuration/PrepConfiguration.h"

namespace pelmux {

PrepConfiguration::PrepConfiguration() : factorSet_(new FactorSet), sample_(new SampleDesign) {}

PrepConfiguration::PrepConfiguration(const PrepConfiguration &other) : PrepConfiguration() { *this = other; }

PrepConfiguration &PrepConfiguration::operator=(const PrepConfiguration &other) {
    if (this == &other) return *this;
    *factorSet_ = *other.factorSet_;
    *sample_ = *other.sample_;
    setSourceText(other.sourceText_);
    generatedFlag_ = other.generatedFlag_ == 1 ? 1 : 0;
    return *this;
}

} // namespace pelmux
