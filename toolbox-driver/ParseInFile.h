#pragma once
// Line reader of the parameter files.
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>

namespace qelm::driver {

class parseInFile {
 public:
  // Longest line returned at once; the rest of a longer line comes back as
  // the next line.
  static constexpr std::size_t maxLineLength = 999;

  // A file that cannot be opened leaves the reader closed (atEnd is true).
  parseInFile(const std::string& fileName, std::ostream& out);

  bool isOpen() const { return file_ != nullptr; }
  const std::string& fileName() const { return fileName_; }

  // True when closed or when a read has met the end of the file.
  bool atEnd() const;

  // The next line without its line end (a CR before the LF is dropped), echoed
  // as "row read in parseInFile <line>". Empty when atEnd, without echo.
  std::string readLine();

  void close();

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  int get();
  void unget(int c) { pushedBack_.push_back(static_cast<char>(c)); }
  // Consumes a line end (LF or CR LF) when one comes next.
  bool takeLineEnd();

  std::string fileName_;
  std::ostream& out_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  bool endMet_ = false;
  std::string pushedBack_;  // read ahead, returned last in first out
};

}  // namespace qelm::driver
