/*
 * Sets one variable per line of the built-in text, overwriting existing ones; only the first '='
 * separates, so values may contain more.
 */
#include "TestEnvironment.h"

#include <cstdlib>
#include <sstream>
#include <string>

extern const char *const kzrTestEnvironment;

void applyTestEnvironment()
{
    std::istringstream lines(kzrTestEnvironment);
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
    }
}
