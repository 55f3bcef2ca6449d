#include <QProcess>
#include <QString>

#include "Preview.h"

namespace quorvex {

// The desktop's default browser through xdg-open, the path as a single argument and no shell
// in between, so blanks in it need no quoting. Nothing waits for it or looks at its result.
void OpenInBrowser(const std::string& path, OwnerWindow)
{
    QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLocal8Bit(path.data(), qsizetype(path.size()))});
}

}  // namespace quorvex
