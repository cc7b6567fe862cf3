// The lock states of the display's keyboard: on X11 the XKB indicators of the core
// keyboard, read through the connection Qt already holds and followed on XKB's
// indicator events, from the first turn of the event loop on. A display that gives none
// (Wayland, offscreen) has no states.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace kelvo {

struct KeyboardLocks {
  bool caps = false;
  bool num = false;
  bool scroll = false;
  friend bool operator==(const KeyboardLocks&, const KeyboardLocks&) = default;
};

class DisplayKeyboardLocks : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit DisplayKeyboardLocks(QObject* parent = nullptr);
  ~DisplayKeyboardLocks() override;

  // Empty where the display tells no lock states.
  std::optional<KeyboardLocks> Current() const { return locks_; }

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

 signals:
  void changed(kelvo::KeyboardLocks locks);

 private:
  void Start();
  bool ConnectToXkb();
  void Read();

  xcb_connection_t* connection_ = nullptr;
  std::uint8_t xkb_first_event_ = 0;
  std::uint32_t indicator_atoms_[3] = {};
  std::uint8_t lock_modifiers_[3] = {};
  std::optional<KeyboardLocks> locks_;
};

}  // namespace kelvo
