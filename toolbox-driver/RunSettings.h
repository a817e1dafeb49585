#pragma once
// What one run of the driver does, as its parameter file gave it.
#include <optional>
#include <string>
#include <vector>

#include "toolbox-driver/ParameterRecords.h"

namespace qelm::driver {

class RunSettings {
 public:
  const std::optional<MethodSpec>& method() const { return method_; }
  const std::vector<FactorSpec>& factors() const { return factors_; }
  int factorCount() const { return factorCount_; }
  int outputCount() const { return outputCount_; }
  const std::string& sampleFile() const { return sampleFile_; }
  const std::string& modelOutputFile() const { return modelOutputFile_; }
  const std::string& resultFile() const { return resultFile_; }

  void setMethod(MethodSpec method) { method_ = std::move(method); }
  // The factor records with the count the file gave (0 or less: none).
  void setFactors(std::vector<FactorSpec> factors, int count) {
    factors_ = std::move(factors);
    factorCount_ = count;
  }
  void setFactorCount(int count) { factorCount_ = count; }
  void setOutputCount(int count) { outputCount_ = count; }
  void setSampleFile(std::string name) { sampleFile_ = std::move(name); }
  void setModelOutputFile(std::string name) { modelOutputFile_ = std::move(name); }
  void setResultFile(std::string name) { resultFile_ = std::move(name); }

 private:
  std::optional<MethodSpec> method_;
  std::vector<FactorSpec> factors_;
  int factorCount_ = 0;
  int outputCount_ = 0;
  std::string sampleFile_;
  std::string modelOutputFile_;
  std::string resultFile_;
};

}  // namespace qelm::driver
