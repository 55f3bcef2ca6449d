// What the core's tests, the command line's and the windows' share about snippets and files.
#pragma once

#include <string>

#include "Fields.h"
#include "Unit3.h"

namespace quorvex::test {

// The snippet's text form as the writer gives it into a fresh buffer: what every front end
// must show, save or print for these values.
std::string SnippetText(Writer writer, const FieldValues& values = FieldSet());

// A file's whole content, or "<unreadable>".
std::string FileBytes(const std::string& path);

}  // namespace quorvex::test
