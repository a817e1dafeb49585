#pragma once
// Records the parameter-file reader produces. Each owns copies of its texts
// and arrays; a setter replaces (and frees) the old value.
#include <string>
#include <vector>

namespace qelm::driver {

class FactorSpec {
 public:
  FactorSpec() = default;
  FactorSpec(std::string name, std::string type, std::vector<double> parameters)
      : name_(std::move(name)), type_(std::move(type)), parameters_(std::move(parameters)) {}

  const std::string& name() const { return name_; }
  const std::string& type() const { return type_; }
  const std::vector<double>& parameters() const { return parameters_; }
  int parameterCount() const { return static_cast<int>(parameters_.size()); }

  void setName(std::string name) { name_ = std::move(name); }
  void setType(std::string type) { type_ = std::move(type); }
  void setParameters(std::vector<double> parameters) { parameters_ = std::move(parameters); }

 private:
  std::string name_;
  std::string type_;
  std::vector<double> parameters_;
};

class MethodSpec {
 public:
  MethodSpec() = default;
  MethodSpec(std::string keyword, std::vector<int> settings)
      : keyword_(std::move(keyword)), settings_(std::move(settings)) {}

  const std::string& keyword() const { return keyword_; }
  const std::vector<int>& settings() const { return settings_; }
  int settingsCount() const { return static_cast<int>(settings_.size()); }

  void setKeyword(std::string keyword) { keyword_ = std::move(keyword); }
  void setSettings(std::vector<int> settings) { settings_ = std::move(settings); }

 private:
  std::string keyword_;
  std::vector<int> settings_;
};

}  // namespace qelm::driver
