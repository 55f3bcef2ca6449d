// One Preview of the Popup Page snippet, as the window program makes it, from wherever this
// executable has been copied: prints the path the browser is asked to open, or the failure
// on standard error with status 1.
#include <cstdio>

#include "Failure.h"
#include "Fields.h"
#include "Preview.h"
#include "SourceLines.h"
#include "Unit3.h"

int main()
{
    const auto print = [](const std::string& path, quorvex::OwnerWindow) { std::fputs(path.c_str(), stdout); };
    quorvex::LineBuffer lines;
    try {
        quorvex::ShowPreview(quorvex::WritePopupPage, quorvex::FieldSet(), lines, 0, print);
    } catch (const quorvex::Failure& failure) {
        std::fputs(failure.what(), stderr);
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
