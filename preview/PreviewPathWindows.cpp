// Where the preview goes on Windows: beside the program, as the shell's request expects.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "Preview.h"

namespace quorvex {

std::string ProgramFolder()
{
    return QFile::encodeName(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())).toStdString();
}

std::string PreviewPath() { return ProgramFolder() + "\\preview.html"; }

}  // namespace quorvex
