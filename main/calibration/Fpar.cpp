/*
 * Chooses how many polynomial coefficients the data support. Fparziale first reads the last record
 * of the sign file through LastRecord, so a file problem ends the call before a, covar or chisq is
 * touched. It then fits 2, 3 and, with more than four data, 4 coefficients with RegPol and keeps
 * each fit's sums of squares and residual degrees of freedom. Significant judges the F of each
 * added term, and those verdicts set ma.
 */
#include "main/calibration/Fpar.h"

#include <array>
#include <cmath>

#include "platform/format/NumberFormat.h"
#include "platform/services/Paths.h"
#include "platform/textfile/SequentialFile.h"

namespace qelm::calibration {

namespace {

constexpr int kFewestData = 4;  // the quadratic's F test needs a residual degree of freedom
constexpr std::size_t kItemsPerRecord = 3;

struct SumsOfSquares {
  double regression = 0, residual = 0;
};

// The two numbers of the last record of the file; none for an empty file.
std::optional<SumsOfSquares> LastRecord(const std::filesystem::path& file, std::string& problem) {
  platform::SequentialReader reader(file);
  if (!reader.ok()) {
    problem = reader.problem() + " The partial F test reads its sums of squares from it.";
    return std::nullopt;
  }
  std::vector<std::string> items;
  while (auto item = reader.readField()) items.push_back(std::move(*item));
  // Example: six items are two records, the last starting at item 3 and reported as record 2; five
  // items are refused.
  if (items.size() % kItemsPerRecord != 0) {
    problem = "The file " + file.string() + " holds " + std::to_string(items.size()) +
              " items: its records must each be a text and two numbers.";
    return std::nullopt;
  }
  // An empty file gives no value with problem still empty, which the caller takes as keeping the
  // analysis's own sums.
  if (items.empty()) return std::nullopt;
  const std::size_t last = items.size() - kItemsPerRecord;
  const auto& classic = platform::NumberFormat::classic();
  const auto regression = classic.parse(items[last + 1]), residual = classic.parse(items[last + 2]);
  if (!regression || !residual) {
    problem = "The file " + file.string() + ", record " + std::to_string(last / kItemsPerRecord + 1) + ": \"" +
              items[last + 1] + "\" and \"" + items[last + 2] + "\" must be numbers.";
    return std::nullopt;
  }
  return SumsOfSquares{*regression, *residual};
}

// An added term is kept when its F is significant at 5 % with 1 and df
// degrees of freedom. An F that is not a number or below 0 (sums of squares
// from the file) adds nothing; an infinite one (an exact larger fit) does.
bool Significant(double f, int df) {
  if (std::isnan(f) || f < 0) return false;
  if (std::isinf(f)) return true;
  const std::string mark = Fpar::PF(f, 1, df).mark;
  return mark == "++" || mark == " +";
}

}  // namespace

std::filesystem::path Fpar::SignFile() { return platform::workingFolder() / kSignFileName; }

std::optional<std::string> Fpar::Fparziale(const Vector& x, const Vector& y, const Vector& sig, int ndata, Vector& a,
                                           int& ma, std::vector<int>& lista, Matrix& covar, double& chisq) const {
  if (ndata < kFewestData)
    return "The partial F test needs at least " + std::to_string(kFewestData) + " data, not " + std::to_string(ndata) +
           ".";
  std::string problem;
  const std::optional<SumsOfSquares> fromFile = LastRecord(SignFile(), problem);
  if (!problem.empty()) return problem;

  // Example: ndata 5 gives top 4, with df 3, 2 and 1 for 2, 3 and 4 coefficients; ndata 4 stops at
  // the quadratic, leaving it a df of 1.
  const int top = ndata > kFewestData ? 4 : 3;
  const auto n = static_cast<std::ptrdiff_t>(ndata) + 1;
  // The analysis gets the one-based points 0..ndata only, cut short when x or y is shorter.
  const Vector xs(x.begin(), x.begin() + std::min<std::ptrdiff_t>(n, std::ssize(x)));
  const Vector ys(y.begin(), y.begin() + std::min<std::ptrdiff_t>(n, std::ssize(y)));
  // a and lista are grown so that indices 1..top exist.
  if (static_cast<int>(a.size()) <= top) a.resize(static_cast<std::size_t>(top) + 1, 0.0);
  if (static_cast<int>(lista.size()) <= top) lista.resize(static_cast<std::size_t>(top) + 1, 0);
  std::array<SumsOfSquares, 5> ss{};
  std::array<int, 5> df{};
  RegPol reg(report_);
  for (int k = 2; k <= top; ++k) {
    for (int j = 1; j <= k; ++j) lista[static_cast<std::size_t>(j)] = j;
    // Each pass overwrites a, covar and chisq, so after the loop they hold the fit of top
    // coefficients.
    if (reg.LFIT(x, y, sig, ndata, a, k, lista, k, covar, chisq) != FitStatus::Ok)
      return "The polynomial of " + std::to_string(k) + " coefficients cannot be fitted to these data.";
    const AnovaResult anova = RegPol::ANOVARegPol(xs, ys, k, a);
    ss[static_cast<std::size_t>(k)] = fromFile ? *fromFile : SumsOfSquares{anova.ssfit, anova.ssres};
    df[static_cast<std::size_t>(k)] = ndata - k;
  }
  const auto F = [&](int larger, int smaller) {
    const auto l = static_cast<std::size_t>(larger), s = static_cast<std::size_t>(smaller);
    return std::fabs(ss[l].regression - ss[s].regression) / (ss[l].residual / df[l]);
  };
  const double f3 = (ss[3].regression - ss[2].regression) / (ss[3].residual / df[3]);
  // The quadratic term is tested against the line. The cubic term is then tested against the
  // quadratic when that was kept, or else against the line. Each F is divided by the larger fit's
  // residual mean square, and only the marks "++" and " +" count.
  int choice = Significant(f3, df[3]) ? 2 : 1;
  if (top == 4 && Significant(F(4, choice == 2 ? 3 : 2), df[4])) choice = 3;
  // choice 1, 2 or 3 becomes ma 2, 3 or 4.
  ma = choice + 1;
  return std::nullopt;
}

}  // namespace qelm::calibration
