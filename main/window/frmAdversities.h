#pragma once
// The diseases window: the variety's blast susceptibility class, chosen
// from a list of varieties or directly, saved into the main window's
// class store (the caption of its label TempLong).
#include "platform/controls/Controls.h"
#include "platform/services/Services.h"
#include "platform/services/Window.h"

namespace qelm::window {

// The window's controls and services, by their short names.
using platform::Button;
using platform::ComboBox;
using platform::ControlArray;
using platform::Frame;
using platform::Label;
using platform::OptionButton;
using platform::OptionGroup;
using platform::Services;

class frmAdversities : public platform::Window {
 public:
  // classStore: the label whose caption holds the class the run reads.
  frmAdversities(Services& services, Label& classStore);

  Frame Frame1{"Frame1", "BLAST (Pyricularia grisea)"};
  Label Label1{"Label1", "Variety"};
  ComboBox cmbRiceVariety{"cmbRiceVariety"};
  ControlArray<OptionButton> Option1;
  Button cmdSaveDeseases{"cmdSaveDeseases", "Save"};
  Button cmdExit{"cmdExit", "Exit"};

  // The user closes the window with its title-bar button.
  void closeByUser() { cmdExit_Click(); }

 protected:
  void onLoad() override;

 private:
  void cmbRiceVariety_Click();
  void cmdSaveDeseases_Click();
  void cmdExit_Click();

  Services& services_;
  Label& classStore_;
  OptionGroup classes_;
};

}  // namespace qelm::window
