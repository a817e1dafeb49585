// The sample preparation: the factor set and the generated sample. The
// sampling design, statistics and generation drive join it with sampling.
#pragma once

#include "configuration/FactorSet.h"
#include "configuration/SampleDesign.h"

namespace pelmux {

class PrepConfiguration : public HeapObject {
public:
    PrepConfiguration();
    PrepConfiguration(const PrepConfiguration &other);
    PrepConfiguration &operator=(const PrepConfiguration &other);
    ~PrepConfiguration() = default;

    FactorSet &factorSet() { return *factorSet_; }
    const FactorSet &factorSet() const { return *factorSet_; }
    SampleDesign &sample() { return *sample_; }
    const SampleDesign &sample() const { return *sample_; }
    const Text &sourceText() const { return sourceText_; }
    void setSourceText(std::string_view text) { sourceText_ = Text(text); }
    int generatedFlag() const { return generatedFlag_; }

private:
    Owned<FactorSet> factorSet_;
    Owned<SampleDesign> sample_;
    Text sourceText_;
    int generatedFlag_ = 0;
};

} // namespace pelmux
