// The UA/SA configuration file: the whole toolbox state as text, the Prep,
// Model and Spop sections under their headings.
#include "toolbox/configuration/TextIo.h"
#include "toolbox/configuration/ToolboxState.h"

#include <fstream>

namespace pelmux {
namespace {

constexpr std::size_t kHeadingLimit = 99;

// The section's heading, after "No " when it is absent; answers whether
// the section follows.
bool putHeading(std::ostream &out, int present, const char *heading) {
  if (present != 1) out << "No ";
  out << heading << '\n';
  return present == 1;
}

// Reads a heading line; true when it is the section's own.
bool sectionFollows(std::istream &in, std::string_view heading) {
  Text line;
  readLine(in, line, kHeadingLimit);
  return line == heading;
}

}  // namespace

void ToolboxState::writeUaSaText(std::ostream &out, bool stopOnFailure) const {
  if (putHeading(out, prepPresent_, "Prep Configuration")) prep_->writeSection(out);
  if (stopOnFailure && !out) return;
  if (putHeading(out, modelPresent_, "Model Configuration")) {
    model_->writeSection(out);
    out << '\n';
  }
  if (stopOnFailure && !out) return;
  if (putHeading(out, spopPresent_, "Spop Configuration")) spop_->writeSection(out);
}

void ToolboxState::readUaSaText(std::istream &in) {
  if (sectionFollows(in, "Prep Configuration")) {
    prep_->readSection(in);
    prepPresent_ = 1;
    skipLine(in);
  }
  if (!in) return;
  if (sectionFollows(in, "Model Configuration")) {
    model_->readSection(in);
    modelPresent_ = 1;
    skipLine(in);
  }
  if (!in) return;
  if (sectionFollows(in, "Spop Configuration")) {
    spop_->readSection(in);
    spopPresent_ = 1;
  }
}

int ToolboxState::writeUaSaFile(const char *fileName) const {
  if (!fileName || !*fileName) return 0;
  std::ofstream out(fileName, std::ios::out | std::ios::trunc);
  if (!out.is_open()) return 0;
  out.imbue(std::locale::classic());
  writeUaSaText(out, true);
  if (!out) return 0;
  out.close();
  return out ? 1 : 0;
}

int ToolboxState::readUaSaFile(const char *fileName) {
  if (!fileName || !*fileName) return 0;
  std::ifstream in(fileName);
  if (!in.is_open()) return 0;
  in.imbue(std::locale::classic());
  uaSaFileName_ = Text(fileName);
  readUaSaText(in);
  return in.fail() ? 0 : 1;
}

std::ostream &operator<<(std::ostream &out, const ToolboxState &state) {
  state.writeUaSaText(out, false);
  return out;
}

std::istream &operator>>(std::istream &in, ToolboxState &state) {
  state.readUaSaText(in);
  return in;
}

}  // namespace pelmux
