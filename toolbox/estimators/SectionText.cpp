#include "estimators/SectionText.h"

#include "configuration/TextIo.h"

#include <algorithm>

namespace pelmux {

void putSingle(std::ostream &out, float value) {
    std::streamsize kept = out.precision();
    out.precision(std::min<std::streamsize>(kept, 6));
    putNumber(out, value);
    out.precision(kept);
}

bool readNameLine(std::istream &in, Text &name) {
    if (!readLine(in, name, kSectionLineLimit)) return false;
    if (name.empty()) {
        in.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

} // namespace pelmux
