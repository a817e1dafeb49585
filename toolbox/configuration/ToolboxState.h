// The process-wide root of the toolbox: model outputs, sample preparation and
// analysis results, each with its present flag, and the name of the last
// UA/SA configuration file read.
#pragma once

#include "toolbox/configuration/ModelConfiguration.h"
#include "toolbox/configuration/PrepConfiguration.h"
#include "toolbox/configuration/SpopConfiguration.h"
#include "toolbox/configuration/TextIo.h"

namespace pelmux {

class ToolboxState : public HeapObject {
 public:
  ToolboxState();
  ToolboxState(const ToolboxState &) = delete;
  ToolboxState &operator=(const ToolboxState &) = delete;
  ~ToolboxState();

  void replaceModel(const ModelConfiguration &model);
  // Installs the model outputs given, which were loaded whole, without
  // copying their temporary file (a copy could fail where the load did not).
  void takeModel(Owned<ModelConfiguration> &model);
  void replacePrep(const PrepConfiguration &prep);
  void replaceSpop(const SpopConfiguration &spop);
  void clearModel();
  void clearPrep();
  void clearSpop();
  void clear();
  // Section by section: replaced when the other's is present, else cleared.
  void assign(const ToolboxState &other);
  // Exchanges the three sections and their flags with the other state's.
  void swapSections(ToolboxState &other);
  // Takes copies of the other's preparation and results and its model
  // outputs themselves (their file is not copied), leaving it this state's
  // empty model: what a call that replaces the outputs keeps aside, to give
  // back through swapSections should it be refused.
  void keepAside(ToolboxState &other);

  ModelConfiguration &model() { return *model_; }
  PrepConfiguration &prep() { return *prep_; }
  SpopConfiguration &spop() { return *spop_; }
  int modelPresent() const { return modelPresent_; }
  int prepPresent() const { return prepPresent_; }
  int spopPresent() const { return spopPresent_; }
  const Text &uaSaFileName() const { return uaSaFileName_; }
  // The UA/SA configuration file: the present sections under their
  // headings. Both answer 1, or 0 when the file or a section failed; the
  // writer then leaves an existing file and the reader the state as they were
  // (longLine and refused, when given, receive the marks of a line too long
  // to keep and of a sample value the program could not read).
  int writeUaSaFile(const char *fileName) const;
  int readUaSaFile(const char *fileName, LongLine *longLine = nullptr, RefusedValue *refused = nullptr);
  void setUaSaFileName(std::string_view name) { uaSaFileName_ = Text(name); }
  // The same text on an open stream. The writer goes on past a failed
  // section (the caller tests the stream); the reader aligns with the empty
  // lines that end the Prep and Model sections, as the file reader does.
  // The reader answers whether any heading line stood where one was
  // expected (present or marked absent).
  void writeUaSaText(std::ostream &out, bool stopOnFailure) const;
  bool readUaSaText(std::istream &in);

 private:
  // The preparation and results sections of assign.
  void assignPrepAndSpop(const ToolboxState &other);

  Owned<ModelConfiguration> model_;
  int modelPresent_ = 0;
  Owned<PrepConfiguration> prep_;
  int prepPresent_ = 0;
  Text uaSaFileName_;
  Owned<SpopConfiguration> spop_;
  int spopPresent_ = 0;
};

std::ostream &operator<<(std::ostream &out, const ToolboxState &state);
std::istream &operator>>(std::istream &in, ToolboxState &state);

}  // namespace pelmux
