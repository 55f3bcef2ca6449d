#include "Preview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "Failure.h"

namespace quorvex {

BrowserLauncher StartBrowser = &LaunchBrowser;

std::string PreviewPath()
{
    const QString path = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/preview.html");
    return QFile::encodeName(path).toStdString();
}

BrowserRequest PreviewRequest(const std::string& path)
{
    return {"open", "iexplore.exe", "-new " + path + " ", "", 1};
}

void ShowPreview(Writer writer, const FieldValues& fields, SourceLines& lines, QWidget* owner)
{
    writer(fields, lines);
    const std::string path = PreviewPath();
    WriteTextFile(path, lines.TextForm());
    lines.Clear();
    StartBrowser(PreviewRequest(path), owner);
}

}  // namespace quorvex
