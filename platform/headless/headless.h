// The headless backend's controls for tests: a virtual clock, scripted answers
// to message boxes, menus and modal forms (the answer may run further events
// while the box is "open", as a nested message loop would), an in-memory
// registry with the Win32 semantics, settable memory figures and a recorded
// notification icon.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/boxes.h"
#include "platform/form.h"
#include "platform/memory_os.h"
#include "platform/menu.h"
#include "platform/notify_icon.h"
#include "platform/shell_os.h"
#include "platform/timer.h"

namespace plat::headless {

struct BoxRecord {
  BoxKind kind;
  std::string title;
  std::string text;
};

// What the shell was handed for the notification icon, as in the
// first-version record: flags say which fields count.
constexpr std::uint32_t kNifMessage = 1;
constexpr std::uint32_t kNifIcon = 2;
constexpr std::uint32_t kNifTip = 4;
struct NotifyIconData {
  Form* window = nullptr;
  std::uint32_t id = 0;
  std::uint32_t flags = 0;
  std::uint32_t callbackMessage = 0;
  IconHandle icon = 0;
  char tip[64] = {};
};

struct NotifyRecord {
  NotifyOp op;
  NotifyIconData data;
};

struct MenuSnapshot {
  struct Item {
    std::string caption;
    bool checked, enabled, isDefault;
  };
  PopupMenu* menu;
  Point at;
  std::vector<Item> items;
};

struct RegValue {
  std::uint32_t type;
  std::vector<std::uint8_t> data;
};

constexpr int kCharWidth = 6;
constexpr int kBoldCharWidth = 7;

// Registry keys and file names as the program names them, upper-cased for lookup.
std::string KeyName(const std::string& path);

class World {
 public:
  void Reset();

  // Virtual clock: fires every timer that falls due, in order.
  std::uint64_t now = 0;
  void Advance(std::uint64_t ms);

  // Memory: the figures every status query returns, and the block pair.
  MemoryStatus memory;
  // Runs for every block requested and may change `memory`; false: the
  // block cannot be obtained (out of memory).
  std::function<bool(std::uint64_t size)> onAllocate;
  std::vector<std::uint64_t> allocations;
  int releases = 0;
  int statusQueries = 0;

  // Text widths (plat::TextWidth): the test's measure when it sets one,
  // otherwise a fixed pitch of kCharWidth pixels a character, kBoldCharWidth
  // in bold (the digits of the 8-point face).
  std::function<int(const Font& font, const std::string& text)> textWidth;

  // Message boxes: every box shown, and the answers, first in first out. With
  // no answer queued a box is answered OK (Confirm: No).
  std::vector<BoxRecord> boxes;
  std::deque<std::function<BoxResult(const BoxRecord&)>> boxAnswers;
  void Answer(BoxResult result) {
    boxAnswers.push_back([result](const BoxRecord&) { return result; });
  }

  // Modal forms: each script runs while the form is open and sets its result
  // (none set: Cancel, as the system's close command would).
  std::deque<std::function<void(Form&)>> modalScripts;
  // Forms brought to the front, in order.
  std::vector<Form*> raised;
  // What the backend was asked to do with the forms, in order: shown (in
  // front, or behind another), hidden, enabled or disabled, brought to the
  // front, activated with a focus given back.
  enum class FormOp { Show, ShowBeneath, Hide, Enable, Disable, BringToFront, Activate };
  struct FormEvent {
    FormOp op;
    Form* form;
    Form* other;  // ShowBeneath: the form it went behind; Activate: null
    bool operator==(const FormEvent& o) const {
      return op == o.op && form == o.form && other == o.other;
    }
  };
  std::vector<FormEvent> formEvents;
  // The forms repainted at once (Form::UpdateNow reaches the backend only
  // for a visible form), in order.
  std::vector<Form*> updatedNow;
  // Every change of a control's state that the backend was told of (a
  // window's control would repaint for each), in order.
  struct ControlChange {
    const Control* control;
    Property what;
  };
  std::vector<ControlChange> controlChanges;
  // The active form (null: none of the program's) and each form's focused
  // control, as the backend was told.
  Form* active = nullptr;
  std::map<const Form*, Control*> focus;
  // The radio item that has the focus within a focused radio group (-1: the
  // chosen one, as when the group is focused as a whole).
  int focusedItem = -1;

  // Menus: what each opened menu showed, and which item the user picks.
  std::vector<MenuSnapshot> menusShown;
  std::deque<std::function<MenuItem*(PopupMenu&)>> menuChoices;

  // The notification icon's calls, the icons the shell shows now, and whether
  // the shell answers at all (it does not while it is restarting).
  std::vector<NotifyRecord> notifications;
  std::set<std::pair<Form*, std::uint32_t>> icons;
  bool shellAcceptsIcons = true;

  // Registry: key paths and value names compare without letter case. An open
  // asking for any refused bit fails; a handle reads only with query access and
  // sets or deletes values only with set-value access, as Windows checks them.
  std::map<std::string, std::map<std::string, RegValue>> keys;
  std::map<std::string, std::uint32_t> refusedAccess;  // key name -> refused access bits
  // Key name -> the program's SetValue and DeleteValue calls on it, refused
  // ones included (the helpers below are not counted).
  std::map<std::string, int> valueWrites;
  void SetValue(const std::string& key, const std::string& name, std::uint32_t type,
                std::vector<std::uint8_t> data);
  void SetDword(const std::string& key, const std::string& name, std::uint32_t value);
  void SetString(const std::string& key, const std::string& name, const std::string& text);
  const RegValue* FindValue(const std::string& key, const std::string& name) const;
  bool HasKey(const std::string& key) const;
  int openKeys = 0;  // keys open at this moment
  // Runs before each read of a value's data (a query with a buffer), with the
  // value's name: another program that writes the value at that moment.
  std::function<void(const std::string&)> beforeValueRead;

  std::string exePath = "C:\\Program Files\\Quorvane\\KOLB.exe";
  // Files: the ones that exist besides the program's own (names compare
  // without letter case), and the long form of a short path (short -> long).
  // Every drive letter is a fixed local disk but those in `otherDrives`
  // (network, removable, no disk); a look-up of a file in `unknownFiles`
  // cannot tell (access denied); any other file is missing.
  std::set<std::string> files;
  std::map<std::string, std::string> longNames;
  std::set<char> otherDrives;  // upper-case letters
  std::set<std::string> unknownFiles;
  // Every path the program asked the file system about (look-ups and long
  // names), as it asked.
  std::vector<std::string> pathsAsked;
  void AddFile(const std::string& path) { files.insert(KeyName(path)); }
  // Environment variables (names compare without letter case) for %NAME%.
  std::map<std::string, std::string> environment{{"SYSTEMDRIVE", "C:"}};
  void AddShortName(const std::string& shortPath, const std::string& longPath) {
    longNames[KeyName(shortPath)] = longPath;
  }
  Point cursor{600, 400};
  std::string title;
  std::string thousandsSeparator = ",";  // the user's locale
  bool busyCursor = false;
  std::vector<bool> cursorHistory;
  int quitRequests = 0;
  struct ShellOpenRecord {
    std::string target, directory;
  };
  std::vector<ShellOpenRecord> shellOpened;

  // For the backend.
  struct PendingTimer {
    Timer* timer;
    std::uint64_t due;
    std::uint32_t interval;
  };
  std::vector<PendingTimer> timers;
};

World& W();

}  // namespace plat::headless
