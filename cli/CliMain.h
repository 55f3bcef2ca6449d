#pragma once

// The command line's work, with its arguments in UTF-8; the platform's entry point
// (EntryPosix.cpp, EntryWindows.cpp) calls it and returns its exit status.
int CliMain(int argc, char** argv);
