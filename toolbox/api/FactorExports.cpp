// Exports of the factor family: add, modify, delete and query factors, and
// save or load them as a factors file.
#include "toolbox/api/ExportSupport.h"
#include "toolbox/api/FactorCreators.h"
#include "toolbox/api/pelmux.h"
#include "toolbox/configuration/ToolboxState.h"
#include "toolbox/core/Library.h"
#include "toolbox/core/ReplacingFile.h"
#include "toolbox/core/TextLines.h"
#include "toolbox/factors/Bounded.h"
#include "toolbox/factors/Discrete.h"
#include "toolbox/factors/Distribution.h"
#include "toolbox/factors/Truncatable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <locale>
#include <string>

using namespace pelmux;

namespace {

constexpr const char *kNameRule =
    "Wrong factor name, The name must begin with a letter and can contain only numbers and letters";

// A sample of the factors carries their count squared in correlations, so a
// count past the bound is refused before a factor is read. A negative count,
// which reads wrapped past every real one, stays a malformed file.
bool declaresTooManyFactors(unsigned long count) {
  return count > PELMUX_FACTORS_FILE_MAX_FACTORS && count <= static_cast<unsigned long>(LONG_MAX);
}

bool isTrimBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view name) {
  while (!name.empty() && isTrimBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && isTrimBlank(name.back())) name.remove_suffix(1);
  return name;
}

// A factor's name as a caller gives it, to be added or looked up: blanks
// after it are not part of it. A file keeps a name as its line's first word,
// so they would not come back from one.
std::string_view factorKey(const char *name) {
  std::string_view key = name ? name : "";
  while (!key.empty() && isTrimBlank(key.back())) key.remove_suffix(1);
  return key;
}

// A factors file keeps a name or note on a line its reader takes up to this.
static_assert(kLongestLine == PELMUX_FACTOR_TEXT_MAX);

// A blank, tab or line break inside a name would end it on its file line
// (the blanks before it are the creators' to refuse).
bool breaksInside(std::string_view name) {
  return std::any_of(std::find_if_not(name.begin(), name.end(), isWordBreak), name.end(), isWordBreak);
}

int checkNote(const char *note) {
  const Text misfit = lineMisfit(note ? note : "", PELMUX_FACTOR_TEXT_MAX);
  return misfit.empty() ? 1 : fail(PELMUX_E_FACTOR_TEXT, "Wrong factor note: " + misfit);
}

bool allFinite(const double *values, long count) {
  for (long i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

int wrongParameters() { return fail(PELMUX_E_FACTOR_PARAMS, "Wrong parameters for factor creation"); }

// Number of doubles a keyword reads, or -1 for a count below 1.
long parameterCount(std::string_view keyword, const double *p) {
  if (keyword == "relation") return 0;
  if (keyword == "constant") return 1;
  if (keyword == "uniform" || keyword == "loguniform") return 2;
  if (keyword == "exponential" || keyword == "triangular") return 3;
  if (keyword == "piecewise uniform" || keyword == "piecewise loguniform" || keyword == "discrete") {
    if (!p || !std::isfinite(p[0]) || static_cast<long>(p[0]) < 1) return -1;
    long n = static_cast<long>(p[0]);
    return 1 + n * (keyword == "discrete" ? 2 : 3);
  }
  return 4;
}

int dispatch(std::string_view keyword, const char *name, const char *note, const double *p) {
  if (keyword == "relation") return 1;
  long count = parameterCount(keyword, p);
  if (count < 0 || (count > 0 && !p)) return wrongParameters();
  // A number that is not finite would make the factor, and every file
  // holding it, unusable.
  if (!allFinite(p, count)) return wrongParameters();
  if (keyword == "normal") return createNormalFactor(name, p[0], p[1], p[2], p[3], note);
  if (keyword == "lognormal") return createLogNormalFactor(name, p[0], p[1], p[2], p[3], note);
  if (keyword == "uniform" || keyword == "loguniform") {
    double triple[3] = {p[0], p[1], 1.0};
    return keyword == "uniform" ? createUniformFactor(name, 1, triple, note)
                                : createLogUniformFactor(name, 1, triple, note);
  }
  int n = static_cast<int>(p[0]);
  if (keyword == "piecewise uniform") return createUniformFactor(name, n, p + 1, note);
  if (keyword == "piecewise loguniform") return createLogUniformFactor(name, n, p + 1, note);
  if (keyword == "discrete") return createDiscreteFactor(name, n, p + 1, note);
  if (keyword == "weibull") return createWeibullFactor(name, p[0], p[1], p[2], p[3], note);
  if (keyword == "constant") return createConstantFactor(name, p[0], note);
  if (keyword == "exponential") return createExponentialFactor(name, p[0], p[1], p[2], note);
  if (keyword == "gamma") return createGammaFactor(name, p[0], p[1], p[2], p[3], note);
  if (keyword == "beta") return createBetaFactor(name, p[0], p[1], p[2], p[3], note);
  return createTriangularFactor(name, p[0], p[1], p[2], note);
}

bool isFactorKeyword(std::string_view k) {
  for (const char *known :
       {"normal", "lognormal", "uniform", "loguniform", "weibull", "constant", "exponential", "gamma", "beta",
        "triangular", "relation", "discrete", "piecewise loguniform", "piecewise uniform"})
    if (k == known) return true;
  return false;
}

int addFactor(const char *type, const char *name, const char *note, const double *params) {
  resetLastError();
  const Text given(factorKey(name));
  std::string_view clean = trimmed(given);
  for (char c : clean)
    if (isForbiddenNameCharacter(static_cast<unsigned char>(c))) return fail(PELMUX_E_FACTOR_NAME, kNameRule);
  if (!clean.empty() && clean.front() >= '0' && clean.front() <= '9')
    return fail(PELMUX_E_FACTOR_NAME, Text(kNameRule) + ".");
  if (breaksInside(given)) return fail(PELMUX_E_FACTOR_NAME, kNameRule);
  if (given.size() > PELMUX_FACTOR_TEXT_MAX)
    return fail(PELMUX_E_FACTOR_TEXT, "Wrong factor name: " + lineMisfit(given, PELMUX_FACTOR_TEXT_MAX));
  FactorSet &set = currentFactorSet();
  if (set.find(given) >= 0) return fail(PELMUX_E_FACTOR_DUPLICATE, "A factor with the specified name already exists");
  Text keyword = lowerCased(type);
  if (!isFactorKeyword(keyword)) return fail(PELMUX_E_FACTOR_TYPE, "Factor type incorrect");
  if (keyword != "relation" && !checkNote(note)) return 0;
  // The Stein set goes with the factors it was given for: only once the
  // factor is in, so that a refused one leaves the correlation as it was.
  if (!dispatch(keyword, given.c_str(), note, params)) return 0;
  set.clearSteinSample();
  return 1;
}

void writeParameters(const Factor &f, Seq<double> &out) {
  auto put = [&out](std::initializer_list<double> values) { out.insert(out.end(), values); };
  switch (f.getType()) {
    case kNormal:
    case kLogNormal: {
      const auto &n = static_cast<const Normal &>(f);
      put({5, n.mu, n.sigma, n.leftTruncation, n.rightTruncation});
      break;
    }
    case kWeibull: {
      const auto &w = static_cast<const Weibull &>(f);
      put({5, w.beta, w.n, w.b, w.rightTruncation});
      break;
    }
    case kGamma: {
      const auto &g = static_cast<const Gamma &>(f);
      put({5, g.r, g.lambda, g.b, g.rightTruncation});
      break;
    }
    case kBeta: {
      const auto &b = static_cast<const Beta &>(f);
      put({5, b.alpha, b.beta, b.min, b.max});
      break;
    }
    case kExponential: {
      const auto &e = static_cast<const Exponential &>(f);
      put({4, e.lambda, e.b, e.rightTruncation});
      break;
    }
    case kTriangular: {
      const auto &t = static_cast<const Triangular &>(f);
      put({4, t.lower, t.mode, t.upper});
      break;
    }
    case kConstant:
      put({2, static_cast<const Constant &>(f).value});
      break;
    case kUniform:
    case kLogUniform: {
      const auto &u = static_cast<const Uniform &>(f);
      put({3.0 * u.intervalCount() + 1});
      for (const auto &i : u.intervals) put({i->left, i->right, i->weight});
      break;
    }
    case kDiscrete: {
      const auto &d = static_cast<const Discrete &>(f);
      put({2.0 * d.pointCount() + 1});
      for (const auto &p : d.points) put({p->left, p->weight});
      break;
    }
    default:
      break;
  }
}

// The type or note of a named factor into the caller's buffer, which is
// emptied first whatever the outcome.
int copyFactorText(const char *name, char *buffer, int length, Text Factor::*field) {
  return guardExport([&] {
    boundedCopy(buffer, length > 0 ? 1 : 0, "");
    resetLastError();
    const FactorSet &set = currentFactorSet();
    int index = set.find(factorKey(name));
    if (index < 0) return fail(PELMUX_E_FACTOR_NOT_FOUND, "Factor not found");
    boundedCopy(buffer, length, set.factor(index)->*field);
    return 1;
  });
}

}  // namespace

extern "C" {

int pelmux_addFactor(const char *type, const char *name, const char *note, const double *params) {
  return guardExport([&] { return addFactor(type, name, note, params); });
}

int pelmux_modFactor(const char *oldName, const char *type, const char *name, const char *note, const double *params) {
  return guardExport([&] {
    resetLastError();
    FactorSet &set = currentFactorSet();
    int index = set.find(factorKey(oldName));
    if (index < 0) return fail(PELMUX_E_FACTOR_MODIFY_NOT_FOUND, "Factor to modify not found");
    // A refused replacement must not lose the factor it was to replace.
    FactorSet before(set);
    if (!set.remove(index)) return fail(PELMUX_E_FACTOR_MODIFY, "Error modifying factor");
    if (addFactor(type, name, note, params)) return 1;
    Text reason(lastError());
    set = before;
    setLastError(reason);
    return 0;
  });
}

int pelmux_delFactor(const char *name) {
  return guardExport([&] {
    resetLastError();
    FactorSet &set = currentFactorSet();
    int index = set.find(factorKey(name));
    if (index < 0) return fail(PELMUX_E_FACTOR_DELETE_NOT_FOUND, "Factor to delete not found");
    if (!set.remove(index)) return fail(PELMUX_E_FACTOR_DELETE, "Error deleting factor");
    set.clearSteinSample();
    return 1;
  });
}

int pelmux_delAllFactors(void) {
  return guardExport([] {
    resetLastError();
    currentFactorSet().clear();
    return 1;
  });
}

int pelmux_getFactorCount(void) {
  return guardExport([] {
    resetLastError();
    return currentFactorSet().factorCount();
  });
}

int pelmux_getFactorType(const char *name, char *buffer, int length) {
  return copyFactorText(name, buffer, length, &Factor::typeName);
}

int pelmux_getFactorNote(const char *name, char *buffer, int length) {
  return copyFactorText(name, buffer, length, &Factor::note);
}

int pelmux_getFactorParams(const char *name, double *params, int capacity) {
  return guardExport([&] {
    resetLastError();
    const FactorSet &set = currentFactorSet();
    int index = set.find(factorKey(name));
    if (index < 0) return fail(PELMUX_E_FACTOR_NOT_FOUND, "Factor not found");
    Seq<double> values;
    writeParameters(*set.factor(index), values);
    if (values.empty()) return 0;
    if (!params || capacity < static_cast<long>(values.size()))
      return fail(PELMUX_E_FACTOR_PARAMS_CAPACITY, "the number of parameters to store exceeds the space allocated");
    std::copy(values.begin(), values.end(), params);
    return 1;
  });
}

int pelmux_saveFactorCfg(const char *fileName) {
  return guardExport([&] {
    resetLastError();
    ReplacingFile file(fileName);
    if (!file.isOpen()) return fail(PELMUX_E_FACTORS_FILE_WRITE, "Error opening file for output");
    currentFactorSet().print(file.stream());
    if (!file.commit()) return fail(PELMUX_E_FACTORS_FILE_WRITE, "Error writing factors file");
    return 1;
  });
}

int pelmux_loadFactorCfg(const char *fileName) {
  return guardExport([&] {
    resetLastError();
    TextFile in;
    if (!openTextFile(in, fileName)) return fail(PELMUX_E_FACTORS_FILE_OPEN, "Error opening factors file");
    // Read aside so that a refused file leaves the current factors (and the
    // default truncations its head installs) as they are.
    Owned<FactorSet> loaded(new FactorSet);
    double left = defaultLeftTruncation(), right = defaultRightTruncation();
    auto refuse = [&](PelmuxErrorCode code, std::string_view message) {
      setDefaultTruncations(left, right);
      return fail(code, message);
    };
    unsigned long count = 0;
    const bool head = loaded->readFactorsHead(in, count);
    if (head && declaresTooManyFactors(count))
      return refuse(PELMUX_E_FACTORS_FILE_COUNT, "Error reading factors file: " + Text(std::to_string(count)) +
                                                     " factors declared, at most " +
                                                     Text(std::to_string(PELMUX_FACTORS_FILE_MAX_FACTORS)));
    if (!head || !loaded->readFactorsBody(in, count)) {
      if (!refusedForLongLine(longLineOf(in))) return refuse(PELMUX_E_FACTORS_FILE_READ, "Error reading factors file");
      setDefaultTruncations(left, right);
      return 0;
    }
    currentFactorSet() = *loaded;
    return 1;
  });
}

}  // extern "C"
