#pragma once
// The pictures the in-process libraries' windows name: the statistics
// library's splash artwork and the evapotranspiration library's logo,
// drawn in code like the program's own.
#include <QPixmap>
#include <string>

namespace qelm::app {

// The picture called `name`, drawn at `size`; a plain grey tile for a name
// this front end does not know.
QPixmap libraryPicture(const std::string& name, const QSize& size);

}  // namespace qelm::app
