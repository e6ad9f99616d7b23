// The environment of a test's child process (POSIX): the test's own, less what the child must not
// see, plus what it is given, in the form exec takes.
#pragma once

#include <string>
#include <vector>

// Every variable of this process whose name `kept` accepts, then `added` ("NAME=value" each).
std::vector<std::string> ChildEnvironment(bool (*kept)(const std::string& name),
                                          const std::vector<std::string>& added);

// The texts as exec takes them, ended by a null: valid while `texts` lives unchanged.
std::vector<char*> ExecPointers(std::vector<std::string>& texts);
