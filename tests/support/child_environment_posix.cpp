/*
 * Builds a child's environment from this process's own variables and turns those strings into the
 * null-ended pointer array that the exec functions take.
 */
#include "support/child_environment.h"

extern char** environ;

std::vector<std::string> ChildEnvironment(bool (*kept)(const std::string& name),
                                          const std::vector<std::string>& added) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // The name is everything before the first '='; an entry with no '=' is passed whole to
        // kept.
        if (kept(text.substr(0, text.find('=')))) environment.push_back(text);
    }
    environment.insert(environment.end(), added.begin(), added.end());
    return environment;
}

std::vector<char*> ExecPointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}
