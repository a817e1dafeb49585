/*
 * Builds the main window's widgets from the frmMain model, using binding helpers that make widgets
 * tied to the model's controls. The constructor binds the window, menu bar and toolbar, then
 * builds seven tab pages, wraps each to scroll, and hands the tab widget to bindTabs with SSTab1.
 * Each page method returns a new parentless widget that the tab widget or a splitter adopts. Grids
 * appear as GridViews on the form's grid models, and charts as ChartViews given the form's dialog
 * service.
 */
#include "app/src/MainWindowView.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/src/Bindings.h"
#include "app/src/ChartView.h"
#include "app/src/GridView.h"
#include "app/src/PairsChartView.h"
#include "app/src/ScreenFit.h"

namespace qelm::app {

using namespace qelm::platform;

namespace {

// A label and its field on one row of a form.
void addField(QFormLayout* form, Label& caption, QWidget* field) {
  // The buddy lets the label's mnemonic move the focus to its field.
  QLabel* l = label(caption);
  l->setBuddy(field);
  form->addRow(l, field);
}

QFormLayout* newForm() {
  auto* f = new QFormLayout;
  // Fields widen with the form, and a label never wraps above its field, so a narrow window
  // scrolls instead of restacking rows.
  f->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  f->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  f->setRowWrapPolicy(QFormLayout::DontWrapRows);
  return f;
}

// A frame whose inside is a form.
QFormLayout* formIn(QGroupBox* frame) {
  // The frame takes ownership of the new layout.
  QFormLayout* f = newForm();
  frame->setLayout(f);
  return f;
}

QLineEdit* numberBox(TextBox& model) {
  QLineEdit* w = textBox(model);
  // Numeric fields are capped at 110 pixels, so they do not stretch across wide forms.
  w->setMaximumWidth(110);
  return w;
}

}  // namespace

MainWindowView::MainWindowView(window::frmMain& form, QWidget* parent) : QMainWindow(parent), form_(form) {
  bindWindow(this, form_);
  buildMenuBar(menuBar(), form_.menuBar);
  auto* bar = addToolBar("Toolbar");
  buildToolbar(bar, form_.Toolbar1);
  // A movable toolbar could be dragged off; this one stays fixed.
  bar->setMovable(false);

  // The order of the pages is the order of the tab indices that bindTabs receives.
  auto* tabs = new QTabWidget;
  // Each tab scrolls on a screen too small for its least size.
  for (QWidget* page :
       {controlTab(), cropTab(), managementTab(), weatherTab(), soilTab(), outputTab(), evaluationTab()})
    tabs->addTab(scrolled(page), QString());
  // Bound only after all pages are added, so every index it may select exists.
  bindTabs(tabs, form_.SSTab1);
  setCentralWidget(tabs);
  // Sized last, once the menu, toolbar and tabs exist.
  fitScreen();
}

// Called once, from the constructor.
void MainWindowView::fitScreen() {
  // Room for every tab's fields and both output charts with their legends;
  // on a smaller screen the window takes the free area, from its top left
  // corner, and the tabs and charts shrink with it.
  openWithinScreen(*this, QSize(1280, 860));
}

QWidget* MainWindowView::controlTab() {
  auto& f = form_;
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);

  auto* dates = newForm();
  addField(dates, f.lblInitialDate, numberBox(f.txtInitialDate));
  addField(dates, f.lblFinalDate, numberBox(f.txtFinalDate));
  addField(dates, f.lblConfigFileName, textBox(f.txtConfigFileName));
  // The date fields span both columns of row 0.
  grid->addLayout(dates, 0, 0, 1, 2);
  // The label has the page as parent because no layout adopts it.
  label(f.TempLong, page);  // hidden store of the susceptibility class

  QGroupBox* options = frame(f.fraSimulationOptions);
  auto* optionsBox = new QVBoxLayout(options);
  optionsBox->addWidget(checkBox(f.chkDiseases));
  optionsBox->addWidget(checkBox(f.chkSoil));
  QGroupBox* lai = frame(f.fraLAIoptions);
  auto* laiGrid = new QGridLayout(lai);
  // The option order matches the help buttons' numbers: row i holds help button i+1 in column 0
  // and option i across columns 1 to 3.
  OptionButton* laiOptions[] = {&f.OptionLAIqelm, &f.OptionLAIndvi, &f.OptionLAIRecalReinit, &f.OptionLAIexoDaily,
                                &f.OptionLAIexoPeriodic};
  for (int i = 0; i < 5; ++i) {
    laiGrid->addWidget(button(f.cmdLAIoptHelp(i + 1)), i, 0);
    laiGrid->addWidget(optionButton(*laiOptions[i]), i, 1, 1, 3);
  }
  auto* forcing = new QHBoxLayout;
  forcing->addWidget(label(f.Label33));
  forcing->addWidget(numberBox(f.txtDOYforcingLAI));
  forcing->addSpacing(12);
  forcing->addWidget(label(f.Label34));
  forcing->addWidget(numberBox(f.txtforcingLAI));
  forcing->addStretch();
  // The forcing fields take row 5 across all four columns, below the five option rows.
  laiGrid->addLayout(forcing, 5, 0, 1, 4);
  auto* commands = new QGridLayout;
  commands->addWidget(button(f.cmdForceLAI), 0, 0);
  commands->addWidget(button(f.cmdLAIperformanceIndex), 0, 1);
  commands->addWidget(button(f.cmdDailyExoLAI), 1, 0);
  commands->addWidget(button(f.cmdPeriodicForcing), 1, 1);
  // The two command columns share the width equally.
  commands->setColumnStretch(0, 1);
  commands->setColumnStretch(1, 1);
  laiGrid->addLayout(commands, 6, 0, 1, 4);
  // Column 3 takes the spare width, so the option buttons' text has room and the help buttons stay
  // narrow.
  laiGrid->setColumnStretch(3, 1);
  optionsBox->addWidget(lai);
  optionsBox->addStretch();
  grid->addWidget(options, 1, 0);

  QGroupBox* report = frame(f.fraReportOptions);
  auto* reportBox = new QVBoxLayout(report);
  reportBox->addWidget(optionButton(f.optReportNever));
  reportBox->addWidget(optionButton(f.optReportAlways));
  reportBox->addWidget(optionButton(f.optReportAsk));
  QGroupBox* variables = frame(f.fraOutputVariables);
  auto* varGrid = new QGridLayout(variables);
  // Thirteen boxes in two columns of seven: i=1..7 fill rows 0-6 of column 0, and i=8..13 fill
  // rows 0-5 of column 1, e.g. i=8 lands at row 0, column 1.
  for (int i = 1; i <= 13; ++i) varGrid->addWidget(checkBox(f.chkReport(i)), (i - 1) % 7, (i - 1) / 7);
  // Row 7 sits below the taller first column.
  varGrid->addWidget(button(f.cmdSelectAllVar), 7, 0, 1, 2, Qt::AlignLeft);
  reportBox->addWidget(variables);
  reportBox->addStretch();
  grid->addWidget(report, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  // The empty row 2 takes the spare height, keeping the frames at the top.
  grid->setRowStretch(2, 1);
  return page;
}

QWidget* MainWindowView::cropTab() {
  auto& f = form_;
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* description = newForm();
  addField(description, f.lblCropDescription, textBox(f.txtCropDescription));
  outer->addLayout(description);

  auto* frames = new QGridLayout;
  QGroupBox* dev = frame(f.fraDevelopment);
  auto* devForm = formIn(dev);
  addField(devForm, f.lblTbase, numberBox(f.txtTbase));
  addField(devForm, f.lblTcutoff, numberBox(f.txtTcutoff));
  addField(devForm, f.lblTSUMEM, numberBox(f.txtTSUMEM));
  addField(devForm, f.lblDLC, numberBox(f.txtDLC));
  addField(devForm, f.lblDLO, numberBox(f.txtDLO));
  addField(devForm, f.lblIDSL, comboBox(f.cmbIDSL));
  addField(devForm, f.lblTbaseAE, numberBox(f.txtTbaseAE));
  addField(devForm, f.lblTcutoffAE, numberBox(f.txtTcutoffAE));
  addField(devForm, f.lblTSUM1, numberBox(f.txtTSUM1));
  addField(devForm, f.lblTSUM2, numberBox(f.txtTSUM2));
  addField(devForm, f.lblDVSEND, numberBox(f.txtDVSEND));
  // Top-aligned, so this frame keeps its own height instead of stretching to the growth frame's
  // twelve rows.
  frames->addWidget(dev, 0, 0, Qt::AlignTop);

  QGroupBox* growth = frame(f.fraGrowth);
  auto* growthForm = formIn(growth);
  addField(growthForm, f.lblRUE, numberBox(f.txtRUE));
  addField(growthForm, f.lblK, numberBox(f.txtK));
  addField(growthForm, f.lblTb, numberBox(f.txtTb));
  addField(growthForm, f.lblTopt, numberBox(f.txtTopt));
  addField(growthForm, f.lblTmax, numberBox(f.txtTmax));
  addField(growthForm, f.lblLAIemergence, numberBox(f.txtLAIemergence));
  addField(growthForm, f.lblSLA0, numberBox(f.txtSLA0));
  addField(growthForm, f.lblSLA035, numberBox(f.txtSLA035));
  addField(growthForm, f.lblRipL0, numberBox(f.txtRipL0));
  addField(growthForm, f.lblLeafDuration, numberBox(f.txtLeafDuration));
  addField(growthForm, f.lblPanicleHeight, numberBox(f.txtPanicleHeight));
  addField(growthForm, f.lblKcFullCanopy, numberBox(f.txtKcFullCanopy));
  frames->addWidget(growth, 0, 1, Qt::AlignTop);

  QGroupBox* sterility = frame(f.fraSterility);
  auto* stBox = new QVBoxLayout(sterility);
  stBox->addWidget(checkBox(f.chkSterilityActive));
  auto* stForm = newForm();
  addField(stForm, f.Label30, numberBox(f.txtStSen));
  addField(stForm, f.Label31, numberBox(f.txtStTempThreshold));
  addField(stForm, f.Label32, comboBox(f.cmbSenDuration));
  stBox->addLayout(stForm);
  // The sterility frame spans both columns of row 1.
  frames->addWidget(sterility, 1, 0, 1, 2);
  frames->setColumnStretch(0, 1);
  frames->setColumnStretch(1, 1);
  outer->addLayout(frames);
  // The stretch keeps the frames at the top when the page is taller than they are.
  outer->addStretch();
  return page;
}

QWidget* MainWindowView::managementTab() {
  auto& f = form_;
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  auto* general = newForm();
  addField(general, f.lblManagDescription, textBox(f.txtManagDescription));
  addField(general, f.lblSowingDate, numberBox(f.txtSowingDate));
  // The descriptive fields get two thirds of the width and the location frame one third.
  top->addLayout(general, 2);
  QGroupBox* location = frame(f.fraLocation);
  auto* locForm = formIn(location);
  addField(locForm, f.lblLatitude, numberBox(f.txtLatitude));
  top->addWidget(location, 1);
  outer->addLayout(top);

  auto* inner = new QTabWidget;
  // Irrigation
  auto* irrigationPage = new QWidget;
  auto* irrigation = new QGridLayout(irrigationPage);
  QGroupBox* irr = frame(f.fraIrrigation);
  auto* irrForm = formIn(irr);
  addField(irrForm, f.lblFlooded, comboBox(f.cmbFlooded));
  auto* levels = new QHBoxLayout;
  levels->addWidget(optionButton(f.OptionFixWlevel));
  levels->addWidget(optionButton(f.OptionDynamicWlevel));
  // A layout added as a row spans the whole row, with no label.
  irrForm->addRow(levels);
  addField(irrForm, f.lblWaterLevel, numberBox(f.txtWaterLevel));
  addField(irrForm, f.lblInitialWaterLevel, numberBox(f.txtInitialWaterLevel));
  irrigation->addWidget(irr, 0, 0);
  QGroupBox* cold = frame(f.fraColdProtection);
  auto* coldForm = formIn(cold);
  coldForm->addRow(checkBox(f.optWlevelIncrease));
  addField(coldForm, f.lblPreFlowWaterLevel, numberBox(f.txtPreFlowWaterLevel));
  irrigation->addWidget(cold, 0, 1, Qt::AlignTop);
  auto* inBox = new QVBoxLayout;
  inBox->addWidget(label(f.lblDynWaterInput));
  auto* inGrid = new GridView(f.sprDynWaterInput);
  // A floor of 260 pixels, so the grid keeps several rows visible in a crowded tab.
  inGrid->setMinimumHeight(260);
  inBox->addWidget(inGrid);
  irrigation->addLayout(inBox, 1, 0);
  auto* outBox = new QVBoxLayout;
  outBox->addWidget(label(f.lblDynWaterOutput));
  auto* outGrid = new GridView(f.sprDynWaterOutput);
  outGrid->setMinimumHeight(260);
  outBox->addWidget(outGrid);
  irrigation->addLayout(outBox, 1, 1);
  // Row 1, holding the two grids, takes the spare height.
  irrigation->setRowStretch(1, 1);
  inner->addTab(irrigationPage, QString());

  // Chemical treatments
  auto* chemPage = new QWidget;
  auto* chem = new QVBoxLayout(chemPage);
  QGroupBox* blast = frame(f.fraBlast);
  auto* blastBox = new QVBoxLayout(blast);
  auto* product = newForm();
  addField(product, f.lblBlastProduct, comboBox(f.cmbBlastProduct));
  blastBox->addLayout(product);
  auto* treatments = new GridView(f.sprBlastTreatment);
  treatments->setMinimumHeight(260);
  // The treatment grid is narrow, so its width is capped rather than spread across the frame.
  treatments->setMaximumWidth(360);
  blastBox->addWidget(treatments);
  chem->addWidget(blast);
  inner->addTab(chemPage, QString());
  // Bound after both pages exist, as with SSTab1.
  bindTabs(inner, f.SSTab3);
  // The inner tabs take the height left below the top row.
  outer->addWidget(inner, 1);
  return page;
}

QWidget* MainWindowView::weatherTab() {
  auto* page = new QWidget;
  auto* box = new QVBoxLayout(page);
  // The weather grid is the page's only widget, so it takes all its room.
  box->addWidget(new GridView(form_.sprWeather));
  return page;
}

QWidget* MainWindowView::soilTab() {
  auto& f = form_;
  auto* inner = new QTabWidget;
  auto* physics = new QWidget;
  auto* box = new QVBoxLayout(physics);
  auto* notes = new QHBoxLayout;
  notes->addWidget(label(f.Label47));
  notes->addWidget(label(f.Label48));
  notes->addStretch();
  box->addLayout(notes);
  // Stretch 1 gives the grid all the height the note labels leave.
  box->addWidget(new GridView(f.sprSoilPhysics), 1);
  inner->addTab(physics, QString());
  inner->addTab(new QWidget, QString());
  bindTabs(inner, f.SSTab2);
  // The inner tab widget itself is the page; no wrapper is needed.
  return inner;
}

QWidget* MainWindowView::outputTab() {
  auto* split = new QSplitter(Qt::Vertical);
  // Both charts are given the form's dialog service.
  split->addWidget(new ChartView(form_.ChartMain, &form_.services().dialogs));
  split->addWidget(new ChartView(form_.ChartSI, &form_.services().dialogs));
  // The splitter is the page, so the user can trade height between the two charts.
  return split;
}

QWidget* MainWindowView::evaluationTab() {
  auto& f = form_;
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(label(f.Label35));
  QComboBox* variable = comboBox(f.cmbEvalVariable);
  variable->setMinimumWidth(220);
  top->addWidget(variable);
  top->addSpacing(20);
  top->addWidget(label(f.lblR2));
  top->addStretch();
  outer->addLayout(top);
  // The two charts side by side above the fitting grid, whose columns all
  // fit the window's width.
  auto* split = new QSplitter(Qt::Vertical);
  auto* charts = new QSplitter(Qt::Horizontal);
  charts->addWidget(new ChartView(f.ChartEvaluation, &f.services().dialogs));
  charts->addWidget(new PairsChartView(f.Chart1to1));
  // The evaluation chart gets three fifths of the width, and the 1:1 chart two fifths.
  charts->setStretchFactor(0, 3);
  charts->setStretchFactor(1, 2);
  split->addWidget(charts);
  split->addWidget(new GridView(f.sprFitting));
  // The charts get three fifths of the height, and the fitting grid two fifths.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  // The splitter takes all the height below the variable row.
  outer->addWidget(split, 1);
  return page;
}

}  // namespace qelm::app
