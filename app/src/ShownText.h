#pragma once
// The head of a long text that a view hands to Qt. Qt lays out every
// character it is given, and some of its widgets cost more than the length
// of their text (a chart's titles, a message box's label), so a view hands
// over no more than its screen could show and keeps the whole text in the
// model.
#include <QString>
#include <string>

namespace qelm::app {

// No character that shows is narrower than a tenth of its font's em (the
// thinnest spaces; letters take a quarter or more), nor than a pixel.
inline constexpr double kNarrowestShareOfEm = 0.1;
inline constexpr char16_t kEllipsis = u'\u2026';

// The pixels of the narrowest character of a font of `emPixels`.
double narrowestCharacter(int emPixels);

// The model's text (UTF-8, a carriage return breaking a line) as Qt shows
// it, cut to `most` UTF-16 units, the ending ellipsis included, when it is
// longer. Only the head that can be kept is converted. `cut`, when given,
// is set when the text was cut.
QString shownHead(const std::string& text, qsizetype most, bool* cut = nullptr);

// `text` cut to its first `keep` units and an ellipsis; a character is not
// split.
QString cutWithEllipsis(const QString& text, qsizetype keep);

}  // namespace qelm::app
