/*
 * Writes to a temporary file that WholeFileReplacement prepares beside the target and moves it
 * into place on commit.
 */
#include "toolbox/core/ReplacingFile.h"

#include <locale>

namespace pelmux {

ReplacingFile::ReplacingFile(const char *target)
    : replacement_(target ? std::filesystem::path(target) : std::filesystem::path()) {
  // No temporary prepared: out_ stays closed and isOpen() reports false.
  if (!replacement_.ready()) return;
  out_.open(replacement_.temporary(), std::ios::out | std::ios::trunc);
  out_.imbue(std::locale::classic());
}

bool ReplacingFile::commit() {
  if (!out_.is_open()) return false;
  out_.close();
  // close() flushes, so a write error found then makes commit fail.
  return !out_.fail() && replacement_.commit();
}

}  // namespace pelmux
