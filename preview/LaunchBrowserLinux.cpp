#include <QProcess>
#include <QString>
#include <string_view>

#include "Preview.h"

namespace quorvex {

namespace {

// The request is written for Internet Explorer ("-new PATH "); here only the document
// matters, so the path is taken back out of the parameters.
std::string_view DocumentOf(std::string_view parameters)
{
    constexpr std::string_view kNewWindow = "-new ";
    if (parameters.starts_with(kNewWindow))
        parameters.remove_prefix(kNewWindow.size());
    if (parameters.ends_with(' '))
        parameters.remove_suffix(1);
    return parameters;
}

}  // namespace

// The desktop's default browser through xdg-open, the path as a single argument and no shell
// in between, so blanks in it need no quoting.
void LaunchBrowser(const BrowserRequest& request, QWidget*)
{
    const std::string_view document = DocumentOf(request.parameters);
    QProcess::startDetached(QStringLiteral("xdg-open"),
                            {QString::fromLocal8Bit(document.data(), qsizetype(document.size()))});
}

}  // namespace quorvex
