#pragma once
// Line reader of the parameter files.
#include <fstream>
#include <iosfwd>
#include <string>

namespace qelm::driver {

class parseInFile {
 public:
  // A file that cannot be opened leaves the reader closed (atEnd is true).
  // The file is read as the toolbox reads its own: a byte-order mark before
  // the first line is skipped.
  parseInFile(const std::string& fileName, std::ostream& out);

  bool isOpen() const { return file_.is_open(); }
  const std::string& fileName() const { return fileName_; }

  // True when closed or when a read has met the end of the file.
  bool atEnd() const;

  // The next line, whole, without its line end (every CR before the LF
  // belongs to the end, as in the toolbox's files), echoed as "row read in
  // parseInFile <line>". Empty when atEnd, without echo.
  std::string readLine();

  void close();

 private:
  std::string fileName_;
  std::ostream& out_;
  std::ifstream file_;
};

}  // namespace qelm::driver
