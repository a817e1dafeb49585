// A plain sample file, as the Stein correlation and the sample import read
// it: the run count and the factor count on the first line, one factor name
// per line, then the values row by row, separated by white space.
#pragma once

#include "toolbox/configuration/SampleDesign.h"
#include "toolbox/core/Heap.h"

#include <istream>

namespace pelmux {

// Reads the two counts and the rest of their line; false when either is
// not a number.
bool readPlainSampleHead(std::istream &in, long &runs, long &count);

// The names and the rows after the head. A name is the line's first word;
// it may not start with a digit or hold a character names forbid. False
// when a name or a value is missing or wrong, or the counts do not give a
// sample (none below 1, the cells within the sample's reach); the values
// are read before the sample is sized, so a header that promises more than
// the file holds allocates nothing. `sample` must be empty.
bool readPlainSampleBody(std::istream &in, long runs, long count, Seq<Text> &names, SampleDesign &sample);

}  // namespace pelmux
