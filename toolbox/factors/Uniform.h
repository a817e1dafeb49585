// Piecewise uniform and log-uniform distributions over weighted intervals;
// Interval also carries the points of Discrete.
#pragma once

#include "toolbox/configuration/TextIo.h"
#include "toolbox/factors/Distribution.h"

namespace pelmux {

class Interval : public HeapObject {
 public:
  Interval() = default;
  Interval(const Interval &other) : left(other.left), right(other.right), weight(other.weight) {}
  virtual ~Interval() = default;
  virtual int setBounds(double l, double r);
  // Takes w when it is a valid weight, else the error text; answers 1 or 0.
  int setWeight(double w);
  // Bounds and weight of source, through the checking setters.
  void setFrom(const Interval &source);
  void setError(std::string_view text) { errorText = Text(text); }
  void print(std::ostream &out) const;
  std::istream &read(std::istream &in) { return in >> left >> right >> weight; }

  double left = 0;
  double right = 1;
  double weight = 1;
  Text errorText{"no errors"};

 protected:
  Interval(double l, double r) : left(l), right(r) {}
};

class LogInterval : public Interval {
 public:
  LogInterval() : Interval(1, 2.718281828459045) {}
  int setBounds(double l, double r) override;
};

// Accepted weights of intervals and points.
inline bool isValidWeight(double w) { return w > 0 && w <= 1; }

// The weighted lists of Uniform (intervals) and Discrete (points).
using WeightedList = Seq<Owned<Interval>>;

// 1 when the weights add up to 1; else 0 with the owner's error text set.
int checkWeightSum(Factor &owner, const WeightedList &list);
// The class lines of a record: "flag TAB count", then one line per entry.
void printWeighted(std::ostream &out, std::uint32_t flag, const WeightedList &list);
// Reads the lines printWeighted writes into an emptied list, each entry made
// by make(); a count below 1 fails the stream.
template <class Make>
std::istream &readWeighted(std::istream &in, std::uint32_t &flag, WeightedList &list, Make make) {
  list.clear();
  long count = 0;
  in >> flag >> count;
  if (!in) return in;
  // Three numbers an entry.
  if (count <= 0 || !declaredCountFits(in, static_cast<std::uint64_t>(count), 6)) {
    in.setstate(std::ios::failbit);
    return in;
  }
  for (long k = 0; k < count && in; ++k) {
    Owned<Interval> entry = make();
    if (entry->read(in)) list.push_back(std::move(entry));
  }
  return in;
}

class Uniform : public Distribution {
 public:
  static constexpr std::size_t kMostIntervals = 10000;

  Uniform();
  Uniform(const Uniform &other);
  int getType() const override { return kUniform; }
  void print(std::ostream &out) const override;
  std::istream &read(std::istream &in) override;
  Factor *clone() const override { return new Uniform(*this); }
  double mean() const override;
  double stdDev() const override;
  double cdf(double x) const override;
  double pdf(double x) const override;

  // Takes ownership on success; a refused interval stays the caller's.
  int addInterval(Owned<Interval> &interval);
  int checkWeights();
  void clearIntervals() { intervals.clear(); }
  std::size_t intervalCount() const { return intervals.size(); }
  const Interval *interval(std::size_t i) const { return i < intervals.size() ? intervals[i].get() : nullptr; }
  void removeInterval(std::size_t i);

  WeightedList intervals;

 protected:
  Uniform(const char *type, const char *defaultName);
  Uniform(const Uniform &other, const char *type);
  virtual Owned<Interval> makeInterval() const { return Owned<Interval>(new Interval); }
  // Share of the interval's weight below x, for x inside it.
  virtual double shareBelow(const Interval &in, double x) const;
  virtual double density(const Interval &in, double x) const;
};

class LogUniform : public Uniform {
 public:
  LogUniform();
  LogUniform(const LogUniform &other) : Uniform(other, "LogUniform") {}
  int getType() const override { return kLogUniform; }
  Factor *clone() const override { return new LogUniform(*this); }
  virtual double logUniformMean() const;
  virtual double logUniformStdDev() const;

 protected:
  Owned<Interval> makeInterval() const override { return Owned<Interval>(new LogInterval); }
  double shareBelow(const Interval &in, double x) const override;
  double density(const Interval &in, double x) const override;
};

}  // namespace pelmux
