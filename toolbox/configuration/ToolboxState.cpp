/*
 * Holds the three sections of the toolbox state, each as an owned object allocated by the
 * constructor with an int flag for whether it is present. Replacing copies into the object already
 * held and clearing resets it to a default one; both set the flag. assign and assignPrepAndSpop
 * copy section by section, while takeModel, keepAside and swapSections exchange pointers instead
 * of copying.
 */
#include "toolbox/configuration/ToolboxState.h"

#include <utility>

namespace pelmux {

ToolboxState::ToolboxState()
    : model_(new ModelConfiguration), prep_(new PrepConfiguration), spop_(new SpopConfiguration) {}

ToolboxState::~ToolboxState() {
  // Results first, then the preparation, then the model outputs.
  spop_.reset();
  prep_.reset();
  model_.reset();
}

// Assigns into the existing object, so references taken from model() stay valid.
void ToolboxState::replaceModel(const ModelConfiguration &model) {
  *model_ = model;
  modelPresent_ = 1;
}

// The caller's Owned gets back the previous model outputs, and destroying them is then up to it.
void ToolboxState::takeModel(Owned<ModelConfiguration> &model) {
  model_.swap(model);
  modelPresent_ = 1;
}

void ToolboxState::replacePrep(const PrepConfiguration &prep) {
  *prep_ = prep;
  prepPresent_ = 1;
}

void ToolboxState::replaceSpop(const SpopConfiguration &spop) {
  *spop_ = spop;
  spopPresent_ = 1;
}

// Only the contents are reset; the object itself is kept, so model() still refers to it.
void ToolboxState::clearModel() {
  *model_ = ModelConfiguration();
  modelPresent_ = 0;
}

void ToolboxState::clearPrep() {
  *prep_ = PrepConfiguration();
  prepPresent_ = 0;
}

void ToolboxState::clearSpop() {
  *spop_ = SpopConfiguration();
  spopPresent_ = 0;
}

void ToolboxState::clear() {
  clearPrep();
  clearModel();
  clearSpop();
}

void ToolboxState::assign(const ToolboxState &other) {
  // Only a flag of exactly 1 counts as present.
  if (other.modelPresent_ == 1)
    replaceModel(*other.model_);
  else
    clearModel();
  assignPrepAndSpop(other);
}

void ToolboxState::assignPrepAndSpop(const ToolboxState &other) {
  if (other.prepPresent_ == 1)
    replacePrep(*other.prep_);
  else
    clearPrep();
  if (other.spopPresent_ == 1)
    replaceSpop(*other.spop_);
  else
    clearSpop();
}

void ToolboxState::keepAside(ToolboxState &other) {
  assignPrepAndSpop(other);
  std::swap(model_, other.model_);
  std::swap(modelPresent_, other.modelPresent_);
}

// Only sections and flags move; uaSaFileName_ stays, so readUaSaFile sets it separately.
void ToolboxState::swapSections(ToolboxState &other) {
  std::swap(model_, other.model_);
  std::swap(modelPresent_, other.modelPresent_);
  std::swap(prep_, other.prep_);
  std::swap(prepPresent_, other.prepPresent_);
  std::swap(spop_, other.spop_);
  std::swap(spopPresent_, other.spopPresent_);
}

}  // namespace pelmux
