#pragma once
// The standard window controls as plain models: a window is a class whose
// members are these controls, named as the window names them. Commands and
// readers work on the models; a front end renders them and forwards what
// the user does through the "user" methods (pick, click, select...).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/Observable.h"

namespace qelm::platform {

struct Rgb {
  unsigned char r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class Control : public Observable {
 public:
  explicit Control(std::string name = {}) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { set(enabled_, on); }
  bool visible() const { return visible_; }
  void setVisible(bool on) { set(visible_, on); }

 protected:
  template <class T>
  void set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    notify();
  }

 private:
  std::string name_;
  bool enabled_ = true;
  bool visible_ = true;
};

// A control with a caption (labels, frames, buttons, check and option
// buttons, menu items).
class CaptionedControl : public Control {
 public:
  CaptionedControl(std::string name, std::string caption) : Control(std::move(name)), caption_(std::move(caption)) {}
  const std::string& caption() const { return caption_; }
  void setCaption(std::string c) { set(caption_, c); }

 private:
  std::string caption_;
};

class TextBox : public Control {
 public:
  explicit TextBox(std::string name, std::string text = {}) : Control(std::move(name)), text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  void setText(std::string t) { set(text_, t); }

 private:
  std::string text_;
};

// Label: a caption; some labels serve as stored values. Style attributes
// for the few labels that stand out (bold red on yellow).
class Label : public CaptionedControl {
 public:
  using CaptionedControl::CaptionedControl;
  bool bold() const { return bold_; }
  void setBold(bool on) { set(bold_, on); }
  const Rgb& foreColor() const { return fore_; }
  void setForeColor(Rgb c) { set(fore_, c); }
  const std::optional<Rgb>& backColor() const { return back_; }
  void setBackColor(Rgb c) { set(back_, std::optional<Rgb>(c)); }

 private:
  bool bold_ = false;
  Rgb fore_{};
  std::optional<Rgb> back_;
};

class Frame : public CaptionedControl {
 public:
  using CaptionedControl::CaptionedControl;
};

// Command button (also a picture button when its caption is empty).
class Button : public CaptionedControl {
 public:
  using CaptionedControl::CaptionedControl;
  std::function<void()> onClick;
  // The user presses the button; a disabled button does nothing.
  void click() {
    if (enabled() && onClick) onClick();
  }
};

// Picture box: an image by resource name, with a Click.
class PictureBox : public Control {
 public:
  PictureBox(std::string name, std::string picture) : Control(std::move(name)), picture_(std::move(picture)) {}
  const std::string& picture() const { return picture_; }
  std::function<void()> onClick;
  void click() {
    if (enabled() && onClick) onClick();
  }

 private:
  std::string picture_;
};

// Editable combo box: its Click is raised only when an entry is picked from
// the list, never by typing or by code setting the text.
class ComboBox : public Control {
 public:
  explicit ComboBox(std::string name, std::string text = {}) : Control(std::move(name)), text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  void setText(std::string t) { set(text_, t); }
  const std::vector<std::string>& items() const { return items_; }
  void addItem(std::string item) {
    items_.push_back(std::move(item));
    notify();
  }
  void clearItems() {
    items_.clear();
    notify();
  }
  int listCount() const { return static_cast<int>(items_.size()); }
  std::function<void()> onClick;
  // The user picks entry `index` of the list.
  void pick(int index) {
    if (index < 0 || index >= listCount()) return;
    setText(items_[static_cast<std::size_t>(index)]);
    if (onClick) onClick();
  }

 private:
  std::string text_;
  std::vector<std::string> items_;
};

// Check box: 0 unticked, 1 ticked, 2 greyed. Its Click also runs when code
// sets the value, so dependent controls always follow the box.
class CheckBox : public CaptionedControl {
 public:
  using CaptionedControl::CaptionedControl;
  int value() const { return value_; }
  void setValue(int v) {
    set(value_, v);
    if (onClick) onClick();
  }
  std::function<void()> onClick;
  // The user clicks: ticked and greyed become unticked, unticked ticked.
  void click() {
    if (enabled()) setValue(value_ == 0 ? 1 : 0);
  }

 private:
  int value_ = 0;
};

class OptionGroup;

// Option button: selecting one clears the others of its group.
class OptionButton : public CaptionedControl {
 public:
  using CaptionedControl::CaptionedControl;
  bool value() const { return value_; }
  // Code or user selecting the button (clears the group, raises Click).
  void setValue(bool on);
  void click() {
    if (enabled()) setValue(true);
  }
  std::function<void()> onClick;

 private:
  friend class OptionGroup;
  void setRaw(bool on) { set(value_, on); }
  bool value_ = false;
  OptionGroup* group_ = nullptr;
};

class OptionGroup {
 public:
  void add(OptionButton& b) {
    b.group_ = this;
    members_.push_back(&b);
  }
  void selected(OptionButton& b) {
    for (auto* m : members_)
      if (m != &b) m->setRaw(false);
  }
  // The first selected member, or nullptr.
  OptionButton* current() const {
    for (auto* m : members_)
      if (m->value()) return m;
    return nullptr;
  }

 private:
  std::vector<OptionButton*> members_;
};

inline void OptionButton::setValue(bool on) {
  if (on && group_) group_->selected(*this);
  setRaw(on);
  if (on && onClick) onClick();
}

// Tab strip: the current tab is read and set by number.
class TabStrip : public Control {
 public:
  TabStrip(std::string name, std::vector<std::string> captions)
      : Control(std::move(name)), captions_(std::move(captions)) {}
  int tab() const { return tab_; }
  void setTab(int t) {
    if (t >= 0 && t < tabCount()) set(tab_, t);
  }
  int tabCount() const { return static_cast<int>(captions_.size()); }
  const std::vector<std::string>& captions() const { return captions_; }

 private:
  std::vector<std::string> captions_;
  int tab_ = 0;
};

// Menu item; parents only open their submenus. The caption carries the
// access key after "&"; `shortcut` is a key name such as "F1".
class MenuItem : public CaptionedControl {
 public:
  MenuItem(std::string name, std::string caption, std::string shortcut = {})
      : CaptionedControl(std::move(name), std::move(caption)), shortcut_(std::move(shortcut)) {}
  const std::string& shortcut() const { return shortcut_; }
  std::vector<MenuItem*> children;
  std::function<void()> onClick;
  void click() {
    if (enabled() && onClick) onClick();
  }

 private:
  std::string shortcut_;
};

// Toolbar: buttons identified by key, separators, one drop-down button.
struct ToolbarButton {
  enum class Style { Default, Separator, DropDown };
  std::string key;
  std::string tooltip;
  Style style = Style::Default;
  std::string image;  // icon name, the front end's choice of picture
  struct MenuEntry {
    std::string key, text;
  };
  std::vector<MenuEntry> menu;  // entries of a drop-down button
};

class Toolbar : public Control {
 public:
  using Control::Control;
  void addButton(ToolbarButton b) {
    buttons_.push_back(std::move(b));
    notify();
  }
  const std::vector<ToolbarButton>& buttons() const { return buttons_; }
  std::function<void(const std::string& key)> onButtonClick;
  std::function<void(const std::string& entryKey)> onButtonMenuClick;
  void clickButton(const std::string& key) {
    if (enabled() && onButtonClick) onButtonClick(key);
  }
  void clickMenuEntry(const std::string& entryKey) {
    if (enabled() && onButtonMenuClick) onButtonMenuClick(entryKey);
  }

 private:
  std::vector<ToolbarButton> buttons_;
};

// Control array: elements addressed by their index (which need not start
// at 0).
template <class T>
class ControlArray {
 public:
  T& operator()(int index) { return elements_.at(index); }
  const T& operator()(int index) const { return elements_.at(index); }
  template <class... Args>
  T& add(int index, Args&&... args) {
    return elements_.try_emplace(index, std::forward<Args>(args)...).first->second;
  }
  auto begin() { return elements_.begin(); }
  auto end() { return elements_.end(); }
  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }
  int lbound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int ubound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }

 private:
  std::map<int, T> elements_;
};

}  // namespace qelm::platform
