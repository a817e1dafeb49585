#include "app/src/Bindings.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "app/src/Artwork.h"
#include "app/src/QtServices.h"

namespace qelm::app {

using namespace qelm::platform;

void follow(QObject* widget, Observable& model, std::function<void()> sync) {
  sync();
  const int id = model.subscribe(sync);
  QObject::connect(widget, &QObject::destroyed, [&model, id] { model.unsubscribe(id); });
}

void runOnceLater(QObject* context, bool& pending, std::function<void()> work) {
  if (pending) return;
  pending = true;
  QTimer::singleShot(0, context, [&pending, work = std::move(work)] {
    pending = false;
    work();
  });
}

void bindWindow(QWidget* view, Window& model) {
  view->setObjectName(QString::fromStdString(model.name()));
  follow(view, model, [view, &model] { view->setWindowTitle(toQt(model.caption())); });
}

namespace {

Qt::CheckState checkState(const CheckBox& model) {
  return model.value() == 1 ? Qt::Checked : model.value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

template <class W>
void followState(W* w, Control& model, std::function<void()> more = {}) {
  w->setObjectName(QString::fromStdString(model.name()));
  follow(w, model, [w, &model, more] {
    w->setEnabled(model.enabled());
    // Showing a widget that has no parent yet would make it a window.
    if (!model.visible())
      w->setHidden(true);
    else if (w->parentWidget())
      w->setHidden(false);
    if (more) more();
  });
}

}  // namespace

QLineEdit* textBox(TextBox& model, QWidget* parent) {
  auto* w = new QLineEdit(parent);
  followState(w, model, [w, &model] {
    const QString t = toQt(model.text());
    if (w->text() != t) w->setText(t);
  });
  QObject::connect(w, &QLineEdit::textEdited, [&model](const QString& t) { model.setText(t.toStdString()); });
  return w;
}

QComboBox* comboBox(ComboBox& model, QWidget* parent) {
  auto* w = new QComboBox(parent);
  w->setEditable(true);
  w->setInsertPolicy(QComboBox::NoInsert);
  w->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto syncing = std::make_shared<bool>(false);
  followState(w, model, [w, &model, syncing] {
    *syncing = true;
    QStringList items;
    for (const auto& i : model.items()) items << toQt(i);
    QStringList current;
    for (int i = 0; i < w->count(); ++i) current << w->itemText(i);
    if (current != items) {
      w->clear();
      w->addItems(items);
    }
    const QString t = toQt(model.text());
    if (w->currentText() != t) w->setEditText(t);
    *syncing = false;
  });
  // A pick from the list raises the model's Click; typing only sets its text.
  QObject::connect(w, &QComboBox::activated, [&model, syncing](int index) {
    if (!*syncing) model.pick(index);
  });
  QObject::connect(w, &QComboBox::editTextChanged, [&model, syncing](const QString& t) {
    if (!*syncing) model.setText(t.toStdString());
  });
  return w;
}

QCheckBox* checkBox(CheckBox& model, QWidget* parent) {
  auto* w = new QCheckBox(toQt(model.caption()), parent);
  followState(w, model, [w, &model] {
    w->setText(toQt(model.caption()));
    const Qt::CheckState s = checkState(model);
    w->setTristate(model.value() == 2);
    if (w->checkState() != s) w->setCheckState(s);
  });
  QObject::connect(w, &QCheckBox::clicked, [w, &model] {
    model.click();
    // The model decides the state; show it even when it did not change.
    w->setCheckState(checkState(model));
  });
  return w;
}

QRadioButton* optionButton(OptionButton& model, QWidget* parent) {
  auto* w = new QRadioButton(toQt(model.caption()), parent);
  w->setAutoExclusive(false);  // the model's group decides
  followState(w, model, [w, &model] {
    w->setText(toQt(model.caption()));
    w->setChecked(model.value());
  });
  QObject::connect(w, &QRadioButton::clicked, [w, &model] {
    model.click();
    w->setChecked(model.value());
  });
  return w;
}

namespace {

// A label's look as its model gives it: bold, fore and back colours.
QString labelStyle(const Label& model) {
  QString style;
  if (model.bold()) style += "font-weight: bold;";
  const Rgb f = model.foreColor();
  if (f != Rgb{}) style += QString("color: rgb(%1,%2,%3);").arg(f.r).arg(f.g).arg(f.b);
  if (const auto b = model.backColor())
    style += QString("background-color: rgb(%1,%2,%3);").arg(b->r).arg(b->g).arg(b->b);
  return style;
}

// A path on one line, elided in the middle to the label's width (both ends
// of a path say the most: the disk or home, and the file). The label asks
// for no width, so a long path never widens its window.
class PathLabel : public QLabel {
 public:
  explicit PathLabel(QWidget* parent) : QLabel(parent) { setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed); }
  void setPath(const QString& path) {
    path_ = path;
    setToolTip(path);
    elide();
  }
  QSize sizeHint() const override { return minimumSizeHint(); }
  QSize minimumSizeHint() const override {
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom());
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    elide();
  }

 private:
  void elide() { setText(fontMetrics().elidedText(path_, Qt::ElideMiddle, contentsRect().width())); }
  QString path_;
};

}  // namespace

QLabel* label(Label& model, QWidget* parent) {
  auto* w = new QLabel(parent);
  followState(w, model, [w, &model] {
    w->setText(toQt(model.caption()));
    w->setStyleSheet(labelStyle(model));
  });
  return w;
}

QLabel* pathLabel(Label& model, QWidget* parent) {
  auto* w = new PathLabel(parent);
  followState(w, model, [w, &model] {
    w->setStyleSheet(labelStyle(model));  // first: a bold font takes more room
    w->setPath(toQt(model.caption()));
  });
  return w;
}

QPushButton* button(Button& model, QWidget* parent) {
  auto* w = new QPushButton(parent);
  followState(w, model, [w, &model] {
    if (model.caption().empty()) {
      // A picture button: a small question-mark picture.
      w->setIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion));
      w->setFixedSize(26, 24);
      w->setToolTip("Explain this option");
    } else {
      w->setText(toQt(model.caption()));
    }
  });
  QObject::connect(w, &QPushButton::clicked, [&model] { model.click(); });
  return w;
}

QGroupBox* frame(Frame& model, QWidget* parent) {
  auto* w = new QGroupBox(parent);
  followState(w, model, [w, &model] { w->setTitle(toQt(model.caption())); });
  return w;
}

void bindTabs(QTabWidget* tabs, TabStrip& model) {
  tabs->setObjectName(QString::fromStdString(model.name()));
  for (int i = 0; i < tabs->count() && i < model.tabCount(); ++i)
    tabs->setTabText(i, toQt(model.captions()[static_cast<std::size_t>(i)]));
  follow(tabs, model, [tabs, &model] {
    if (tabs->currentIndex() != model.tab() && model.tab() < tabs->count()) tabs->setCurrentIndex(model.tab());
  });
  QObject::connect(tabs, &QTabWidget::currentChanged, [&model](int index) { model.setTab(index); });
}

namespace {

void addMenuItems(QMenu* menu, const std::vector<MenuItem*>& items) {
  for (MenuItem* item : items) {
    if (!item->children.empty()) {
      QMenu* sub = menu->addMenu(toQt(item->caption()));
      sub->setObjectName(QString::fromStdString(item->name()));
      addMenuItems(sub, item->children);
      continue;
    }
    QAction* a = menu->addAction(toQt(item->caption()));
    a->setObjectName(QString::fromStdString(item->name()));
    if (!item->shortcut().empty()) {
      a->setShortcut(QKeySequence(QString::fromStdString(item->shortcut())));
      a->setShortcutContext(Qt::ApplicationShortcut);
    }
    follow(a, *item, [a, item] {
      a->setEnabled(item->enabled());
      a->setVisible(item->visible());
    });
    QObject::connect(a, &QAction::triggered, [item] { item->click(); });
  }
}

}  // namespace

void buildMenuBar(QMenuBar* bar, const std::vector<MenuItem*>& menus) {
  for (MenuItem* m : menus) {
    QMenu* menu = bar->addMenu(toQt(m->caption()));
    menu->setObjectName(QString::fromStdString(m->name()));
    addMenuItems(menu, m->children);
  }
}

void buildToolbar(QToolBar* bar, Toolbar& model) {
  bar->setObjectName(QString::fromStdString(model.name()));
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setIconSize(QSize(24, 24));
  for (const ToolbarButton& b : model.buttons()) {
    if (b.style == ToolbarButton::Style::Separator) {
      bar->addSeparator();
      continue;
    }
    QAction* a = bar->addAction(toolbarIcon(b.image), QString::fromStdString(b.key));
    a->setObjectName(QString::fromStdString("Toolbar1_" + b.key));
    a->setToolTip(QString::fromStdString(b.tooltip));
    const std::string key = b.key;
    QObject::connect(a, &QAction::triggered, [&model, key] { model.clickButton(key); });
    if (b.style == ToolbarButton::Style::DropDown) {
      auto* menu = new QMenu(bar);
      for (const auto& entry : b.menu) {
        QAction* e = menu->addAction(QString::fromStdString(entry.text));
        const std::string entryKey = entry.key;
        QObject::connect(e, &QAction::triggered, [&model, entryKey] { model.clickMenuEntry(entryKey); });
      }
      a->setMenu(menu);
      if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
        tb->setPopupMode(QToolButton::MenuButtonPopup);
    }
  }
  follow(bar, model, [bar, &model] { bar->setEnabled(model.enabled()); });
}

}  // namespace qelm::app
