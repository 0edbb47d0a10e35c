/*
 * The headless backend answers every platform call from the one shared World that W() returns:
 * each call records what it was asked there and answers from World's fields or from scripts that
 * tests queue in it. Peers tie a form, control, timer or notification icon to World. Timers wait
 * in World::timers and fire only when Advance moves the virtual clock. Registry handles are
 * numbers kept in a separate map of open keys, each pointing at an upper-cased key name in
 * World::keys.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/application.h"
#include "platform/files_os.h"
#include "platform/peers.h"
#include "platform/registry_os.h"
#include "resources/resource_names.h"

namespace plat {
namespace headless {

// A function-local static: one World for the whole process, built on the first call.
World& W() {
  static World world;
  return world;
}

// Puts every record, queue, registry key, pending timer and the clock back to their defaults; the
// open registry handles and the handle counter live outside World and are kept.
void World::Reset() {
  *this = World();
}

// Each byte goes through unsigned char, so bytes above 127 never reach toupper as negative values;
// "Software\\Abc" becomes "SOFTWARE\\ABC".
std::string KeyName(const std::string& path) {
  std::string upper = path;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Looks for the earliest due timer again after each tick, because Fire may start or stop timers
// and so change the vector. Equal due times fire in vector order. Example: a 100 ms timer started
// at 0, then Advance(250), fires at 100 and 200 and is left due at 300.
void World::Advance(std::uint64_t ms) {
  const std::uint64_t end = now + ms;
  for (;;) {
    auto next = std::min_element(timers.begin(), timers.end(),
                                 [](auto& a, auto& b) { return a.due < b.due; });
    if (next == timers.end() || next->due > end) break;
    now = next->due;
    Timer* timer = next->timer;
    next->due += next->interval;  // a repeating timer; the tick may stop it
    timer->Fire();
  }
  // A box answered inside a tick may have moved the clock on already.
  now = std::max(now, end);
}

// Key and value name are both upper-cased; a missing key is created, and an earlier value of that
// name is replaced.
void World::SetValue(const std::string& key, const std::string& name, std::uint32_t type,
                     std::vector<std::uint8_t> data) {
  keys[KeyName(key)][KeyName(name)] = RegValue{type, std::move(data)};
}

// Little-endian order: 0x12345678 is stored as the bytes 78 56 34 12.
void World::SetDword(const std::string& key, const std::string& name, std::uint32_t value) {
  SetValue(key, name, reg::kTypeDword,
           {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
}

// Adds the terminating zero to the data, so "ab" is stored as 3 bytes.
void World::SetString(const std::string& key, const std::string& name, const std::string& text) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  SetValue(key, name, reg::kTypeSz, std::move(data));
}

// The pointer aims into the map and stays valid until that value is replaced or erased.
const RegValue* World::FindValue(const std::string& key, const std::string& name) const {
  auto k = keys.find(KeyName(key));
  if (k == keys.end()) return nullptr;
  auto v = k->second.find(KeyName(name));
  return v == k->second.end() ? nullptr : &v->second;
}

bool World::HasKey(const std::string& key) const {
  return keys.count(KeyName(key)) != 0;
}

namespace {

struct HeadlessTimerPeer : TimerPeer {
  explicit HeadlessTimerPeer(Timer& t) : timer(t) {}
  // Stops first, so a restart replaces the pending entry instead of adding a second one.
  void Start(std::uint32_t ms) override {
    Stop();
    W().timers.push_back({&timer, W().now + ms, ms});
  }
  void Stop() override {
    auto& ts = W().timers;
    ts.erase(std::remove_if(ts.begin(), ts.end(), [&](auto& p) { return p.timer == &timer; }),
             ts.end());
  }
  Timer& timer;
};

struct HeadlessFormPeer : FormPeer {
  using Op = World::FormOp;
  explicit HeadlessFormPeer(Form& f) : form(f) {}
  // Clears the active form and the focus entry, so World holds no pointer to a destroyed form.
  ~HeadlessFormPeer() override {
    if (W().active == &form) W().active = nullptr;
    W().focus.erase(&form);
  }
  void Record(Op op, Form* other = nullptr) { W().formEvents.push_back({op, &form, other}); }
  // Only changes of Enabled reach World; every other property is ignored here.
  void Changed(Property what) override {
    if (what != Property::Enabled) return;
    Record(form.Enabled() ? Op::Enable : Op::Disable);
    // Windows takes the focus away from a window that it disables: whoever
    // wants it back there must remember it and give it back.
    if (!form.Enabled()) W().focus.erase(&form);
  }
  // Showing makes the form active. ShowBeneath only records the event and leaves the active form
  // as it was.
  void Show(bool) override {
    Record(Op::Show);
    W().active = &form;
  }
  void ShowBeneath(Form& above, bool) override { Record(Op::ShowBeneath, &above); }
  void Hide() override {
    Record(Op::Hide);
    if (W().active == &form) W().active = nullptr;
  }
  void BringToFront() override {
    W().raised.push_back(&form);
    Record(Op::BringToFront);
    W().active = &form;
  }
  // The focus handed in wins if it can take focus. Otherwise a remembered focus is kept, and with
  // neither the form gets its first tab stop.
  void Activate(Control* focus) override {
    Record(Op::Activate);
    W().active = &form;
    if (focus && focus->CanFocus()) {
      W().focus[&form] = focus;
    } else if (!W().focus.count(&form)) {
      // A window activated without its focus starts again at its first stop.
      if (Control* first = NextTabStop(form, nullptr, true)) W().focus[&form] = first;
    }
  }
  // focusedItem is one value for all forms; focusing a whole control resets it to -1.
  void Focus(Control& control) override {
    W().focus[&form] = &control;
    W().focusedItem = -1;
  }
  void FocusItem(RadioGroup& group, int item) override {
    W().focus[&form] = &group;
    W().focusedItem = item;
  }
  Control* FocusedControl() const override {
    auto at = W().focus.find(&form);
    return at == W().focus.end() ? nullptr : at->second;
  }
  void UpdateNow() override { W().updatedNow.push_back(&form); }
  // The script runs at once, in place of a modal message loop. With none queued the form closes
  // with mrCancel at once.
  void RunModal() override {
    if (W().modalScripts.empty()) {
      form.SetModalResult(mrCancel);
      return;
    }
    auto script = std::move(W().modalScripts.front());
    W().modalScripts.pop_front();
    script(form);
    // A script that ended the program leaves the form open, as the real modal
    // loop does when it stops for the end of the program.
    if (form.GetModalResult() == mrNone && !App().Terminated()) form.SetModalResult(mrCancel);
  }
  Form& form;
};

// Records each change that a window would have to show.
struct HeadlessControlPeer : ControlPeer {
  explicit HeadlessControlPeer(Control& c) : control(c) {}
  void Changed(Property what) override { W().controlChanges.push_back({&control, what}); }
  Control& control;
};

// Records what the shell is handed, and answers as the shell does: an icon
// is added once, and only an icon that is there can be changed or removed.
struct HeadlessNotifyIconPeer : NotifyIconPeer {
  explicit HeadlessNotifyIconPeer(NotifyIcon& i) : icon(i) {}
  // Add always sends picture and tip, whatever `fields` says. Delete sends only window and id. The
  // tip is cut to 63 characters so the zeroed array keeps its terminator. The call is recorded
  // even when the shell refuses it, and an Add of an icon already there fails.
  bool Send(NotifyOp op, std::uint8_t fields) override {
    // The record holds what the shell shows afterwards: the picture and tip
    // it keeps from before when a modify leaves them out.
    NotifyIconData data;
    data.window = &icon.Owner();
    data.id = icon.Id();
    if (op != NotifyOp::Delete) {
      if (op == NotifyOp::Add) fields = kNotifyPicture | kNotifyTip;
      data.flags =
          ((fields & kNotifyPicture) ? kNifIcon : 0) | ((fields & kNotifyTip) ? kNifTip : 0);
      data.icon = icon.Picture();
      icon.Tip().copy(data.tip, sizeof data.tip - 1);
    }
    if (op == NotifyOp::Add) {
      data.flags |= kNifMessage;
      data.callbackMessage = icon.CallbackMessage();
    }
    W().notifications.push_back({op, data});
    if (!W().shellAcceptsIcons) return false;
    const auto key = std::make_pair(data.window, data.id);
    switch (op) {
      case NotifyOp::Add:
        return W().icons.insert(key).second;
      case NotifyOp::Modify:
        return W().icons.count(key) != 0;
      case NotifyOp::Delete:
        return W().icons.erase(key) != 0;
    }
    return false;
  }
  NotifyIcon& icon;
};

// Open registry keys: handle -> key name and the access granted.
struct OpenHandle {
  std::string name;
  std::uint32_t access;
};
std::map<reg::Key, OpenHandle>& OpenKeys() {
  static std::map<reg::Key, OpenHandle> open;
  return open;
}
// Handles start at 0x100 and only count up, so a closed handle's number is never handed out again.
reg::Key nextKey = 0x100;

// Win32 error codes returned by the reg functions below.
constexpr long kOk = 0;
constexpr long kNotFound = 2;
constexpr long kAccessDenied = 5;
constexpr long kInvalidHandle = 6;
constexpr long kMoreData = 234;

// Fails when any requested bit is a refused one. The name is looked up as given, so a test's entry
// matches only when written in upper case.
bool Refused(const std::string& name, std::uint32_t access) {
  auto r = W().refusedAccess.find(name);
  return r != W().refusedAccess.end() && (r->second & access) != 0;
}

// Refusal is checked before existence, so a refused key reports access denied even when it does
// not exist. Creating adds an empty key, and each success adds one to openKeys.
long Open(const std::string& path, std::uint32_t access, reg::Key* out, bool create) {
  std::string name = KeyName(path);
  if (Refused(name, access)) return kAccessDenied;
  if (!W().HasKey(name)) {
    if (!create) return kNotFound;
    W().keys[name];
  }
  *out = nextKey++;
  OpenKeys()[*out] = {name, access};
  ++W().openKeys;
  return kOk;
}

const OpenHandle* Handle(reg::Key key) {
  auto k = OpenKeys().find(key);
  return k == OpenKeys().end() ? nullptr : &k->second;
}

}  // namespace
}  // namespace headless

using headless::W;

std::unique_ptr<ControlPeer> NewControlPeer(Control& control) {
  return std::make_unique<headless::HeadlessControlPeer>(control);
}
std::unique_ptr<FormPeer> NewFormPeer(Form& form) {
  return std::make_unique<headless::HeadlessFormPeer>(form);
}

// A form that was last active but is hidden now counts as no active form.
Form* backend::ActiveForm() {
  Form* active = W().active;
  return active && active->Visible() ? active : nullptr;
}
std::unique_ptr<TimerPeer> NewTimerPeer(Timer& timer) {
  return std::make_unique<headless::HeadlessTimerPeer>(timer);
}
std::unique_ptr<NotifyIconPeer> NewNotifyIconPeer(NotifyIcon& icon) {
  return std::make_unique<headless::HeadlessNotifyIconPeer>(icon);
}

// The menu is recorded before a choice is taken. With no choice queued it returns null, as a
// dismissed menu does.
MenuItem* TrackMenu(PopupMenu& menu, Point at) {
  headless::MenuSnapshot shot{&menu, at, {}};
  for (MenuItem* item : menu.Items()) {
    shot.items.push_back({item->Caption, item->Checked, item->Enabled, item->Default});
  }
  W().menusShown.push_back(shot);
  if (W().menuChoices.empty()) return nullptr;
  auto choose = std::move(W().menuChoices.front());
  W().menuChoices.pop_front();
  return choose(menu);
}

namespace backend {
void Initialize() {}
void SetTitle(const std::string& title) {
  W().title = title;
}
void RunLoop() {}
// Only counts quit requests; RunLoop returns at once, so nothing stops.
void PostQuit() {
  ++W().quitRequests;
}
void SetBusyCursor(bool busy) {
  W().busyCursor = busy;
  W().cursorHistory.push_back(busy);
}
std::string ThousandsSeparator() {
  return W().thousandsSeparator;
}
}  // namespace backend

MemoryStatus QueryMemoryStatus() {
  ++W().statusQueries;
  return W().memory;
}

// The size is recorded before onAllocate decides. A success returns the same fixed address every
// time, and no memory is allocated.
Block AllocateZeroFilledBlock(std::uint64_t size) {
  W().allocations.push_back(size);
  if (W().onAllocate && !W().onAllocate(size)) return Block{};
  return Block{reinterpret_cast<void*>(std::uintptr_t{0x10000}), size};
}

void ReleaseBlock(Block& block) {
  ++W().releases;
  block = Block{};
}

// With no answer queued, a Confirm box answers No and every other kind answers OK.
BoxResult ShowBox(BoxKind kind, const std::string& text) {
  headless::BoxRecord record{kind, BoxTitle(kind), text};
  W().boxes.push_back(record);
  if (W().boxAnswers.empty()) return kind == BoxKind::Confirm ? BoxResult::No : BoxResult::Ok;
  auto answer = std::move(W().boxAnswers.front());
  W().boxAnswers.pop_front();
  return answer(record);
}

// A queued answer is used up and run, but its result is thrown away.
void ShowErrorBox(const std::string& title, const std::string& text) {
  W().boxes.push_back({BoxKind::Error, title, text});
  if (!W().boxAnswers.empty()) {
    auto answer = std::move(W().boxAnswers.front());
    W().boxAnswers.pop_front();
    answer(W().boxes.back());
  }
}

// Names are compared by content; the four known ones get distinct non-zero handles in list order,
// and any other name gets 0.
IconHandle LoadResourceIcon(const char* name) {
  static const char* const kKnown[] = {res::kTrayDefaultIcon, res::kTrayDisabledIcon,
                                       res::kTrayWorkingIcon, res::kMainIcon};
  for (int i = 0; i < 4; ++i) {
    if (std::strcmp(name, kKnown[i]) == 0) return static_cast<IconHandle>(0x1000 + i);
  }
  return 0;
}

Point CursorPos() {
  return W().cursor;
}

void ShellOpenTarget(const std::string& target, const std::string& directory) {
  W().shellOpened.push_back({target, directory});
}

std::string ExecutablePath() {
  return W().exePath;
}

// The letter is upper-cased first, so 'c' and 'C' agree. Only letters in otherDrives are not
// fixed.
bool IsFixedDrive(char letter) {
  return W().otherDrives.count(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) ==
         0;
}

// The path is recorded as asked, in its own case. The program's own path is always present, and
// known files are checked before unknownFiles.
FileLookup LookUpFile(const std::string& path) {
  W().pathsAsked.push_back(path);
  const std::string name = headless::KeyName(path);
  if (name == headless::KeyName(W().exePath) || W().files.count(name) != 0) {
    return FileLookup::Present;
  }
  return W().unknownFiles.count(name) != 0 ? FileLookup::Unknown : FileLookup::Missing;
}

// Example: "%X%SYSTEMDRIVE%" keeps "%X" because X is unknown, then reuses the second % to open
// SYSTEMDRIVE and gives "%XC:". A % with no closing one is copied as it stands, and the result is
// always true.
bool ExpandEnvironment(const std::string& text, std::string* expanded) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = text.find('%', at);
    const std::size_t close = open == std::string::npos ? open : text.find('%', open + 1);
    if (close == std::string::npos) break;
    auto value = W().environment.find(headless::KeyName(text.substr(open + 1, close - open - 1)));
    if (value == W().environment.end()) {
      out += text.substr(at, close - at);  // unknown: left as it is, the second % may open one
      at = close;
      continue;
    }
    out += text.substr(at, open - at) + value->second;
    at = close + 1;
  }
  *expanded = out + text.substr(at);
  return true;
}

// An unknown path comes back unchanged, in its own letter case.
std::string LongPathName(const std::string& path) {
  W().pathsAsked.push_back(path);
  auto known = W().longNames.find(headless::KeyName(path));
  return known == W().longNames.end() ? path : known->second;
}

std::string PathInOneCase(const std::string& path) {
  return headless::KeyName(path);
}

namespace reg {

// The root is ignored, so every root shares one key space.
long OpenKey(Root, const std::string& path, std::uint32_t access, Key* out) {
  return headless::Open(path, access, out, false);
}

long CreateKey(Root, const std::string& path, std::uint32_t access, Key* out) {
  return headless::Open(path, access, out, true);
}

// Checks run in order: handle, query access, the beforeValueRead hook, then the value. The hook
// runs only for reads with a buffer. A null buffer just reports the size. A buffer too small gets
// kMoreData and the needed size, and nothing is copied: a 4-byte value read with *size 2 returns
// 234 and sets *size to 4.
long QueryValue(Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                std::uint32_t* size) {
  const auto* handle = headless::Handle(key);
  if (!handle) return headless::kInvalidHandle;
  if ((handle->access & kQueryValue) == 0) return headless::kAccessDenied;
  if (data && W().beforeValueRead) W().beforeValueRead(name);
  auto& values = W().keys[handle->name];
  auto v = values.find(headless::KeyName(name));
  if (v == values.end()) return headless::kNotFound;
  if (type) *type = v->second.type;
  auto needed = static_cast<std::uint32_t>(v->second.data.size());
  if (!data) {
    if (size) *size = needed;
    return headless::kOk;
  }
  if (!size) return 87;  // ERROR_INVALID_PARAMETER
  if (*size < needed) {
    *size = needed;
    return headless::kMoreData;
  }
  std::copy(v->second.data.begin(), v->second.data.end(), data);
  *size = needed;
  return headless::kOk;
}

// The write is counted before the access check, so refused writes count too. The data is copied
// from [data, data+size) and replaces any earlier value.
long SetValue(Key key, const std::string& name, std::uint32_t type, const std::uint8_t* data,
              std::uint32_t size) {
  const auto* handle = headless::Handle(key);
  if (!handle) return headless::kInvalidHandle;
  ++W().valueWrites[handle->name];
  if ((handle->access & kSetValue) == 0) return headless::kAccessDenied;
  W().keys[handle->name][headless::KeyName(name)] = headless::RegValue{type, {data, data + size}};
  return headless::kOk;
}

// Counted like SetValue. kNotFound when no value of that name exists.
long DeleteValue(Key key, const std::string& name) {
  const auto* handle = headless::Handle(key);
  if (!handle) return headless::kInvalidHandle;
  ++W().valueWrites[handle->name];
  if ((handle->access & kSetValue) == 0) return headless::kAccessDenied;
  return W().keys[handle->name].erase(headless::KeyName(name)) ? headless::kOk
                                                               : headless::kNotFound;
}

// A handle that is unknown or already closed returns kInvalidHandle and leaves openKeys unchanged.
long CloseKey(Key key) {
  if (!headless::OpenKeys().erase(key)) return headless::kInvalidHandle;
  --W().openKeys;
  return headless::kOk;
}

}  // namespace reg
}  // namespace plat
