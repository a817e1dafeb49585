#include "main/window/frmAdversities.h"

#include "main/window/VarietyTable.h"

namespace qelm::window {

frmAdversities::frmAdversities(Services& services, Label& classStore)
    : Window("frmAdversities", "QELM - Diseases"), services_(services), classStore_(classStore) {
  const char* captions[] = {"susceptible", "medium/susceptible", "medium/resistant"};
  for (int i = 0; i < 3; ++i) classes_.add(Option1.add(i, "Option1", captions[i]));
  cmbRiceVariety.onClick = [this] { cmbRiceVariety_Click(); };
  cmdSaveDeseases.onClick = [this] { cmdSaveDeseases_Click(); };
  cmdExit.onClick = [this] { cmdExit_Click(); };
}

void frmAdversities::onLoad() {
  cmbRiceVariety.clearItems();
  for (const auto& v : varietyTable()) cmbRiceVariety.addItem(std::string(v.name));
  cmbRiceVariety.setText("");
  Option1(0).setValue(true);
}

void frmAdversities::cmbRiceVariety_Click() {
  if (const auto cls = varietyClass(cmbRiceVariety.text())) Option1(*cls - 1).setValue(true);
}

void frmAdversities::cmdSaveDeseases_Click() {
  for (int i = 0; i < 3; ++i)
    if (Option1(i).value()) {
      classStore_.setCaption(std::to_string(i + 1));
      return;
    }
}

void frmAdversities::cmdExit_Click() {
  services_.windows.close(*this);
  unload();
}

}  // namespace qelm::window
