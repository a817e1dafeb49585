#pragma once
// Line reader of the parameter files.
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace pelmux {
class TextFile;
}

namespace qelm::driver {

// The longest line a parameter file may hold: a factor line of the longest
// name the toolbox takes (65,535 bytes), the longest type keyword and the
// most numbers a factor line gives (a discrete factor of maxDiscretePoints
// points), each written in full precision (24 characters) after a blank. A
// longer line is no parameter file's, and is not read to its end.
extern const std::size_t longestParameterLine;

// The most bytes of a line the driver echoes, as many as lines held before
// they were read whole.
inline constexpr std::size_t longestEcho = 999;

// A line as the driver shows it: whole when it has at most longestEcho
// bytes, else its start, "..." and how long it was ("(1234567 bytes)").
std::string shownLine(std::string_view line);

class parseInFile {
 public:
  // A file that cannot be opened leaves the reader closed (atEnd is true).
  // The file is read as the toolbox reads its own (byte-order marks, UTF-16
  // text and CR line ends alike).
  parseInFile(const std::string& fileName, std::ostream& out);
  ~parseInFile();

  bool isOpen() const;
  const std::string& fileName() const { return fileName_; }

  // True when closed or when a read has met the end of the file.
  bool atEnd() const;

  // The next line, whole, without its line end (every CR before the LF
  // belongs to the end, as in the toolbox's files), echoed as "row read in
  // parseInFile <line>" (shownLine). Empty when atEnd, without echo. A line
  // longer than longestParameterLine ends the reading: its start comes back
  // and lineTooLong() is true.
  std::string readLine();

  // The number (from 1) of the line read last.
  std::size_t lineNumber() const { return lineNumber_; }
  bool lineTooLong() const { return tooLong_; }
  // True when the file turned out to be UTF-16 text cut after half a
  // character (an odd last byte): the reading ends without the line read.
  bool cut() const { return cut_; }

  void close();

 private:
  std::string fileName_;
  std::ostream& out_;
  std::unique_ptr<pelmux::TextFile> file_;
  std::size_t lineNumber_ = 0;
  bool tooLong_ = false;
  bool cut_ = false;
};

}  // namespace qelm::driver
