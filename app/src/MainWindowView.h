#pragma once
// The main window on screen: menus, toolbar and the seven tabs with their
// fields, grids and charts.
#include <QMainWindow>

#include "main/window/frmMain.h"

namespace qelm::app {

class MainWindowView : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindowView(window::frmMain& form, QWidget* parent = nullptr);
  window::frmMain& form() { return form_; }

 private:
  QWidget* controlTab();
  QWidget* cropTab();
  QWidget* managementTab();
  QWidget* weatherTab();
  QWidget* soilTab();
  QWidget* outputTab();
  QWidget* evaluationTab();
  // Opens within the screen's free area (the desktop less its panels).
  void fitScreen();
  window::frmMain& form_;
};

}  // namespace qelm::app
