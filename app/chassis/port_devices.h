// Which device each COM index opens, by the link's rules (com_port_device.h): the user
// may map an index to another device (a USB adapter, a network line); the mapping is
// kept in the settings and handed to the link before each open. A QRV500_COM<n> that was
// already set when the program started, and the simulator of --simulate, win over the
// settings.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

#include "port/window_settings.h"

namespace kelvo {

// COM1 to COM4: the indexes the Select COM dialog offers.
using qrv500::documents::kComPortCount;

// The device of one COM index, as the next open must see it.
struct DeviceAssignment {
  int index;
  QByteArray device;  // empty: none, so that the link opens the index's default
};

class PortDevices {
 public:
  // Takes the environment of this moment as the user's own: construct it before any
  // open has applied a mapping.
  explicit PortDevices(QSettings& settings);

  static QString ComName(int index);        // "COM1" for 0; "no port" for -1
  static QString VariableName(int index);   // "QRV500_COM1" for 0
  static QString DefaultDevice(int index);  // "/dev/ttyS0" for 0

  // --simulate: every COM index opens device, whatever the environment and the settings say.
  void UseForEveryIndex(const QString& device);

  // True when the environment (or the simulation) names index's device, so that the
  // settings do not apply.
  bool IsSetByEnvironment(int index) const;
  // The user's mapping of a COM index; empty when it opens its default.
  QString Mapped(int index) const;
  // Keeps device as index's mapping; an empty name or the default removes it.
  void SetMapped(int index, const QString& device);
  // The device that port index opens; empty for a negative index.
  QString DeviceFor(int index) const;

  // The devices of the COM indexes that the environment leaves to the settings, and the
  // simulation's for every index.
  std::vector<DeviceAssignment> Assignments() const;
  // Hands them to the link. Call it on the thread that opens the port, just before the
  // open, as every call of the link.
  static void Apply(const std::vector<DeviceAssignment>& assignments);

  // The serial devices under root (normally /dev) that a user may pick: USB and ACM
  // adapters, on-board UARTs of small boards, Bluetooth lines, and the stable names of
  // /dev/serial/by-id; sorted, numbers in numeric order.
  static QStringList FoundSerialDevices(const QString& root = QStringLiteral("/dev"));

 private:
  static QString SettingsKey(int index);

  QSettings& settings_;
  std::array<QString, kComPortCount> environment_;
  QString simulated_;
};

}  // namespace kelvo
