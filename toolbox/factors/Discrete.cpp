/*
 * Implements the discrete distribution as an owned list of Interval points whose left end is the
 * value and whose weight is its probability, along with the text records of the constant factor
 * and of the placeholder for imported samples. Points stay in the order they were added or read.
 * cdf and discreteQuantile walk that order, so they give cumulative results only when the points
 * ascend. addPoint refuses a value already present and a full list.
 */
#include "toolbox/factors/Discrete.h"

#include "toolbox/configuration/TextIo.h"

#include <cmath>

namespace pelmux {

// Discrete ----------------------------------------------------------------

Discrete::Discrete() : Distribution("Discrete", "nonameDisc") {
  // Points 0 and 1 with weight 0.5 each: mean 0.5, stdDev 0.5.
  for (double v : {0.0, 1.0}) {
    Owned<Interval> p(new Interval);
    p->setBounds(v, v + 1);
    p->weight = 0.5;
    points.push_back(std::move(p));
  }
}

Discrete::Discrete(const Discrete &other) : Distribution(other, "Discrete") {
  for (const auto &source : other.points) {
    points.push_back(Owned<Interval>(new Interval));
    // Each copy gets its own new Interval filled by setFrom, so the two lists hold distinct point
    // objects.
    points.back()->setFrom(*source);
  }
}

int Discrete::addPoint(Owned<Interval> &point) {
  // Checked before the push, so the list may grow to kMostPoints + 1 entries.
  if (points.size() > kMostPoints) {
    setError("Too much intervals stored");
    return 0;
  }
  for (const auto &p : points)
    if (p->left == point->left) {
      setError("The new point already exists");
      return 0;
    }
  // Ownership moves to the list only on success.
  points.push_back(std::move(point));
  return 1;
}

int Discrete::checkWeights() { return checkWeightSum(*this, points); }

void Discrete::removePoint(std::size_t i) {
  // An index past the end is ignored.
  if (i < points.size()) points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
}

double Discrete::mean() const {
  double sum = 0;
  for (const auto &p : points) sum += p->weight * p->left;
  return sum;
}

double Discrete::stdDev() const {
  // Spread about the mean, not sum(w v^2) - mean^2, which loses every digit
  // for points far from 0.
  double m = mean(), variance = 0;
  for (const auto &p : points) variance += p->weight * (p->left - m) * (p->left - m);
  return std::sqrt(variance);
}

double Discrete::cdf(double x) const {
  double sum = 0;
  for (const auto &p : points) {
    // Stops at the first point above x; the defaults at x = 0.5 give 0.5.
    if (p->left > x) break;
    sum += p->weight;
  }
  return sum;
}

double Discrete::pdf(double x) const {
  for (const auto &p : points)
    if (p->left == x) return p->weight;
  return 0;
}

double Discrete::discreteQuantile(double p) const {
  if (points.empty()) return 0;
  double cumulative = points[0]->weight;
  std::size_t i = 0;
  while (p >= cumulative && i + 1 < points.size()) cumulative += points[++i]->weight;
  return points[i]->left;
}

void Discrete::print(std::ostream &out) const {
  printHead(out);
  printWeighted(out, flag, points);
}

std::istream &Discrete::read(std::istream &in) {
  if (!readHead(in)) return in;
  // A fresh Interval is made for each point read.
  return readWeighted(in, flag, points, [] { return Owned<Interval>(new Interval); });
}

// Constant ----------------------------------------------------------------

void Constant::print(std::ostream &out) const {
  printHead(out);
  printClassLine(out, flag, {value});
}

std::istream &Constant::read(std::istream &in) {
  if (readHead(in)) in >> flag >> value;
  return in;
}

// Dummy -------------------------------------------------------------------

void Dummy::print(std::ostream &out) const {
  printHead(out);
  out << flag << "\n";
}

std::istream &Dummy::read(std::istream &in) {
  // The whole name line is the name, unchecked.
  Text line;
  if (!readWholeLine(in, line, kLongestLine, WholeLine::kFactorName)) return in;
  setName(line);
  if (!readWholeLine(in, line, kLongestLine, WholeLine::kFactorNote)) return in;
  note = line;
  // The flag is read last, after the note line.
  return in >> flag;
}

}  // namespace pelmux
