#include "app/src/ShownText.h"

#include <algorithm>

#include "app/src/QtServices.h"
#include "platform/format/TextHead.h"

namespace qelm::app {

namespace {

// A UTF-16 unit comes from three UTF-8 bytes at most.
constexpr std::size_t kUtf8BytesPerUnit = 3;

}  // namespace

double narrowestCharacter(int emPixels) { return std::max(1.0, emPixels * kNarrowestShareOfEm); }

QString cutWithEllipsis(const QString& text, qsizetype keep) {
  keep = std::clamp<qsizetype>(keep, 0, text.size());
  if (keep > 0 && text[keep - 1].isHighSurrogate()) --keep;
  return text.first(keep) + QChar(kEllipsis);
}

QString shownHead(const std::string& text, qsizetype most, bool* cut) {
  const auto units = static_cast<std::size_t>(std::max<qsizetype>(most, 0));
  // Of a longer text, this head holds more units than are kept.
  const std::size_t head = (units + 1) * kUtf8BytesPerUnit;
  QString shown = toQt(text.substr(0, platform::utf8HeadLength(text, head)));
  const bool longer = shown.size() > most;
  if (cut) *cut = longer;
  return longer ? cutWithEllipsis(shown, most - 1) : shown;
}

}  // namespace qelm::app
