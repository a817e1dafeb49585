#include "app/src/CalibrationViews.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/src/Bindings.h"
#include "app/src/GridView.h"
#include "app/src/ScreenFit.h"

namespace qelm::app {

using namespace qelm::calwindow;

namespace {

constexpr int kBoxWidth = 90;
// A parameter list as wide as its names; with the method column and the
// ranges beside it, the window's page fits an 800-pixel screen's width.
constexpr int kListWidth = 140;

QLineEdit* narrow(QLineEdit* box) {
  box->setMaximumWidth(kBoxWidth);
  return box;
}

QToolBar* settingsToolbar(platform::Toolbar& model) {
  auto* bar = new QToolBar;
  buildToolbar(bar, model);
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);  // the tooltips name the buttons
  return bar;
}

// The simplex choice with its two settings frames.
QWidget* methodColumn(CalibrationWindow& form) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  QGroupBox* choice = frame(form.fraSimplexOptions);
  auto* choices = new QVBoxLayout(choice);
  for (auto& [i, option] : form.chkGeneticOrNot) choices->addWidget(optionButton(option));
  layout->addWidget(choice);

  QGroupBox* single = frame(form.fraSingleSimplex);
  auto* initial = new QGridLayout(single);
  initial->addWidget(label(form.lblInitialValues), 0, 0, 1, 2);
  for (int i = 0; i < kParameterSlots; ++i) {
    initial->addWidget(label(form.lblIni(i + 1)), i + 1, 0);
    initial->addWidget(narrow(textBox(form.initialValue(i))), i + 1, 1);
  }
  layout->addWidget(single);

  QGroupBox* genetic = frame(form.fraGeneticSimplex);
  auto* settings = new QGridLayout(genetic);
  for (int i = 0; i < kGeneticSettings; ++i) {
    settings->addWidget(label(form.lblGeneticInputs(i)), i, 0);
    settings->addWidget(narrow(textBox(form.txtGeneticInputs(i))), i, 1);
  }
  layout->addWidget(genetic);
  layout->addStretch();
  return column;
}

// The parameter choices beside their ranges, and the default-range button.
QWidget* parameterRows(CalibrationWindow& form) {
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  QGroupBox* parameters = frame(form.fraParameters);
  auto* choices = new QGridLayout(parameters);
  choices->addWidget(label(form.lblSelectParameters), 0, 0, 1, 2);
  for (int i = 0; i < kParameterSlots; ++i) {
    choices->addWidget(label(form.lblParameter(i)), i + 1, 0);
    QComboBox* list = comboBox(form.cmbAutoCalParam(i));
    list->setMinimumWidth(kListWidth);
    choices->addWidget(list, i + 1, 1);
  }
  layout->addWidget(parameters, 2);
  QGroupBox* ranges = frame(form.fraRanges);
  auto* limits = new QGridLayout(ranges);
  limits->addWidget(label(form.lblMinValue), 0, 0);
  limits->addWidget(label(form.lblMaxValue), 0, 1);
  for (int i = 0; i < kParameterSlots; ++i) {
    limits->addWidget(narrow(textBox(form.txtParamMin(i))), i + 1, 0);
    limits->addWidget(narrow(textBox(form.txtParamMax(i))), i + 1, 1);
  }
  limits->addWidget(button(form.cmdImportRanges), kParameterSlots + 1, 0, 1, 2);
  layout->addWidget(ranges, 1);
  return box;
}

QWidget* objectiveRow(CalibrationWindow& form) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label(form.lblObjFunction));
  layout->addWidget(comboBox(form.cmbObjFunction), 1);
  return row;
}

QWidget* weightsRow(CalibrationWindow& form) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label(form.lblAGBweight));
  layout->addWidget(narrow(textBox(form.txtAutoCalAGBweight)));
  layout->addWidget(label(form.lblLAIweight));
  layout->addWidget(narrow(textBox(form.txtAutoCalLAIweight)));
  layout->addStretch();
  return row;
}

QWidget* actionRow(CalibrationWindow& form) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(button(form.cmdAutoCal));
  layout->addStretch();
  layout->addWidget(button(form.Command1));
  return row;
}

// One tab of the data sets: a heading row, then a row per data set made by
// `cells` from its column 1 on.
QWidget* dataSetPage(frmMultiPointAutoCal& form, const std::vector<QString>& headings,
                     const std::function<void(QGridLayout*, int row, int k)>& cells) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(label(form.lblDataSetHeader), 0, 0);
  for (std::size_t c = 0; c < headings.size(); ++c)
    if (!headings[c].isEmpty()) grid->addWidget(new QLabel(headings[c]), 0, static_cast<int>(c) + 1);
  for (int k = 0; k < kDataSets; ++k) {
    grid->addWidget(label(form.lblDataSet(k)), k + 1, 0);
    cells(grid, k + 1, k);
  }
  grid->setRowStretch(kDataSets + 1, 1);
  // Five data sets of grids need more height than a screen may have.
  return scrolled(page);
}

// A workbook name with its Select button above the grid it fills.
QWidget* workbookCell(platform::TextBox& name, platform::Button& select, platform::Grid& grid) {
  auto* cell = new QWidget;
  auto* layout = new QVBoxLayout(cell);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  top->addWidget(textBox(name), 1);
  top->addWidget(button(select));
  layout->addLayout(top);
  auto* view = new GridView(grid);
  view->setMinimumHeight(120);
  layout->addWidget(view, 1);
  return cell;
}

}  // namespace

AutoCalView::AutoCalView(frmAutoCal& form) : WindowView(form, [f = &form] { f->closeByUser(); }) {
  auto* page = new QWidget;
  auto* body = new QHBoxLayout(page);
  body->addWidget(methodColumn(form));
  auto* right = new QVBoxLayout;
  right->addWidget(objectiveRow(form));
  right->addWidget(optionButton(form.optAutoCal1));
  right->addWidget(optionButton(form.optAutoCal2));
  right->addWidget(weightsRow(form));
  right->addWidget(parameterRows(form));
  auto* results = new QGridLayout;
  results->addWidget(label(form.lblRRMSE), 0, 0);
  results->addWidget(textBox(form.txtRRMSE), 0, 1);
  results->addWidget(label(form.lblRRMSELAI), 1, 0);
  results->addWidget(textBox(form.txtRRMSELAI), 1, 1);
  right->addLayout(results);
  right->addStretch();
  body->addLayout(right, 1);
  layOut(page, settingsToolbar(form.Toolbar1), actionRow(form));
  fitScreen(QSize(900, 520));
}

MultiPointAutoCalView::MultiPointAutoCalView(frmMultiPointAutoCal& form)
    : WindowView(form, [f = &form] { f->closeByUser(); }) {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(methodColumn(form));
  auto* right = new QVBoxLayout;
  right->addWidget(objectiveRow(form));
  right->addWidget(optionButton(form.optAutoCal2));
  right->addWidget(weightsRow(form));
  right->addWidget(parameterRows(form));
  right->addStretch();
  top->addLayout(right, 1);
  outer->addLayout(top);

  auto* lower = new QHBoxLayout;
  auto* tabs = new QTabWidget;
  tabs->addTab(dataSetPage(form,
                           {form.lblInitialDate.caption().c_str(), form.lblFinalDate.caption().c_str(),
                            form.lblSowingDate.caption().c_str(), form.lblLatitude.caption().c_str()},
                           [&form](QGridLayout* g, int row, int k) {
                             g->addWidget(narrow(textBox(form.txtInitialDate(k))), row, 1);
                             g->addWidget(narrow(textBox(form.txtFinalDate(k))), row, 2);
                             g->addWidget(narrow(textBox(form.txtSowingDate(k))), row, 3);
                             g->addWidget(narrow(textBox(form.txtLatitude(k))), row, 4);
                           }),
               QString());
  tabs->addTab(dataSetPage(form, {},
                           [&form](QGridLayout* g, int row, int k) {
                             g->addWidget(
                                 workbookCell(form.txtMeteoMPAC(k), form.cmdSelectMeteoMPAC(k), form.sprMeteoMPAC(k)),
                                 row, 1);
                           }),
               QString());
  tabs->addTab(
      dataSetPage(
          form, {form.fraAGBdata.caption().c_str(), form.fraLAIdata.caption().c_str()},
          [&form](QGridLayout* g, int row, int k) {
            g->addWidget(workbookCell(form.txtAGBMeasuredMPAC(k), form.cmdAGBselectMPAC(k), form.sprAGBmeasuredMPAC(k)),
                         row, 1);
            g->addWidget(workbookCell(form.txtLAIMeasuredMPAC(k), form.cmdLAIselectMPAC(k), form.sprLAImeasuredMPAC(k)),
                         row, 2);
          }),
      QString());
  bindTabs(tabs, form.SSTab1);
  lower->addWidget(tabs, 1);

  QGroupBox* fitting = frame(form.fraFitting);
  auto* objectives = new QGridLayout(fitting);
  objectives->addWidget(label(form.lblFittingAGB), 0, 1);
  objectives->addWidget(label(form.lblFittingLAI), 0, 2);
  for (int k = 0; k < kDataSets; ++k) {
    objectives->addWidget(label(form.lblDataSet(k)), k + 1, 0);
    objectives->addWidget(textBox(form.txtRRMSE(k)), k + 1, 1);
    objectives->addWidget(textBox(form.txtRRMSELAI(k)), k + 1, 2);
  }
  objectives->setRowStretch(kDataSets + 1, 1);
  lower->addWidget(fitting);
  outer->addLayout(lower, 1);
  layOut(page, settingsToolbar(form.Toolbar1), actionRow(form));
  fitScreen(QSize(1100, 760));
}

}  // namespace qelm::app
