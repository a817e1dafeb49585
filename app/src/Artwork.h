#pragma once
// The program's pictures, drawn in code: toolbar icons and the artwork of
// the About box.
#include <QIcon>
#include <QPixmap>
#include <string>

namespace qelm::app {

QIcon toolbarIcon(const std::string& name);
QPixmap splashBackground(const QSize& size);
QPixmap splashPicture(const QSize& size);

}  // namespace qelm::app
