/*
 * Keeps the model outputs of the runs: names and counts in memory, and the values as raw doubles
 * appended to a temporary file that this object creates exclusively and closeStore removes.
 * openStore makes the file, and resetValues swaps it for a fresh empty one, so every loader
 * (readModelOutputFile, readSection, copyFrom) calls resetValues before it appends. writeValues,
 * readModelOutputFile and readSection append the values run after run and then flush. readValues
 * rewinds the file and rebuilds the runs x outputs matrix from it. The first failure of the file
 * is kept as a message; later failures do not overwrite it until openStore clears it.
 */
#include "toolbox/configuration/ModelConfiguration.h"

#include "toolbox/configuration/TextIo.h"
#include "toolbox/core/LastError.h"

#include "platform/textfile/WholeFileReplacement.h"

#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pelmux {
namespace {

// Characters an output name may not hold; each becomes an underscore.
bool isNameSeparator(unsigned char c) {
  // Compared as unsigned char, so the two entries above 127 match bytes of exactly that value
  // whether plain char is signed or not.
  static constexpr unsigned char kReplaced[] = {' ',  '/', '*', '-', '+',  '(', ')', '|',  '!', 0xA3,
                                                '$',  '&', '=', '?', '\'', '^', '[', ']',  '#', '@',
                                                0xE7, ',', ';', '.', ':',  '<', '>', '\\', '"'};
  for (unsigned char r : kReplaced)
    if (c == r) return true;
  return false;
}

// A new file of our own: process id and a counter, created exclusively, so
// that two configurations made in the same instant never share one.
std::FILE *createUniqueFile(Text &path, Text &tried) {
  // Shared by every configuration in the process and atomic, so two stores opened at once in one
  // process never take the same number.
  static std::atomic<unsigned> counter{0};
  const Text directory = temporaryDirectory();
  // Up to 1000 names are tried. Only a name already taken (EEXIST) moves on to the next counter;
  // any other error ends the search at once.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "tmp%ld_%u.data", static_cast<long>(getpid()), counter++);
    path = directory;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    // The x flag makes fopen fail when the file already exists, so a file made by someone else is
    // never opened. w+ lets readValues and copyFrom read the values back.
    if (std::FILE *f = std::fopen(path.c_str(), "w+bx")) return f;
    if (errno != EEXIST) break;
  }
  // The last path tried is handed back for the failure message. path is cleared so that closeStore
  // never removes a file this configuration did not create.
  tried = path;
  path.clear();
  return nullptr;
}

}  // namespace

Text temporaryDirectory() {
  // A TEMP that is set but empty is ignored. If the system directory cannot be found, /tmp is
  // used.
  if (const char *temp = std::getenv("TEMP"); temp && *temp) return Text(temp);
  std::error_code error;
  std::filesystem::path system = std::filesystem::temp_directory_path(error);
  return Text(error ? "/tmp" : system.string().c_str());
}

ModelConfiguration::ModelConfiguration() { openStore(); }

// Nothing is opened first: copyFrom begins with resetValues, which gives the copy its own
// temporary file.
ModelConfiguration::ModelConfiguration(const ModelConfiguration &other) { copyFrom(other); }

ModelConfiguration &ModelConfiguration::operator=(const ModelConfiguration &other) {
  // Self-assignment is skipped because copyFrom resets this object first, which would destroy the
  // values it is about to copy.
  if (this != &other) copyFrom(other);
  return *this;
}

ModelConfiguration::~ModelConfiguration() { closeStore(); }

void ModelConfiguration::openStore() {
  storeFailure_.clear();
  Text tried;
  store_ = createUniqueFile(storePath_, tried);
  if (!store_) {
    // The path tried is set only long enough for storeFailed to name it. It is then cleared, so
    // closeStore will not remove a file this object does not own.
    storePath_ = tried;
    storeFailed("made");
    storePath_.clear();
  }
}

bool ModelConfiguration::storeFailed(const char *what) {
  // errno is saved before any other call can change it. Only the first failure is kept, so the
  // message names the earliest cause. Returning false lets callers write return storeFailed(...).
  const int error = errno;
  if (storeFailure_.empty())
    storeFailure_ = Text("The toolbox's temporary file ") + storePath_ + " could not be " + what + ": " +
                    Text(qelm::platform::writeFailureReason(error));
  return false;
}

void ModelConfiguration::closeStore() {
  if (store_) std::fclose(store_);
  store_ = nullptr;
  // After closing, the file is removed by its path, so a reset or a destruction leaves no
  // temporary file of this object behind.
  if (!storePath_.empty()) std::remove(storePath_.c_str());
  storePath_.clear();
}

void ModelConfiguration::resetValues() {
  names_.clear();
  // Closing and reopening gives a new, empty file instead of truncating the old one. openStore
  // also clears any earlier failure message.
  closeStore();
  openStore();
  runs_ = outputs_ = 0;
}

void ModelConfiguration::copyFrom(const ModelConfiguration &other) {
  // resetValues gives this object a fresh, empty file. The names go through setNames, which also
  // sets outputs_. outputs_ is assigned again afterwards so that a source without names still
  // passes on its output count.
  resetValues();
  source_ = other.source_;
  runs_ = other.runs_;
  Seq<const char *> names;
  for (const Text &n : other.names_) names.push_back(n.c_str());
  if (!names.empty()) setNames(static_cast<int>(names.size()), names.data());
  outputs_ = other.outputs_;
  // Raw bytes, a block at a time: the values never come into memory whole.
  if (!store_ || !other.store_ || std::fflush(other.store_) != 0 || std::fseek(other.store_, 0, SEEK_SET) != 0) return;
  // The source is flushed and rewound before it is read. If either store is missing or this fails,
  // the copy keeps the names and counts but no values. A short write ends the copy early.
  char block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, other.store_)) > 0)
    if (std::fwrite(block, 1, got, store_) != got) break;
  std::fflush(store_);
}

int ModelConfiguration::setRuns(int n) {
  // A run count below one is refused and leaves the old count in place.
  if (n < 1) return 0;
  runs_ = n;
  return 1;
}

int ModelConfiguration::setNames(int count, const char *const *names) {
  // outputs_ is set before the names are checked. So count 3 with an empty second name still
  // leaves outputs_ at 3, but with no names at all.
  if (count < 1) return 0;
  outputs_ = count;
  names_.clear();
  for (int i = 0; i < count; ++i) {
    if (!names || !names[i] || !*names[i]) {
      names_.clear();
      return 0;
    }
    names_.emplace_back(names[i]);
  }
  return 1;
}

bool ModelConfiguration::append(const double *values, std::size_t count) {
  if (!store_) return false;
  // errno is cleared so that storeFailed reports only an error set by these calls. Each append
  // seeks to the end because readValues and copyFrom move the file position.
  errno = 0;
  if (std::fseek(store_, 0, SEEK_END) != 0 || std::fwrite(values, sizeof(double), count, store_) != count)
    return storeFailed("written");
  return true;
}

bool ModelConfiguration::flushStore() {
  errno = 0;
  return std::fflush(store_) == 0 || storeFailed("written");
}

int ModelConfiguration::writeValues(int outputs, int runs, const double *values) {
  // Both sizes must equal those set through setRuns and setNames. For example, with 2 outputs and
  // 3 runs the call appends 6 doubles, run after run; a mismatch appends nothing.
  if (outputs != outputs_ || runs != runs_ || outputs < 1 || runs < 1 || !values) return 0;
  return append(values, static_cast<std::size_t>(outputs) * runs) && flushStore() ? 1 : 0;
}

int ModelConfiguration::readValues(SampleDesign &values) const {
  // If setSize fails, nothing is read. Each run is read as one row of outputs_ doubles. If fewer
  // than runs x outputs values are stored, the call answers 0, with the rows read so far already
  // in values.
  if (!store_ || !values.setSize(runs_, outputs_)) return 0;
  if (std::fflush(store_) != 0 || std::fseek(store_, 0, SEEK_SET) != 0) return 0;
  Seq<double> row(outputs_);
  for (int r = 0; r < runs_; ++r) {
    if (std::fread(row.data(), sizeof(double), row.size(), store_) != row.size()) return 0;
    values.appendRow(row.data());
  }
  return 1;
}

const char *ModelConfiguration::outputName(int i) const {
  return i >= 0 && i < outputs_ && static_cast<std::size_t>(i) < names_.size() ? names_[i].c_str() : nullptr;
}

int ModelConfiguration::readModelOutputFile(LongLine *longLine) {
  Text source = source_;
  resetValues();
  TextFile in;
  if (!openTextFile(in, source.c_str())) return 0;
  // The file holds the output count, then one name per line, a time line, the run count, and one
  // row of values per run.
  int outputs = 0;
  in >> outputs;
  skipLine(in);
  // declaredCountFits judges the declared count against the stream before that count sizes
  // anything.
  if (outputs < 1 || !declaredCountFits(in, static_cast<std::uint64_t>(outputs))) return 0;
  Text line;
  for (int i = 0; i < outputs && in; ++i) {
    // One byte past what a UA/SA configuration file keeps of a name tells a longer one.
    if (!readLine(in, line, kSectionLineLimit + 1)) return 0;
    // A carriage return ends the name as a blank does: a UA/SA configuration
    // file, whose lines it would end, could not keep it.
    std::size_t blank = line.find_first_of(" \t\r");
    // Only the text before the first blank, tab or carriage return is the name. A line that begins
    // with one of these gives an empty name and is refused.
    Text name = line.substr(0, blank);
    if (name.empty()) return 0;
    if (name.size() > kSectionLineLimit) {
      if (longLine) *longLine = {WholeLine::kOutputName, kSectionLineLimit};
      return 0;
    }
    // A name starting with a digit is refused. Then each separator character becomes an
    // underscore; for example, flow/rate becomes flow_rate.
    if (name.front() >= '0' && name.front() <= '9') {
      return fail(PELMUX_E_OUTPUT_FILE_CONTENT, "Incorrect model variable name");
    }
    for (char &c : name)
      if (isNameSeparator(static_cast<unsigned char>(c))) c = '_';
    names_.push_back(name);
  }
  // The time line ("Time = 0"): only outputs that do not depend on time.
  if (!readLine(in, line, kSectionLineLimit)) return 0;
  // The flag is the first word after the equals sign. Only yes refuses the file; a line with no
  // equals sign, or no word after it, counts as time-independent.
  std::size_t equals = line.find('=');
  Text flag;
  if (equals != Text::npos) {
    std::size_t start = line.find_first_not_of(" \t", equals + 1);
    if (start != Text::npos) flag = line.substr(start, line.find_first_of(" \t", start) - start);
  }
  if (flag == "yes") {
    return fail(PELMUX_E_OUTPUT_FILE_CONTENT, "model outputs cannot depends on time");
  }
  int runs = 0;
  in >> runs;
  skipLine(in);
  // The cell count runs x outputs is formed in 64 bits, so the product cannot overflow before it
  // is judged.
  if (runs < 1 || !declaredCountFits(in, static_cast<std::uint64_t>(runs) * static_cast<std::uint64_t>(outputs)))
    return 0;
  outputs_ = outputs;
  runs_ = runs;
  Seq<double> row(outputs);
  for (int r = 0; r < runs; ++r) {
    // Each row is read whole and then appended. The rest of its line is skipped, so any values
    // beyond the declared outputs are ignored.
    for (double &v : row) in >> v;
    if (!in || !append(row.data(), row.size())) {
      runs_ = 0;
      return 0;
    }
    skipLine(in);
  }
  // A failed final flush is recorded in storeFailure and makes the whole read answer 0.
  return flushStore() ? 1 : 0;
}

void ModelConfiguration::writeSection(std::ostream &out) const {
  // The layout is: source, run count, output count, one name per line, then one tab-separated row
  // per run and a blank line. readSection reads the same layout. If readValues fails, failbit is
  // set so that the caller sees the section as not written.
  out << source_ << '\n' << runs_ << '\n' << outputs_ << '\n';
  for (const Text &name : names_) out << name << '\n';
  SampleDesign values;
  if (runs_ > 0 && outputs_ > 0 && !readValues(values)) out.setstate(std::ios::failbit);
  for (int r = 0; r < values.filled(); ++r) {
    for (int c = 0; c < outputs_; ++c) {
      putNumber(out, values.row(r)[c]);
      out << '\t';
    }
    out << '\n';
  }
  out << '\n';
}

void ModelConfiguration::readSection(std::istream &in) {
  resetValues();
  if (!readWholeLine(in, source_, kSectionLineLimit, WholeLine::kOutputFile)) return;
  int runs = 0, outputs = 0;
  // Each failed step returns with the counts still zero. The output count is read only when the
  // run count was read.
  if (readCount(in, runs)) readCount(in, outputs);
  skipLine(in);
  // A name line per output, then every run's values.
  if (!in || !declaredCountFits(in, static_cast<std::uint64_t>(outputs) +
                                        static_cast<std::uint64_t>(runs) * static_cast<std::uint64_t>(outputs)))
    return;
  // Names are read whole: an output name may be as long as it was written.
  // None is empty (the exports refuse one), and a copy of the configuration
  // would drop every name for one, leaving outputs no file could give back.
  Text name;
  for (int i = 0; i < outputs; ++i) {
    if (!readNameLine(in, name, kSectionLineLimit, WholeLine::kOutputName)) return;
    names_.push_back(name);
  }
  runs_ = runs;
  outputs_ = outputs;
  // The values are read one at a time, runs x outputs of them in row order; for example, 2 runs of
  // 3 outputs give 6 values. Any whitespace may separate them, so the row layout is not checked.
  const std::size_t count = static_cast<std::size_t>(runs) * outputs;
  for (std::size_t k = 0; k < count; ++k) {
    double v = 0;
    if (!(in >> v) || !append(&v, 1)) {
      in.setstate(std::ios::failbit);
      return;
    }
  }
  // The first skipLine ends the last value line and the second skips the blank line that
  // writeSection adds. With no values, only the blank line is skipped.
  if (count > 0) skipLine(in);
  skipLine(in);
  if (store_) std::fflush(store_);
}

}  // namespace pelmux
