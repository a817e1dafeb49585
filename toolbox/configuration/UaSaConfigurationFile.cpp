// The UA/SA configuration file: the whole toolbox state as text, the Prep,
// Model and Spop sections under their headings.
#include "configuration/TextIo.h"
#include "configuration/ToolboxState.h"

#include <fstream>

namespace pelmux {
namespace {
constexpr std::size_t kHeadingLimit = 99;
}

void ToolboxState::writeUaSaText(std::ostream &out, bool stopOnFailure) const {
    if (prepPresent_ == 1) {
        out << "Prep Configuration\n";
        prep_->writeSection(out);
    } else {
        out << "No Prep Configuration\n";
    }
    if (stopOnFailure && !out) return;
    if (modelPresent_ == 1) {
        out << "Model Configuration\n";
        model_->writeSection(out);
        out << '\n';
    } else {
        out << "No Model Configuration\n";
    }
    if (stopOnFailure && !out) return;
    if (spopPresent_ == 1) {
        out << "Spop Configuration\n";
        spop_->writeSection(out);
    } else {
        out << "No Spop Configuration\n";
    }
}

void ToolboxState::readUaSaText(std::istream &in) {
    Text heading;
    readLine(in, heading, kHeadingLimit);
    if (heading == "Prep Configuration") {
        prep_->readSection(in);
        prepPresent_ = 1;
        skipLine(in);
    }
    if (!in) return;
    readLine(in, heading, kHeadingLimit);
    if (heading == "Model Configuration") {
        model_->readSection(in);
        modelPresent_ = 1;
        skipLine(in);
    }
    if (!in) return;
    readLine(in, heading, kHeadingLimit);
    if (heading == "Spop Configuration") {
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

} // namespace pelmux
