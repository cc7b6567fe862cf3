// An icon drawn from image files of known sizes ("<base>-16.png", "<base>-24.png", ...),
// each opened only when the icon is first drawn at a size that takes that file: a window
// full of tool buttons starts without reading a file for any of them, and a tool bar of
// 16-pixel buttons reads only the 16-pixel files.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QSize>
#include <QString>

#include <span>

namespace kelvo {

class SizedIconFiles : public QIconEngine {
 public:
  SizedIconFiles(QString base, std::span<const int> sizes);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override;
  QString key() const override { return QStringLiteral("SizedIconFiles"); }

 private:
  // The file an icon of all the files draws at size: the smallest at least as large,
  // else the largest.
  qsizetype FileFor(const QSize& size) const;
  const QIcon& File(qsizetype index);

  QString base_;
  QList<QSize> sizes_;
  QList<QIcon> files_;  // each made on the first draw that takes it
};

// The icon of the files base-<size>.png.
QIcon IconOfSizedFiles(const QString& base, std::span<const int> sizes);

}  // namespace kelvo
