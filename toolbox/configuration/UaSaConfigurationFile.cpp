// The UA/SA configuration file: the whole toolbox state as text, the Prep,
// Model and Spop sections under their headings.
#include "configuration/TextIo.h"
#include "configuration/ToolboxState.h"

#include <fstream>

namespace pelmux {
namespace {
constexpr std::size_t kHeadingLimit = 99;
}

int ToolboxState::writeUaSaFile(const char *fileName) const {
    if (!fileName || !*fileName) return 0;
    std::ofstream out(fileName, std::ios::out | std::ios::trunc);
    if (!out.is_open()) return 0;
    out.imbue(std::locale::classic());
    if (prepPresent_ == 1) {
        out << "Prep Configuration\n";
        prep_->writeSection(out);
    } else {
        out << "No Prep Configuration\n";
    }
    if (!out) return 0;
    if (modelPresent_ == 1) {
        out << "Model Configuration\n";
        model_->writeSection(out);
        out << '\n';
    } else {
        out << "No Model Configuration\n";
    }
    if (!out) return 0;
    if (spopPresent_ == 1) {
        out << "Spop Configuration\n";
        spop_->writeSection(out);
    } else {
        out << "No Spop Configuration\n";
    }
    out.close();
    return out ? 1 : 0;
}

int ToolboxState::readUaSaFile(const char *fileName) {
    if (!fileName || !*fileName) return 0;
    std::ifstream in(fileName);
    if (!in.is_open()) return 0;
    in.imbue(std::locale::classic());
    uaSaFileName_ = Text(fileName);
    Text heading;
    readLine(in, heading, kHeadingLimit);
    if (heading == "Prep Configuration") {
        prep_->readSection(in);
        prepPresent_ = 1;
        skipLine(in);
    }
    if (!in) return 0;
    readLine(in, heading, kHeadingLimit);
    if (heading == "Model Configuration") {
        model_->readSection(in);
        modelPresent_ = 1;
        skipLine(in);
    }
    if (!in) return 0;
    readLine(in, heading, kHeadingLimit);
    if (heading == "Spop Configuration") {
        spop_->readSection(in);
        spopPresent_ = 1;
    }
    return in.fail() ? 0 : 1;
}

} // namespace pelmux
