// Bytes as QtTest compares them, so that a failing comparison shows both sides.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

#include "Snippets.h"

namespace quorvex::test {

inline QByteArray Bytes(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

inline QByteArray FileBytes(const QString& path) { return Bytes(FileBytes(QFile::encodeName(path).toStdString())); }

}  // namespace quorvex::test
