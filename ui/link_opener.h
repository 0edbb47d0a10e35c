// Hands a document path or web address to the shell, which opens it with the
// program the system has for it (a web address in the user's browser).
#pragma once

#include <string>

// The folder part of a target: everything up to and including its last
// backslash or colon; empty when it holds neither. For a web address that is
// the scheme with its colon.
std::string TargetDirectory(const std::string& target);

// Opens target in that directory and returns at once, without waiting for the
// program it starts and without reporting a failure.
void ShellOpen(const std::string& target);
