// An icon drawn from image files of known sizes ("<base>-16.png", "<base>-24.png", ...),
// none of which is opened before the icon is first drawn: a window full of tool buttons
// starts without reading a file for any of them.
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
  const QIcon& Files();

  QString base_;
  QList<QSize> sizes_;
  QIcon files_;  // made on the first draw
};

// The icon of the files base-<size>.png.
QIcon IconOfSizedFiles(const QString& base, std::span<const int> sizes);

}  // namespace kelvo
