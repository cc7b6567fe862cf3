/*
 * Picks one file for each requested size with FileFor() and draws it through a QIcon of its own
 * that File() makes on demand. sizes_ and files_ run in parallel, so one index serves both, and a
 * null icon marks a file not yet taken.
 */
#include "shell/window/sized_icon_files.h"

#include <QPainter>

namespace kelvo {

SizedIconFiles::SizedIconFiles(QString base, std::span<const int> sizes) : base_(std::move(base)) {
  for (int size : sizes) sizes_ << QSize(size, size);
  files_.resize(sizes_.size());
}

// With files of 16, 24 and 32 pixels, a request for 20 takes 24 and one for 48 takes 32. Without
// sizes the result is -1, which callers must check before indexing.
qsizetype SizedIconFiles::FileFor(const QSize& size) const {
  const auto area = [](const QSize& s) { return qint64{s.width()} * s.height(); };
  qsizetype smallest_enough = -1;
  qsizetype largest = -1;
  for (qsizetype i = 0; i < sizes_.size(); ++i) {
    const QSize& file = sizes_[i];
    if (largest < 0 || area(file) > area(sizes_[largest])) largest = i;
    if (file.width() >= size.width() && file.height() >= size.height() &&
        (smallest_enough < 0 || area(file) < area(sizes_[smallest_enough])))
      smallest_enough = i;
  }
  return smallest_enough >= 0 ? smallest_enough : largest;
}

const QIcon& SizedIconFiles::File(qsizetype index) {
  QIcon& file = files_[index];
  if (file.isNull())
    file.addFile(QStringLiteral("%1-%2.png").arg(base_).arg(sizes_[index].width()), sizes_[index]);
  return file;
}

void SizedIconFiles::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  // rect is in logical units: at a device pixel ratio of 2, a 16-pixel rect needs the 32-pixel
  // file to stay sharp.
  const qsizetype file = FileFor(rect.size() * painter->device()->devicePixelRatio());
  if (file >= 0) File(file).paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap SizedIconFiles::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  const qsizetype file = FileFor(size);
  return file >= 0 ? File(file).pixmap(size, mode, state) : QPixmap();
}

// As the files' icon answers, without opening one: the file's size, scaled down to size.
QSize SizedIconFiles::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
  const qsizetype file = FileFor(size);
  if (file < 0) return {};
  QSize best = sizes_[file];
  // Sizes only shrink: 24 asked for at 20x10 gives 10x10, while 32 asked for at 48 stays 32.
  if (best.width() > size.width() || best.height() > size.height()) best.scale(size, Qt::KeepAspectRatio);
  return best;
}

QList<QSize> SizedIconFiles::availableSizes(QIcon::Mode, QIcon::State) { return sizes_; }

// Copies the lists directly, as the constructor takes plain ints. QIcon shares its data, so the
// copy keeps the icons already made.
QIconEngine* SizedIconFiles::clone() const {
  auto* copy = new SizedIconFiles(base_, {});
  copy->sizes_ = sizes_;
  copy->files_ = files_;
  return copy;
}

QIcon IconOfSizedFiles(const QString& base, std::span<const int> sizes) {
  // The QIcon takes ownership of the engine.
  return QIcon(new SizedIconFiles(base, sizes));
}

}  // namespace kelvo
