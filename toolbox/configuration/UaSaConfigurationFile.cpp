// The UA/SA configuration file: the whole toolbox state as text, the Prep,
// Model and Spop sections under their headings.
#include "toolbox/configuration/TextIo.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/ReplacingFile.h"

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

// What stands where a section's heading is expected.
enum class Heading { kPresent, kAbsent, kOther };

Heading readHeading(std::istream &in, std::string_view heading) {
  constexpr std::string_view kAbsentMark = "No ";
  Text line;
  readLine(in, line, kHeadingLimit);
  std::string_view text(line);
  if (text == heading) return Heading::kPresent;
  if (text.starts_with(kAbsentMark) && text.substr(kAbsentMark.size()) == heading) return Heading::kAbsent;
  return Heading::kOther;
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

bool ToolboxState::readUaSaText(std::istream &in) {
  bool headings = false;
  Heading prep = readHeading(in, "Prep Configuration");
  headings |= prep != Heading::kOther;
  if (prep == Heading::kPresent) {
    prep_->readSection(in);
    prepPresent_ = 1;
    skipLine(in);
  }
  if (!in) return headings;
  Heading model = readHeading(in, "Model Configuration");
  headings |= model != Heading::kOther;
  if (model == Heading::kPresent) {
    model_->readSection(in);
    modelPresent_ = 1;
    skipLine(in);
  }
  if (!in) return headings;
  Heading spop = readHeading(in, "Spop Configuration");
  headings |= spop != Heading::kOther;
  if (spop == Heading::kPresent) {
    spop_->readSection(in);
    spopPresent_ = 1;
  }
  return headings;
}

int ToolboxState::writeUaSaFile(const char *fileName) const {
  ReplacingFile file(fileName);
  if (!file.isOpen()) return 0;
  writeUaSaText(file.stream(), true);
  return file.commit() ? 1 : 0;
}

int ToolboxState::readUaSaFile(const char *fileName, LongLine *longLine, RefusedValue *refused) {
  if (!fileName || !*fileName) return 0;
  TextFile in;
  if (!openTextFile(in, fileName)) return 0;
  // Read into a copy of the state, so a refused file leaves it as it was and
  // a section marked absent keeps what it held.
  Owned<ToolboxState> read(new ToolboxState);
  read->assign(*this);
  // Text without a single heading is no UA/SA file, however it ends.
  if (!read->readUaSaText(in) || in.fail()) {
    if (longLine) *longLine = longLineOf(in);
    if (refused) *refused = refusedValueOf(in);
    return 0;
  }
  swapSections(*read);
  uaSaFileName_ = Text(fileName);
  return 1;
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
