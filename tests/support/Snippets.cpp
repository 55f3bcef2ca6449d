/*
 * Runs a snippet writer into a fresh buffer, and reads files in binary so that line endings
 * survive.
 */
#include "Snippets.h"

#include <fstream>
#include <sstream>

#include "SourceLines.h"

namespace quorvex::test {

std::string SnippetText(Writer writer, const FieldValues& values)
{
    LineBuffer lines;
    writer(values, lines);
    return lines.TextForm();
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<unreadable>";
    std::ostringstream bytes;
    // An empty file inserts nothing and sets bytes' failbit; str() still gives "".
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace quorvex::test
