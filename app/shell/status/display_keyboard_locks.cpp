#include "shell/status/display_keyboard_locks.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
// xkb.h names a member "explicit"; C++ reserves the word.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kelvo {

namespace {

constexpr auto kCoreKeyboard = static_cast<xcb_xkb_device_spec_t>(XCB_XKB_ID_USE_CORE_KBD);
constexpr auto kDefaultLedClass = static_cast<xcb_xkb_led_class_spec_t>(XCB_XKB_LED_CLASS_DFLT_XI_CLASS);
constexpr auto kDefaultLeds = static_cast<xcb_xkb_id_spec_t>(XCB_XKB_ID_DFLT_XI_ID);

struct LockKey {
  const char* indicator;  // XKB's name of its indicator, as xkbcomp's keymaps give it
  xcb_keysym_t keysym;    // the key that locks it
};

// In the order of KeyboardLocks' members.
constexpr std::array<LockKey, 3> kLockKeys = {{
    {"Caps Lock", 0xffe5},
    {"Num Lock", 0xff7f},
    {"Scroll Lock", 0xff14},
}};

constexpr auto kWatchedEvents = static_cast<std::uint16_t>(XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY |
                                                           XCB_XKB_EVENT_TYPE_STATE_NOTIFY);

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Own(Reply* reply) {
  return {reply, &std::free};
}

// The core keyboard's modifier map and keysyms, asked for together.
struct KeyboardMaps {
  xcb_keycode_t first = 0;
  std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> modifiers{nullptr, &std::free};
  std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> keyboard{nullptr, &std::free};
};

// The real modifiers whose rows in the core modifier map hold a key of keysym.
std::uint8_t ModifiersOfKeysym(const KeyboardMaps& maps, xcb_keysym_t keysym) {
  if (!maps.modifiers || !maps.keyboard || maps.keyboard->keysyms_per_keycode == 0) return 0;
  const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(maps.modifiers.get());
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(maps.keyboard.get());
  const int per_keycode = maps.keyboard->keysyms_per_keycode;
  const int keysym_count = xcb_get_keyboard_mapping_keysyms_length(maps.keyboard.get());
  const int per_modifier = maps.modifiers->keycodes_per_modifier;
  std::uint8_t mask = 0;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int k = 0; k < per_modifier; ++k) {
      const xcb_keycode_t keycode = keycodes[modifier * per_modifier + k];
      if (keycode < maps.first) continue;
      const int row = (keycode - maps.first) * per_keycode;
      for (int column = 0; column < per_keycode && row + column < keysym_count; ++column)
        if (keysyms[row + column] == keysym) mask = static_cast<std::uint8_t>(mask | (1u << modifier));
    }
  }
  return mask;
}

}  // namespace

DisplayKeyboardLocks::DisplayKeyboardLocks(QObject* parent) : QObject(parent) {
  // Asked once the window is up: the server's answers need not hold up its first showing.
  QMetaObject::invokeMethod(this, &DisplayKeyboardLocks::Start, Qt::QueuedConnection);
}

void DisplayKeyboardLocks::Start() {
  if (!ConnectToXkb()) return;
  QCoreApplication::instance()->installNativeEventFilter(this);
  Read();
}

DisplayKeyboardLocks::~DisplayKeyboardLocks() {
  if (connection_ != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DisplayKeyboardLocks::ConnectToXkb() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                 : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return false;
  xcb_connection_t* connection = x11->connection();
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xkb_id);
  if (extension == nullptr || !extension->present) return false;
  // Every request goes out before the first reply is awaited: one round trip, not ten.
  const auto use_cookie = xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION);
  std::array<xcb_intern_atom_cookie_t, kLockKeys.size()> atom_cookies{};
  for (std::size_t i = 0; i < kLockKeys.size(); ++i)
    atom_cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(kLockKeys[i].indicator)),
                                      kLockKeys[i].indicator);
  const xcb_setup_t* setup = xcb_get_setup(connection);
  KeyboardMaps maps;
  maps.first = setup->min_keycode;
  const auto modifiers_cookie = xcb_get_modifier_mapping(connection);
  const auto keyboard_cookie = xcb_get_keyboard_mapping(
      connection, maps.first, static_cast<std::uint8_t>(setup->max_keycode - maps.first + 1));
  auto use = Own(xcb_xkb_use_extension_reply(connection, use_cookie, nullptr));
  maps.modifiers.reset(xcb_get_modifier_mapping_reply(connection, modifiers_cookie, nullptr));
  maps.keyboard.reset(xcb_get_keyboard_mapping_reply(connection, keyboard_cookie, nullptr));
  for (std::size_t i = 0; i < kLockKeys.size(); ++i) {
    auto atom = Own(xcb_intern_atom_reply(connection, atom_cookies[i], nullptr));
    indicator_atoms_[i] = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    lock_modifiers_[i] = ModifiersOfKeysym(maps, kLockKeys[i].keysym);
  }
  if (!use || !use->supported) return false;
  // Adds these two to what Qt selects of XKB's events; Qt handles more state events alike.
  xcb_xkb_select_events(connection, kCoreKeyboard, kWatchedEvents, 0, kWatchedEvents, 0, 0, nullptr);
  xcb_flush(connection);
  connection_ = connection;
  xkb_first_event_ = extension->first_event;
  return true;
}

// A lock is on when its indicator is lit, or when the modifier its key locks is locked:
// a server with no LEDs to drive (Xvfb, some remote displays) lights no indicator.
void DisplayKeyboardLocks::Read() {
  const auto state_cookie = xcb_xkb_get_state(connection_, kCoreKeyboard);
  std::array<xcb_xkb_get_named_indicator_cookie_t, kLockKeys.size()> cookies{};
  for (std::size_t i = 0; i < cookies.size(); ++i)
    cookies[i] = xcb_xkb_get_named_indicator(connection_, kCoreKeyboard, kDefaultLedClass, kDefaultLeds,
                                             indicator_atoms_[i]);
  auto state = Own(xcb_xkb_get_state_reply(connection_, state_cookie, nullptr));
  const std::uint8_t locked = state ? state->lockedMods : 0;
  std::array<bool, kLockKeys.size()> on{};
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    auto indicator = Own(xcb_xkb_get_named_indicator_reply(connection_, cookies[i], nullptr));
    on[i] = (indicator && indicator->found && indicator->on) || (locked & lock_modifiers_[i]) != 0;
  }
  const KeyboardLocks locks{on[0], on[1], on[2]};
  if (locks_ == locks) return;
  locks_ = locks;
  emit changed(locks);
}

bool DisplayKeyboardLocks::nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) {
  if (event_type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != xkb_first_event_) return false;
  // Every XKB event shares one event code; the second byte says which it is.
  const auto xkb_type = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event)->xkbType;
  if (xkb_type == XCB_XKB_INDICATOR_STATE_NOTIFY || xkb_type == XCB_XKB_STATE_NOTIFY) Read();
  return false;
}

}  // namespace kelvo
