#include "shell/window/sized_icon_files.h"

#include <QPainter>

namespace kelvo {

SizedIconFiles::SizedIconFiles(QString base, std::span<const int> sizes) : base_(std::move(base)) {
  for (int size : sizes) sizes_ << QSize(size, size);
}

const QIcon& SizedIconFiles::Files() {
  if (files_.isNull())
    for (const QSize& size : sizes_)
      files_.addFile(QStringLiteral("%1-%2.png").arg(base_).arg(size.width()), size);
  return files_;
}

void SizedIconFiles::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  Files().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap SizedIconFiles::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return Files().pixmap(size, mode, state);
}

// As the files' icon answers, without opening one: the smallest file at least as large
// as size (else the largest), scaled down to size.
QSize SizedIconFiles::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
  if (sizes_.isEmpty()) return {};
  QSize best = sizes_.back();
  for (const QSize& file : sizes_)
    if (file.width() >= size.width() && file.height() >= size.height() && file.width() < best.width()) best = file;
  if (best.width() > size.width() || best.height() > size.height()) best.scale(size, Qt::KeepAspectRatio);
  return best;
}

QList<QSize> SizedIconFiles::availableSizes(QIcon::Mode, QIcon::State) { return sizes_; }

QIconEngine* SizedIconFiles::clone() const {
  auto* copy = new SizedIconFiles(base_, {});
  copy->sizes_ = sizes_;
  return copy;
}

QIcon IconOfSizedFiles(const QString& base, std::span<const int> sizes) {
  return QIcon(new SizedIconFiles(base, sizes));
}

}  // namespace kelvo
