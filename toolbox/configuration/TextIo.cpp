#include "configuration/TextIo.h"

#include <cmath>
#include <limits>

namespace pelmux {

void putNumber(std::ostream &out, double value) {
    if (!std::isfinite(value)) {
        out.setstate(std::ios::failbit);
        return;
    }
    out << value;
}

bool readLine(std::istream &in, Text &line, std::size_t limit) {
    line.clear();
    std::istream::sentry guard(in, true);
    if (!guard) return false;
    std::streambuf *buffer = in.rdbuf();
    for (;;) {
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(line.empty() ? (std::ios::eofbit | std::ios::failbit) : std::ios::eofbit);
            break;
        }
        if (c == '\n') break;
        if (line.size() < limit) line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return !in.fail();
}

void skipLine(std::istream &in) { in.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

} // namespace pelmux
