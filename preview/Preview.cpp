#include "Preview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "Failure.h"

namespace quorvex {

BrowserOpener StartBrowser = &OpenInBrowser;

std::string PreviewPath()
{
    const QString path = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/preview.html");
    return QFile::encodeName(path).toStdString();
}

void ShowPreview(Writer writer, const FieldValues& fields, SourceLines& lines, OwnerWindow owner)
{
    writer(fields, lines);
    const std::string path = PreviewPath();
    WriteTextFile(path, lines.TextForm());
    lines.Clear();
    StartBrowser(path, owner);
}

}  // namespace quorvex
