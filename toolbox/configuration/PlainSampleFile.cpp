/*
 * Reads a plain sample file in two steps. readPlainSampleHead takes the run and factor counts from
 * the first line. readPlainSampleBody, given those counts, reads one name per line, then runs x
 * count values, into a runs x count sample. Names are replaced only after every value has been
 * read and the sample sized, so a failure leaves names as they were.
 */
#include "toolbox/configuration/PlainSampleFile.h"

#include "toolbox/configuration/TextIo.h"
#include "toolbox/factors/Factor.h"

#include <limits>

namespace pelmux {

namespace {

bool sampleName(const Text &line, Text &name) {
  std::size_t start = line.find_first_not_of(" \t");
  if (start == Text::npos) return false;
  std::size_t end = line.find_first_of(" \t", start);
  name = line.substr(start, end == Text::npos ? Text::npos : end - start);
  // The name is the first word of the line. A blank line is refused, and so is a name whose first
  // character is a digit or one that isForbiddenNameCharacter rejects; later characters are not
  // checked.
  unsigned char first = static_cast<unsigned char>(name.front());
  return !(first >= '0' && first <= '9') && !isForbiddenNameCharacter(first);
}

}  // namespace

bool readPlainSampleHead(std::istream &in, long &runs, long &count) {
  if (!(in >> runs >> count)) return false;
  skipLine(in);
  return true;
}

bool readPlainSampleBody(std::istream &in, long runs, long count, Seq<Text> &names, SampleDesign &sample) {
  constexpr long kMostCells = std::numeric_limits<int>::max();
  // The counts are bounded so that runs x count fits in an int; for example, 65536 runs allow at
  // most 32767 factors. The test divides instead of multiplying, so it cannot overflow.
  if (runs < 1 || count < 1 || runs > kMostCells || count > kMostCells / runs) return false;
  if (!declaredCountFits(in, static_cast<std::uint64_t>(count) + static_cast<std::uint64_t>(runs * count)))
    return false;
  Seq<Text> read;
  Text line, name;
  for (long k = 0; k < count; ++k) {
    if (!readLine(in, line, 1023) || !sampleName(line, name)) return false;
    read.push_back(name);
  }
  Seq<double> values;
  // All the values are collected before the sample is sized, so a short file leaves the sample
  // untouched.
  for (long cells = runs * count; cells > 0; --cells) {
    double v = 0;
    if (!(in >> v)) return false;
    values.push_back(v);
  }
  if (!sample.setSize(static_cast<int>(runs), static_cast<int>(count))) return false;
  for (long r = 0; r < runs; ++r) sample.appendRow(values.data() + r * count);
  names.swap(read);
  return true;
}

}  // namespace pelmux
