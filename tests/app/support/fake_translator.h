// A translator from a table instead of a .qm file: each (context, source) pair of the
// table has its translation, every other text none.
#pragma once

#include <QCoreApplication>
#include <QTranslator>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace kelvo::test {

class FakeTranslator : public QTranslator {
 public:
  struct Entry {
    const char* context;
    const char* source;
    const char* translation;
  };

  // Installed on the application for the translator's lifetime.
  explicit FakeTranslator(std::initializer_list<Entry> entries) : entries_(entries) {
    QCoreApplication::installTranslator(this);
  }
  ~FakeTranslator() override { QCoreApplication::removeTranslator(this); }

  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    for (const Entry& entry : entries_)
      if (std::strcmp(entry.context, context) == 0 && std::strcmp(entry.source, source) == 0)
        return QString::fromUtf8(entry.translation);
    return {};
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace kelvo::test
