#pragma once
// Widgets bound to control models: each widget shows its model and follows
// its changes, and forwards what the user does to the model's user actions.
// A widget's object name is its control's name.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>

#include "platform/controls/Controls.h"
#include "platform/services/Window.h"

namespace qelm::app {

// Runs sync now and whenever the model changes, until the widget goes.
void follow(QObject* widget, platform::Observable& model, std::function<void()> sync);

// Runs work once the events queued now have run, however often it is asked
// for meanwhile (pending says it is), and not once context has gone.
void runOnceLater(QObject* context, bool& pending, std::function<void()> work);

// A window model's view: named after its window, its title following the
// window's caption.
void bindWindow(QWidget* view, platform::Window& model);

QLineEdit* textBox(platform::TextBox& model, QWidget* parent = nullptr);
QComboBox* comboBox(platform::ComboBox& model, QWidget* parent = nullptr);
QCheckBox* checkBox(platform::CheckBox& model, QWidget* parent = nullptr);
QRadioButton* optionButton(platform::OptionButton& model, QWidget* parent = nullptr);
QLabel* label(platform::Label& model, QWidget* parent = nullptr);
// A label that shows a path: on one line, elided in the middle to the
// label's width, the whole path in its tooltip.
QLabel* pathLabel(platform::Label& model, QWidget* parent = nullptr);
QPushButton* button(platform::Button& model, QWidget* parent = nullptr);
QGroupBox* frame(platform::Frame& model, QWidget* parent = nullptr);
// The tab strip's pages are added by the caller; their texts are the
// model's captions, and the current tab follows the model both ways.
void bindTabs(QTabWidget* tabs, platform::TabStrip& model);
void buildMenuBar(QMenuBar* bar, const std::vector<platform::MenuItem*>& menus);
void buildToolbar(QToolBar* bar, platform::Toolbar& model);

}  // namespace qelm::app
